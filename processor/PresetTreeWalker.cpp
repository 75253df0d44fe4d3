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

    /** A folder link (or, on Windows, a junction) rather than a folder of its
        own parent's. */
    bool isLinkToFolder (const juce::File& folder)
    {
        std::error_code error;
        return std::filesystem::symlink_status (fileSystemPath (folder), error).type() != std::filesystem::file_type::directory;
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

PresetTreeWalker::Entries PresetTreeWalker::readFolder (const juce::File& folder, bool withSubFolders)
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

        // Telling a folder from a file can take a call per entry (for links).
        if (! withSubFolders && ! hasExtension (name))
            continue;

        std::error_code typeError;
        const auto isFolder = it->is_directory (typeError);

        if (isFolder ? ! withSubFolders : ! (hasExtension (name) && it->is_regular_file (typeError)))
            continue;

        // A juce::String cannot hold such a name, so no juce::File made
        // from it would open the file.
        if (! juce::CharPointer_UTF8::isValidString (name.c_str(), (int) name.size()))
            continue;

        // Joined as text: File::getChildFile would read a name starting
        // with "~" as someone's home folder.
        const juce::File child (prefix + juce::String (juce::CharPointer_UTF8 (name.c_str())));
        (isFolder ? entries.subFolders : entries.presetFiles).add (child);
    }

    sortPresetPaths (entries.presetFiles);
    sortPresetPaths (entries.subFolders);
    return entries;
}

PresetTreeWalker::Folder PresetTreeWalker::listTree()
{
    Folder tree { root, {}, {} };
    foldersEntered = 0;
    linkedFoldersEntered = 0;
    presetsListed = 0;

    const auto rootId = folderIdOf (root);

    if (! rootId)
        return tree;

    struct Pending
    {
        Folder* node;
        int depth;
        int pathEntry;
    };

    /** One round of the walk: its folders waiting to be read, and how many
        it may take in. */
    struct Round
    {
        std::deque<Pending> pending;
        int folders;
        const int maxFolders;

        bool canTakeMore() const { return folders < maxFolders; }
    };

    std::vector<PathEntry> pathEntries { { *rootId, -1 } };
    Round library { { { &tree, 0, 0 } }, 1, maxLibraryFolders };
    Round linked { {}, 0, maxLinkedFolders };

    const auto walk = [&] (Round& round)
    {
        const auto isLibrary = &round == &library;

        while (! round.pending.empty() && presetsListed < maxPresets)
        {
            const auto next = round.pending.front();
            round.pending.pop_front();
            ++foldersEntered;
            linkedFoldersEntered += isLibrary ? 0 : 1;

            // Where no sub-folder can be taken in any more, only the presets are read.
            const auto canEnterMore = next.depth < maxDepth && (round.canTakeMore() || linked.canTakeMore());
            auto entries = readFolder (next.node->folder, canEnterMore);
            entries.presetFiles.removeRange (maxPresets - presetsListed, entries.presetFiles.size());
            presetsListed += entries.presetFiles.size();
            next.node->presetFiles = std::move (entries.presetFiles);

            // The pending nodes point into this vector: it must not grow past
            // what is reserved here, and nothing adds to it later.
            auto& subFolders = next.node->subFolders;
            subFolders.reserve ((size_t) entries.subFolders.size());

            for (const auto& subFolder : entries.subFolders)
            {
                // Whatever lies behind a link waits for the library's own folders.
                auto& into = isLibrary && ! isLinkToFolder (subFolder) ? library : linked;

                if (! into.canTakeMore())
                    continue;

                const auto id = folderIdOf (subFolder);

                if (! id || isOnPath (*id, pathEntries, next.pathEntry))
                    continue;

                ++into.folders;
                pathEntries.push_back ({ *id, next.pathEntry });
                subFolders.push_back ({ subFolder, {}, {} });
                into.pending.push_back ({ &subFolders.back(), next.depth + 1, (int) pathEntries.size() - 1 });
            }
        }
    };

    walk (library);
    walk (linked);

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
