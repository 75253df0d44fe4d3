#include "PresetTreeWalker.h"

#include "PresetValues.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
    std::filesystem::path fileSystemPath (const juce::File& file)
    {
        return std::filesystem::u8path (file.getFullPathName().toStdString());
    }

    /** Which real folder a path leads to, through any links. */
    struct FolderId
    {
        std::uintmax_t device = 0, inode = 0;
        std::filesystem::path resolved;

        bool operator== (const FolderId& other) const
        {
            return device == other.device && inode == other.inode && resolved == other.resolved;
        }
    };

    /** Nothing when the path leads to no folder. Device and inode cost one
        call whatever the depth; resolving the path instead reads every
        component again for each folder, which a deep walk pays many times. */
    std::optional<FolderId> folderIdOf (const juce::File& folder)
    {
       #if JUCE_WINDOWS
        // No inode there; the fully resolved path tells folders apart, at a
        // cost per folder that the depth bound keeps small.
        std::error_code error;
        auto resolved = std::filesystem::canonical (fileSystemPath (folder), error);

        if (error || ! std::filesystem::is_directory (resolved, error))
            return {};

        return FolderId { 0, 0, std::move (resolved) };
       #else
        struct stat info;

        if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
            return {};

        return FolderId { (std::uintmax_t) info.st_dev, (std::uintmax_t) info.st_ino, {} };
       #endif
    }

    /** A link (or, on Windows, a junction) rather than an entry of its
        folder's own, told by the type the listing gave the entry: a call
        only where the system gives none. */
    bool isLink (const std::filesystem::directory_entry& entry)
    {
        std::error_code error;
       #if JUCE_WINDOWS
        // A junction is no symlink to the standard library, yet leads
        // elsewhere as one does; the listing's attributes tell both.
        const auto type = entry.symlink_status (error).type();
        return type != std::filesystem::file_type::directory && type != std::filesystem::file_type::regular;
       #else
        return entry.is_symlink (error);
       #endif
    }

    /** The folders on one path from the root: each walked folder's own entry,
        linked to its parent's. */
    struct PathEntry
    {
        FolderId id;
        int parent;
    };

    bool isOnPath (const FolderId& id, const std::vector<PathEntry>& entries, int last)
    {
        for (auto i = last; i >= 0; i = entries[(size_t) i].parent)
            if (entries[(size_t) i].id == id)
                return true;

        return false;
    }

    /** Drops the nodes a walk made but never read, which it marks with no path. */
    void removeUnread (PresetTreeWalker::Folder& node)
    {
        auto& subFolders = node.subFolders;
        subFolders.erase (std::remove_if (subFolders.begin(), subFolders.end(), [] (const PresetTreeWalker::Folder& subFolder)
                                          { return subFolder.folder == juce::File(); }),
                          subFolders.end());

        for (auto& subFolder : subFolders)
            removeUnread (subFolder);
    }

    void addVisiblePresetFiles (const PresetTreeWalker::Folder& node, juce::Array<juce::File>& files)
    {
        for (const auto& file : node.presetFiles)
            if (! file.isHidden())
                files.add (file);

        for (const auto& subFolder : node.subFolders)
            if (! subFolder.folder.isHidden())
                addVisiblePresetFiles (subFolder, files);
    }
} // namespace

//==============================================================================
PresetTreeWalker::PresetTreeWalker (const juce::File& rootFolder)
    : root (rootFolder)
{
}

PresetTreeWalker::Entries PresetTreeWalker::readFolder (const juce::File& folder, SubFolders which)
{
    Entries entries;
    const auto extension = ("." + presetFileExtension).toStdString();
    const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();
    const auto prefix = juce::File::addTrailingSeparator (folder.getFullPathName());
    std::error_code error;

    // A link may lead into folders of thousands of other files: names are
    // told apart as bytes, and only the ones kept become juce objects.
    const auto hasExtension = [&] (const std::string& name)
    {
        if (name.size() < extension.size())
            return false;

        return std::equal (extension.begin(), extension.end(), name.end() - (std::ptrdiff_t) extension.size(), [ignoreCase] (char a, char b)
        {
            return a == b || (ignoreCase && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) a) == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) b));
        });
    };

    for (std::filesystem::directory_iterator it (fileSystemPath (folder), error), end; ! error && it != end; it.increment (error))
    {
        const auto name = it->path().filename().u8string();
        const auto presetName = hasExtension (name);

        if (which == SubFolders::none && ! presetName)
            continue;

        const auto link = isLink (*it);

        if (which == SubFolders::links && ! presetName && ! link)
            continue;

        // Where a link leads takes a call, made once; any other entry's type
        // came with the listing.
        std::error_code typeError;
        bool isFolder = false, isFile = false;

        if (link)
        {
            ++entries.lookUps;
            const auto target = it->status (typeError);
            isFolder = std::filesystem::is_directory (target);
            isFile = std::filesystem::is_regular_file (target);
        }
        else
        {
            isFolder = it->is_directory (typeError);
            isFile = ! isFolder && it->is_regular_file (typeError);
        }

        if (isFolder ? ! (which == SubFolders::all || (which == SubFolders::links && link)) : ! (presetName && isFile))
            continue;

        // A juce::String cannot hold such a name, so no juce::File made
        // from it would open the file.
        if (! juce::CharPointer_UTF8::isValidString (name.c_str(), (int) name.size()))
            continue;

        // Joined as text: File::getChildFile would read a name starting
        // with "~" as someone's home folder.
        const juce::File child (prefix + juce::String (juce::CharPointer_UTF8 (name.c_str())));

        if (! isFolder)
        {
            entries.presetFiles.add (child);
            continue;
        }

        entries.subFolders.add (child);

        if (link)
            entries.links.add (child);
    }

    sortPresetPaths (entries.presetFiles);
    sortPresetPaths (entries.subFolders);
    sortPresetPaths (entries.links);
    return entries;
}

PresetTreeWalker::Folder PresetTreeWalker::listTree()
{
    Folder tree { root, {}, {} };
    foldersEntered = 0;
    linkedFoldersEntered = 0;
    presetsListed = 0;
    lookUps = 1; // the root's identity

    const auto rootId = folderIdOf (root);

    if (! rootId)
        return tree;

    struct Pending
    {
        Folder* node;
        int depth;
        int pathEntry;
    };

    /** Folders waiting to be read, in the order they are read. */
    struct Queue
    {
        std::vector<Pending> pending;
        size_t next = 0;

        bool isDone() const { return next == pending.size(); }
        size_t waiting() const { return pending.size() - next; }
    };

    std::vector<PathEntry> pathEntries { { *rootId, -1 } };

    /** Reads the folder and gives each sub-folder a node, queued where
        queueFor (sub-folder, whether it is a link) says (nothing: left out).
        A sub-folder that leads to no folder or back onto its own path is left
        out here, before it costs anything more. */
    const auto enter = [&] (const Pending& next, SubFolders which, const auto& queueFor)
    {
        ++foldersEntered;
        auto entries = readFolder (next.node->folder, which);
        lookUps += entries.lookUps;
        entries.presetFiles.removeRange (maxPresets - presetsListed, entries.presetFiles.size());
        presetsListed += entries.presetFiles.size();
        next.node->presetFiles = std::move (entries.presetFiles);

        // The pending nodes point into this vector: it must not grow past
        // what is reserved here, and nothing adds to it later.
        auto& subFolders = next.node->subFolders;
        subFolders.reserve ((size_t) entries.subFolders.size());

        // The links are among the sub-folders, in the same order.
        auto nextLink = entries.links.begin();

        for (const auto& subFolder : entries.subFolders)
        {
            const auto link = nextLink != entries.links.end() && *nextLink == subFolder;

            if (link)
                ++nextLink;

            Queue* const queue = queueFor (subFolder, link);

            if (queue == nullptr)
                continue;

            ++lookUps;
            const auto id = folderIdOf (subFolder);

            if (! id || isOnPath (*id, pathEntries, next.pathEntry))
                continue;

            pathEntries.push_back ({ *id, next.pathEntry });
            subFolders.push_back ({ subFolder, {}, {} });
            queue->pending.push_back ({ &subFolders.back(), next.depth + 1, (int) pathEntries.size() - 1 });
        }
    };

    // First the library's own folders. The links met on the way wait, each
    // node made where it sorts among its siblings, and cost nothing until
    // one is entered.
    Queue library { { { &tree, 0, 0 } } };
    Queue links;

    while (! library.isDone() && presetsListed < maxPresets)
    {
        const auto next = library.pending[library.next++];

        enter (next, next.depth < maxDepth ? SubFolders::all : SubFolders::none, [&] (const juce::File&, bool link)
        {
            if (link)
                return &links;

            return library.pending.size() < (size_t) maxLibraryFolders ? &library : nullptr;
        });
    }

    // Then each link's tree, breadth first within it. "User" is where Add
    // New saves, so when it is a link its own folders come first, as the
    // library's do, but within half the budget: a synced folder of thousands
    // must not hide the links beside it. A link met among its own folders
    // waits with the root's links, as a tree of its own. Then the budget
    // left is handed out a folder per link per turn, so that a small tree
    // beside a vast one is listed whole and what it leaves goes to the
    // others.
    const auto hasBudget = [&] { return linkedFoldersEntered < maxLinkedFolders && presetsListed < maxPresets; };
    const auto budgetLeft = [&] { return (size_t) (maxLinkedFolders - linkedFoldersEntered); };

    // Trees are added while the walk goes, and the turns point at them.
    std::deque<Queue> linkedTrees;
    std::deque<Queue*> turns;
    Queue* user = nullptr;
    const auto userFolder = root.getChildFile ("User");

    const auto startWaitingLinks = [&]
    {
        for (; ! links.isDone(); ++links.next)
        {
            auto& linkedTree = linkedTrees.emplace_back (Queue { { links.pending[links.next] } });

            if (linkedTree.pending.front().node->folder == userFolder)
                user = &linkedTree;
            else
                turns.push_back (&linkedTree);
        }
    };

    const auto enterNextOf = [&] (Queue& linkedTree)
    {
        const auto next = linkedTree.pending[linkedTree.next++];
        ++linkedFoldersEntered;

        // Each folder read takes at least one folder of the budget: a folder
        // queued behind as many as the budget has left would never be read,
        // nor would a link's tree that waits behind as many trees.
        const auto isUser = &linkedTree == user;
        const auto canQueue = [&] { return linkedTree.waiting() < budgetLeft(); };
        const auto canStartTree = [&] { return isUser && turns.size() + links.waiting() < budgetLeft(); };

        // A "User" folder whose queue is full is still read for its links,
        // which start trees of their own, but at what a linked folder's
        // presets cost: a call per link, none per plain sub-folder.
        const auto which = next.depth >= maxDepth ? SubFolders::none
                           : canQueue()           ? SubFolders::all
                           : canStartTree()       ? SubFolders::links
                                                  : SubFolders::none;

        enter (next, which, [&] (const juce::File&, bool link) -> Queue*
        {
            if (isUser && link)
                return canStartTree() ? &links : nullptr;

            return canQueue() ? &linkedTree : nullptr;
        });

        startWaitingLinks();
    };

    startWaitingLinks();

    if (user != nullptr)
    {
        while (! user->isDone() && linkedFoldersEntered < maxLinkedFolders / 2 && hasBudget())
            enterNextOf (*user);

        if (! user->isDone())
            turns.push_back (user);
    }

    while (! turns.empty() && hasBudget())
    {
        auto* linkedTree = turns.front();
        turns.pop_front();
        enterNextOf (*linkedTree);

        if (! linkedTree->isDone())
            turns.push_back (linkedTree);
    }

    // A folder never read would show as an empty one: its node goes. Marked
    // while the pending nodes still point where they were made.
    auto anyUnread = false;

    const auto markUnread = [&] (Queue& queue)
    {
        for (; ! queue.isDone(); ++queue.next, anyUnread = true)
            queue.pending[queue.next].node->folder = juce::File();
    };

    markUnread (library);

    for (auto& linkedTree : linkedTrees)
        markUnread (linkedTree);

    if (anyUnread)
        removeUnread (tree);

    return tree;
}

juce::Array<juce::File> PresetTreeWalker::listPresetFiles()
{
    juce::Array<juce::File> files;
    addVisiblePresetFiles (listTree(), files);
    sortPresetPaths (files);
    return files;
}

bool PresetTreeWalker::isListedPresetFile (const juce::File& file) const
{
    const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();

    if (! file.isAChildOf (root) || file.isHidden() || ! file.getFileName().matchesWildcard ("*." + presetFileExtension, ignoreCase))
        return false;

    juce::Array<juce::File> folders;

    for (auto folder = file.getParentDirectory(); folder != root; folder = folder.getParentDirectory())
    {
        if (folders.size() == maxDepth)
            return false;

        folders.insert (0, folder);
    }

    const auto rootId = folderIdOf (root);

    if (! rootId)
        return false;

    std::vector<PathEntry> pathEntries { { *rootId, -1 } };

    for (const auto& folder : folders)
    {
        const auto id = folderIdOf (folder);

        if (folder.isHidden() || ! id || isOnPath (*id, pathEntries, (int) pathEntries.size() - 1))
            return false;

        pathEntries.push_back ({ *id, (int) pathEntries.size() - 1 });
    }

    // A plain file, or a link to one, as readFolder lists it.
    std::error_code error;
    return std::filesystem::is_regular_file (fileSystemPath (file), error);
}
