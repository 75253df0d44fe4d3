#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Lists the preset folders under a root, for the preset menu and for
    previous/next; one walker serves one walk. Folder links are followed, and
    a link and the folder it leads to are each listed under their own path, as
    a file manager shows them. A link back into a folder on its own path from
    the root (a cycle) is not entered, and the walk stops at bounds that no
    real preset library reaches: a link may lead anywhere (a synced folder, a
    home directory, "/"), and the message thread walks the tree on every step
    and every menu build. Any thread. */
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
        tree, the steps and the manager's folder listing share. Names that are
        not valid UTF-8 are left out: no path the plug-in can build opens them. */
    struct Entries
    {
        juce::Array<juce::File> presetFiles, subFolders;
    };

    //==============================================================================
    // A real library is hundreds of folders and tens of thousands of presets a
    // few levels deep; these are well beyond it. They keep a walk into any
    // tree a link can reach (a folder read costs tens of microseconds, most of
    // it in the kernel, more in folders of thousands of files) to a fraction
    // of a second, and cut a chain of folders nested hundreds deep, which a
    // preset pack of a few kilobytes can hold.

    /** Folder levels below the root that are walked; presets in the deepest are listed. */
    static constexpr int maxDepth = 16;
    /** Folders entered in one walk, the root included. */
    static constexpr int maxFolders = 2000;
    /** Preset files listed in one walk, hidden ones included. */
    static constexpr int maxPresets = 100000;

    explicit PresetTreeWalker (const juce::File& rootFolder);

    /** The tree under the root, as the preset menu shows it. Breadth first, so
        that when a bound is met inside a large linked tree, the folders nearer
        the root, where a library keeps its presets, are already listed. */
    Folder listTree();

    /** The preset files previous and next step through: the tree's, hidden
        files and folders skipped, sorted. */
    juce::Array<juce::File> listPresetFiles();

    /** Whether listPresetFiles would list this file, found from the file's own
        path without walking the tree: under the root, a preset's name, nothing
        hidden on the way, within the depth, and every folder on the way one
        the walk enters (a folder, not back on its own path). Only the counts
        of folders and presets, which a real library never reaches, are not
        checked: knowing what a walk meets first takes the walk. */
    bool isListedPresetFile (const juce::File& file) const;

    /** Of the last walk: folders entered (read), the root included, and
        preset files listed. */
    int getFoldersEntered() const noexcept { return foldersEntered; }
    int getPresetsListed() const noexcept { return presetsListed; }

    /** withSubFolders false: the preset files only, without the calls it
        takes to tell which other entries are folders. */
    static Entries readFolder (const juce::File& folder, bool withSubFolders = true);

private:
    juce::File root;
    int foldersEntered = 0;
    int presetsListed = 0;
};
