#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Lists the preset folders under a root, for the preset menu and for
    previous/next; one walker serves one walk. Folder links are followed, and
    a link and the folder it leads to are each listed under their own path, as
    a file manager shows them. A link back into a folder on its own path from
    the root (a cycle) is not entered.

    The walk goes in two rounds. First the library itself: every folder
    reached from the root without passing through a folder link (the root may
    be a link). Then the folders that links lead to, within a budget of their
    own: a link may lead anywhere (a synced folder, a home directory, "/"),
    and the message thread walks the tree on every step and every menu build,
    but what a link brings never pushes out a preset the library holds. A
    "User" folder that is a link has its own folders walked first, as Add
    New saves there, but within half the budget; a link met among them waits
    with the root's links, and is still looked for once User's queue is
    full, at what the presets of any other linked folder cost. The budget
    left is shared among all of them, what is left of "User" included, a
    folder per link at a time, so that a link to a few folders is listed
    whole whatever the link beside it leads to, and what it leaves goes to
    the larger ones; any other link met inside a linked tree is that tree's
    own. Links are told from the folders' listings, without a call per
    entry where the system gives each entry's type. Any thread. */
class PresetTreeWalker
{
public:
    /** One folder of the tree: its preset files and the sub-folders walked,
        hidden ones included, each sorted. Paths are the ones under the root,
        through any links. */
    struct Folder
    {
        juce::File folder;
        juce::Array<juce::File> presetFiles;
        std::vector<Folder> subFolders;
    };

    /** A folder's own preset files and sub-folders (links to folders included),
        hidden ones too, each sorted: the one reading of a folder that the
        tree, the steps and the manager's folder listing share. A preset file
        is a plain file or a link to one: a dangling link, a pipe or a socket
        with a preset's name would be listed only to be refused, and next
        would stop at it for good. Names that are not valid UTF-8 are left
        out: no path the plug-in can build opens them. */
    struct Entries
    {
        juce::Array<juce::File> presetFiles, subFolders;
        /** The sub-folders that are links (or, on Windows, junctions), in
            the same order. */
        juce::Array<juce::File> links;
        /** Calls made for single entries: one per link, for where it leads. */
        int lookUps = 0;
    };

    /** Which sub-folders a folder read lists. Telling a plain folder from a
        file costs nothing where the listing gives each entry's type; telling
        where a link leads takes a call per link. */
    enum class SubFolders
    {
        none,  ///< the preset files only, without the calls that tell which other entries are folders
        links, ///< and the links to folders, without a call per plain folder
        all
    };

    //==============================================================================
    // A real library is hundreds of folders (a few thousand with a folder per
    // song or per client) and tens of thousands of presets a few levels deep;
    // the library's own bounds are well beyond it, so that only a tree no one
    // keeps presets in meets them. A folder read costs tens of microseconds,
    // most of it in the kernel, more in folders of thousands of files: the
    // link budget keeps a walk into any tree a link can reach to about a
    // tenth of a second. The depth bound cuts a chain of folders nested
    // hundreds deep, which a preset pack of a few kilobytes can hold.

    /** Folder levels below the root that are walked; presets in the deepest are listed. */
    static constexpr int maxDepth = 16;
    /** Folders of the library itself walked in one walk, the root included. */
    static constexpr int maxLibraryFolders = 20000;
    /** Folders reached through links walked in one walk, each link's own
        included; a link the walk does not enter costs nothing. */
    static constexpr int maxLinkedFolders = 2000;
    /** Preset files listed in one walk, hidden ones included; the library's come first. */
    static constexpr int maxPresets = 100000;

    explicit PresetTreeWalker (const juce::File& rootFolder);

    /** The tree under the root, as the preset menu shows it: the folders the
        walk entered, and no others. Each link's tree is walked breadth first,
        so that where the budget cuts one, its folders nearer the link are the
        ones listed. */
    Folder listTree();

    /** The preset files previous and next step through: the tree's, hidden
        files and folders skipped, sorted. */
    juce::Array<juce::File> listPresetFiles();

    /** Whether listPresetFiles would list this file, found from the file's own
        path without walking the tree: under the root, a preset's name, nothing
        hidden on the way, within the depth, and every folder on the way one
        the walk enters (a folder, not back on its own path), and the file a
        plain file or a link to one. Only the counts of folders and presets are
        not checked: knowing what a walk meets first takes the walk. A real
        library never meets its own bounds; a preset reached through links
        that lead to more folders than the link budget may be one the walk
        leaves out. */
    bool isListedPresetFile (const juce::File& file) const;

    /** Of the last walk: folders entered (read), the root included, those of
        them reached through a link, preset files listed, and the calls made
        for single entries besides reading the folders: a folder's identity
        before it is queued, where a link leads. */
    int getFoldersEntered() const noexcept { return foldersEntered; }
    int getLinkedFoldersEntered() const noexcept { return linkedFoldersEntered; }
    int getPresetsListed() const noexcept { return presetsListed; }
    int getLookUps() const noexcept { return lookUps; }

    static Entries readFolder (const juce::File& folder, SubFolders which = SubFolders::all);

private:
    juce::File root;
    int foldersEntered = 0;
    int linkedFoldersEntered = 0;
    int presetsListed = 0;
    int lookUps = 0;
};
