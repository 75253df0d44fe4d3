#include "PresetFixture.h"
#include "support/MessageLoop.h"
#include "support/Watchdog.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

#if JUCE_LINUX
 #include <sys/inotify.h>
 #include <unistd.h>
#endif

//==============================================================================
TEST (PresetVersion, TextToNumber)
{
    const auto manyOnes = juce::String::repeatedString ("1.", 200) + "1";
    const auto manyZerosThenFive = juce::String::repeatedString ("0.", 200) + "5";

    const struct
    {
        juce::String text;
        float number;
    } rows[] = {
        { "1.1", 1001.0f }, { "1.2", 1002.0f }, { "2.0", 2000.0f }, { "1.1.5", 1001005.0f },
        { "7", 7.0f }, { "", 0.0f }, { "0.9", 9.0f }, { "1.10", 1010.0f }, { "1.1.0", 1001000.0f },
        { "1..2", 1000002.0f },        // empty pieces count
        { " +1.-2", 998.0f },          // blanks and signs as atoi reads them
        { "1.5beta", 1005.0f }, { "v2.1", 1.0f },
        { "99999999999", 2147483647.0f }, // held at the int range, no overflow
        { "-99999999999", -2147483648.0f },
        { "1.99999999999", 1000.0f + 2147483647.0f },
        { manyOnes, std::numeric_limits<float>::infinity() },
        { manyZerosThenFive, 5.0f }, // a weight beyond the range never meets a 0
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text.toStdString());
        EXPECT_EQ (PresetManager::versionStringToNumber (row.text), row.number);
    }
}

TEST_F (PresetFixture, VersionDecidesWhetherAPresetLoads)
{
    const struct
    {
        const char* version; // nullptr: no version attribute
        bool loads;
    } rows[] = {
        { nullptr, true }, { "1.1", true }, { "0.9", true }, { "", true },
        { "1.2", false }, { "1.10", false }, { "2.0", false }, { "1.1.0", false }, { "99999999999", false },
    };

    auto& presets = makeManager();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.version == nullptr ? "none" : row.version);
        ASSERT_TRUE (presets.initializePreset());
        warnings.clear();

        const auto file = root.getChildFile ("Version.brn");
        writeText (file, presetXml ({ { "Release", "500" } }, row.version == nullptr ? juce::String() : withVersion (row.version)));

        EXPECT_EQ (presets.loadPreset (file), row.loads);
        EXPECT_NEAR (value ("Release"), row.loads ? 500.0f : 150.0f, 0.001f);

        if (row.loads)
        {
            EXPECT_TRUE (warnings.empty());
            EXPECT_EQ (presets.getCurrentPresetPath(), file);
        }
        else
        {
            ASSERT_EQ (warnings.size(), 1u);
            EXPECT_EQ (warnings[0].title, newerVersionTitle);
            EXPECT_EQ (warnings[0].message, juce::String ("Require a version >= than ") + row.version);
            EXPECT_EQ (presets.getCurrentPresetPath(), juce::File());
        }
    }
}

//==============================================================================
TEST_F (PresetFixture, TheModuleRootIsInTheDocumentsFolderAndTheCoreOwnsAManagerOnIt)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                              .getChildFile ("Brenmoor Audio")
                              .getChildFile ("Tolvane");
    EXPECT_EQ (presetRootFolder(), expected);
    EXPECT_TRUE (presetRootFolder().isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));

    auto& core = *processor.getCore();
    ASSERT_NE (core.presetManager, nullptr);
    EXPECT_EQ (core.presetManager->getUserFolder(), expected.getChildFile ("User"));
    EXPECT_TRUE (expected.getChildFile ("User").isDirectory());
    EXPECT_EQ (&core.presetManager->getValueTreeState(), &state);
    EXPECT_EQ (core.presetManager->uiBypassed, juce::StringArray ("Headroom", "Ceiling"));

    // The core learns of every applied preset; a refused one changes nothing.
    core.presetManager->showWarning = [] (const juce::String&, const juce::String&) {};
    const auto refused = root.getChildFile ("Refused.brn");
    writeText (refused, presetXml ({}, {}, "Other"));
    EXPECT_FALSE (core.presetManager->loadPreset (refused));
    EXPECT_FALSE (core.stateRestored);

    const auto file = root.getChildFile ("Core.brn");
    writeText (file, presetXml ({ { "Drive", "0.5" } }));
    EXPECT_TRUE (core.presetManager->loadPreset (file));
    EXPECT_TRUE (core.stateRestored);

    core.stateRestored = false;
    EXPECT_TRUE (core.presetManager->initializePreset());
    EXPECT_TRUE (core.stateRestored);
}

TEST_F (PresetFixture, ARootThatCannotBeCreatedMakesOperationsFailWithTheirMessages)
{
    const auto blocker = base.getChildFile ("plain-file");
    writeText (blocker, "not a folder");
    auto& presets = makeManager (blocker.getChildFile ("Tolvane"));

    EXPECT_FALSE (presets.loadNextPreset());
    EXPECT_FALSE (presets.loadPreviousPreset());

    const auto target = presets.getUserFolder().getChildFile ("New.brn");
    EXPECT_FALSE (presets.saveNewPreset (target));
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, cannotCreateTitle);
    EXPECT_EQ (warnings[0].message, target.getFullPathName());
    EXPECT_TRUE (presets.initializePreset());
}

//==============================================================================
// The tree of the navigation tests: two presets in the root, one two levels
// down in a factory folder, and one in "User", which is a symbolic link to a
// folder outside the root (as users keep presets on another disk). Hidden
// entries, a text file, a name that is not UTF-8 and a link from the factory
// folder back up to the root, none of which previous/next visit.
class PresetTreeTest : public PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();

        for (auto* name : { "a.brn", "B.brn", "Factory/Deep/f1.brn", ".hidden.brn", ".secret/h.brn", "notes.txt" })
            writeText (root.getChildFile (name), presetXml ({ { "Drive", "0.5" } }));

        writeRawName (root, "raw\xff.brn");

        outside = base.getChildFile ("outside");
        writeText (outside.getChildFile ("u1.brn"), presetXml ({}));
        std::filesystem::create_directory_symlink (path (outside), path (at ("User")));
        std::filesystem::create_directory_symlink ("../..", path (at ("Factory/Deep/Up")));

        makeManager();
    }

    juce::File at (const char* relativePath) const { return root.getChildFile (relativePath); }

    static std::filesystem::path path (const juce::File& file) { return file.getFullPathName().toStdString(); }

    juce::File outside;
};
TEST_F (PresetTreeTest, ScanListsParentThenFoldersThenPresetsEachSorted)
{
    const juce::Array<juce::File> rootListing { at (".secret"), at ("Factory"), at ("User"),
                                                at (".hidden.brn"), at ("a.brn"), at ("B.brn") };
    EXPECT_EQ (manager->getCurrentFolder(), root);
    EXPECT_EQ (manager->getFolderListing(), rootListing);

    manager->scanPresets (at ("Factory"));
    EXPECT_EQ (manager->getCurrentFolder(), at ("Factory"));
    EXPECT_EQ (manager->getFolderListing(), (juce::Array<juce::File> { root, at ("Factory/Deep") }));

    manager->scanPresets (at ("User"));
    EXPECT_EQ (manager->getFolderListing(), (juce::Array<juce::File> { root, at ("User/u1.brn") }));
}

TEST_F (PresetTreeTest, NextAndPreviousStepThroughAllVisiblePresetsAndWrap)
{
    const juce::File order[] = { at ("a.brn"), at ("B.brn"), at ("Factory/Deep/f1.brn"), at ("User/u1.brn") };

    for (int step = 0; step < 9; ++step)
    {
        SCOPED_TRACE (step);
        ASSERT_TRUE (manager->loadNextPreset());
        const auto& expected = order[step % 4];
        EXPECT_EQ (manager->getCurrentPresetPath(), expected);
        EXPECT_EQ (manager->getCurrentFolder(), expected.getParentDirectory());
    }

    ASSERT_TRUE (manager->initializePreset());

    for (int step = 0; step < 9; ++step)
    {
        SCOPED_TRACE (step);
        ASSERT_TRUE (manager->loadPreviousPreset());
        EXPECT_EQ (manager->getCurrentPresetPath(), order[3 - step % 4]);
    }

    // A load from the menu does not move the index; the next step starts from the loaded file.
    ASSERT_TRUE (manager->loadPreset (at ("B.brn")));
    ASSERT_TRUE (manager->loadNextPreset());
    EXPECT_EQ (manager->getCurrentPresetPath(), at ("Factory/Deep/f1.brn"));
    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetTreeTest, LinksBackOntoTheirOwnPathAreNotFollowed)
{
    // Inside the linked "User": a link back to its own folder by a path that
    // runs through the "User" link, and a link to the root.
    writeText (outside.getChildFile ("Sub/s.brn"), presetXml ({}));
    std::filesystem::create_directory_symlink (path (at ("User/Sub")), path (outside.getChildFile ("Sub/Back")));
    std::filesystem::create_directory_symlink (path (root), path (outside.getChildFile ("Root")));

    const juce::File order[] = { at ("a.brn"), at ("B.brn"), at ("Factory/Deep/f1.brn"), at ("User/Sub/s.brn"), at ("User/u1.brn") };

    for (int step = 0; step < 6; ++step)
    {
        SCOPED_TRACE (step);
        ASSERT_TRUE (manager->loadNextPreset());
        EXPECT_EQ (manager->getCurrentPresetPath(), order[step % 5]);
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetTreeTest, AStepToARefusedPresetKeepsTheCurrentOneAndIsRetriedNextTime)
{
    writeText (at ("bad.brn"), presetXml ({ { "Drive", "1" } }, withVersion ("2.0")));

    ASSERT_TRUE (manager->loadPreset (at ("B.brn")));

    for (int press = 1; press <= 2; ++press)
    {
        EXPECT_FALSE (manager->loadNextPreset());
        EXPECT_EQ (manager->getCurrentPresetPath(), at ("B.brn"));
        ASSERT_EQ (warnings.size(), (size_t) press);
        EXPECT_EQ (warnings.back().title, newerVersionTitle);
    }

    ASSERT_TRUE (manager->loadPreviousPreset());
    EXPECT_EQ (manager->getCurrentPresetPath(), at ("a.brn"));
}

TEST_F (PresetTreeTest, PreviousAfterPresetsWereDeletedGoesToTheLastOne)
{
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE (manager->loadNextPreset());

    ASSERT_EQ (manager->getCurrentPresetPath(), at ("User/u1.brn"));
    ASSERT_TRUE (at ("User/u1.brn").deleteFile());
    ASSERT_TRUE (at ("Factory").deleteRecursively());

    ASSERT_TRUE (manager->loadPreviousPreset());
    EXPECT_EQ (manager->getCurrentPresetPath(), at ("B.brn"));
}

TEST_F (PresetTreeTest, NamesThatDifferOnlyInLetterCaseAreTwoPresets)
{
    writeText (at ("A.brn"), presetXml ({}));

    manager->setLastPresetPath (at ("A.brn"));
    EXPECT_EQ (manager->getCurrentPresetPath(), at ("A.brn"));

    ASSERT_TRUE (manager->loadNextPreset());
    EXPECT_EQ (manager->getCurrentPresetPath(), at ("a.brn"));
    ASSERT_TRUE (manager->loadNextPreset());
    EXPECT_EQ (manager->getCurrentPresetPath(), at ("B.brn"));
}

TEST_F (PresetTreeTest, LastPresetPathIsTakenOnlyForAListedPresetFile)
{
    const auto deleted = at ("User/gone.brn");
    writeText (deleted, presetXml ({}));
    ASSERT_TRUE (deleted.deleteFile());

    const struct
    {
        const char* name;
        juce::File file;
        bool taken;
    } rows[] = {
        { "two levels down", at ("Factory/Deep/f1.brn"), true },
        { "in User", at ("User/u1.brn"), true },
        { "outside the root", outside.getChildFile ("u1.brn"), false },
        { "through a link back up the tree", at ("Factory/Deep/Up/a.brn"), false },
        { "hidden", at (".hidden.brn"), false },
        { "in a hidden folder", at (".secret/h.brn"), false },
        { "deleted", deleted, false },
        { "a folder", at ("Factory"), false },
        { "not a preset", at ("notes.txt"), false },
        { "empty", juce::File(), false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_TRUE (manager->initializePreset());
        manager->scanPresets (root);

        manager->setLastPresetPath (row.file);

        EXPECT_EQ (manager->getCurrentPresetPath(), row.taken ? row.file : juce::File());
        EXPECT_EQ (manager->getCurrentFolder(), row.taken ? row.file.getParentDirectory() : root);
    }
}

//==============================================================================
// Links within the library and links to trees far larger than any library.
class PresetLinkTest : public PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();

        for (auto* name : { "User/u.brn", "Factory/Bass/b.brn" })
            writeText (at (name), presetXml ({}));
    }

    juce::File at (const juce::String& relativePath) const { return root.getChildFile (relativePath); }

    static void link (const juce::File& target, const juce::File& linkFile)
    {
        ASSERT_TRUE (linkFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (target.createSymbolicLink (linkFile, true));
    }

    /** Each folder of the tree that holds presets, as a line "path: names", the path relative to the root. */
    template <typename Folder>
    juce::String describe (const Folder& node) const
    {
        juce::String text;
        juce::StringArray names;

        for (const auto& file : node.presetFiles)
            names.add (file.getFileName());

        if (! names.isEmpty())
            text << node.folder.getRelativePathFrom (root) << ": " << names.joinIntoString (" ") << "\n";

        for (const auto& subFolder : node.subFolders)
            text << describe (subFolder);

        return text;
    }

    /** Folders the walk entered (every one is a node of the tree) and the deepest level reached. */
    template <typename Folder>
    static void countFolders (const Folder& node, int depth, int& folders, int& deepest)
    {
        ++folders;
        deepest = std::max (deepest, depth);

        for (const auto& subFolder : node.subFolders)
            countFolders (subFolder, depth + 1, folders, deepest);
    }

    template <typename Folder>
    static int countPresets (const Folder& node)
    {
        auto presets = node.presetFiles.size();

        for (const auto& subFolder : node.subFolders)
            presets += countPresets (subFolder);

        return presets;
    }

    /** The files' paths relative to a folder, one a line. */
    static juce::String pathsOf (const juce::Array<juce::File>& files, const juce::File& folder)
    {
        juce::StringArray paths;

        for (const auto& file : files)
            paths.add (file.getRelativePathFrom (folder));

        return paths.joinIntoString ("\n");
    }

    /** The presets that next steps through from no current preset, once round. */
    juce::Array<juce::File> stepThroughAll()
    {
        juce::Array<juce::File> visited;

        while (manager->loadNextPreset() && ! visited.contains (manager->getCurrentPresetPath()))
            visited.add (manager->getCurrentPresetPath());

        return visited;
    }

    bool takenOnRestore (const juce::File& file)
    {
        EXPECT_TRUE (manager->initializePreset());
        manager->setLastPresetPath (file);
        return manager->getCurrentPresetPath() == file;
    }
};

TEST_F (PresetLinkTest, ALinkAndTheFolderItLeadsToAreEachListedUnderTheirOwnPath)
{
    const struct
    {
        const char* link;
        const char* target;
        const char* preset;
        const char* tree;
    } rows[] = {
        // The link sorts before its target.
        { "Favourites", "User", "u.brn", "Factory/Bass: b.brn\nFavourites: u.brn\nUser: u.brn\n" },
        // The link sorts after its target, and leads into a deeper folder.
        { "_Favs", "Factory/Bass", "b.brn", "Factory/Bass: b.brn\nUser: u.brn\n_Favs: b.brn\n" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.link);
        link (at (row.target), at (row.link));
        makeManager();

        EXPECT_EQ (describe (manager->listPresetTree()), row.tree);

        const auto throughTarget = at (row.target).getChildFile (row.preset);
        const auto throughLink = at (row.link).getChildFile (row.preset);
        const auto visited = stepThroughAll();
        EXPECT_EQ (visited.size(), 3);
        EXPECT_TRUE (visited.contains (throughTarget));
        EXPECT_TRUE (visited.contains (throughLink));

        // A project comes back with the current preset under the path it was saved with.
        for (const auto& file : { throughTarget, throughLink })
        {
            EXPECT_TRUE (takenOnRestore (file)) << file.getFullPathName();
            EXPECT_EQ (manager->getCurrentFolder(), file.getParentDirectory());
        }

        ASSERT_TRUE (at (row.link).deleteFile());
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetLinkTest, WhatALinkBringsNeverPushesOutTheLibrarysOwnPresets)
{
    // A library a few levels deep, as per-song or per-vendor folders make it.
    const char* const own[] = { "User/u.brn", "User/Bank/b.brn", "User/Bank/Sub/s.brn", "User/Bank/Sub/Deep/d.brn",
                                "Factory/Vendor/Genre/f.brn", "Factory/Bass/b.brn" };

    for (const auto* name : own)
        writeText (at (name), presetXml ({}));

    // More empty folders than a link may bring, as a synced folder holds them.
    const auto wide = base.getChildFile ("outside/wide");

    for (int i = 0; i < PresetTreeWalker::maxLinkedFolders + 500; ++i)
        ASSERT_TRUE (wide.getChildFile (juce::String (i)).createDirectory());

    // The library reached through a link of its own, as a moved Documents folder makes it.
    const auto rootThroughLink = base.getChildFile ("Presets");
    link (root, rootThroughLink);

    const struct
    {
        const char* link;
        juce::File target;
    } rows[] = {
        { "Cloud", wide },  // sorts before the library's folders
        { "zSync", wide },  // sorts after them
       #if ! JUCE_WINDOWS
        { "Apps", juce::File ("/usr") }, // a real wide and deep tree
       #endif
    };

    for (const auto& row : rows)
    {
        link (row.target, at (row.link));

        for (const auto& libraryRoot : { root, rootThroughLink })
        {
            SCOPED_TRACE (juce::String (row.link) + " in " + libraryRoot.getFullPathName());
            makeManager (libraryRoot);
            const auto inLibrary = [&] (const char* name) { return libraryRoot.getChildFile (name); };

            // The menu holds every one of them.
            juce::Array<juce::File> listed;
            std::function<void (const PresetTreeWalker::Folder&)> collect = [&] (const PresetTreeWalker::Folder& node)
            {
                listed.addArray (node.presetFiles);

                for (const auto& subFolder : node.subFolders)
                    collect (subFolder);
            };
            collect (manager->listPresetTree());

            for (const auto* name : own)
                EXPECT_TRUE (listed.contains (inLibrary (name))) << name;

            // Previous and next reach every one of them, in the order of their paths.
            juce::Array<juce::File> visited;

            while (manager->loadNextPreset() && ! visited.contains (manager->getCurrentPresetPath()))
                visited.add (manager->getCurrentPresetPath());

            juce::Array<juce::File> expected;

            for (const auto* name : own)
                expected.add (inLibrary (name));

            sortPresetPaths (expected);
            visited.removeIf ([&] (const juce::File& file) { return ! expected.contains (file); });
            EXPECT_EQ (pathsOf (visited, libraryRoot), pathsOf (expected, libraryRoot));

            // The link brought no more folders than its budget.
            PresetTreeWalker walker (libraryRoot);
            walker.listTree();
            EXPECT_EQ (walker.getLinkedFoldersEntered(), PresetTreeWalker::maxLinkedFolders);
            EXPECT_EQ (walker.getFoldersEntered() - walker.getLinkedFoldersEntered(), 9); // the library's own
        }

        ASSERT_TRUE (at (row.link).deleteFile());
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetLinkTest, TheLinkBudgetIsSharedSoThatSmallLinkedTreesAndASmallUserFolderAreListedWhole)
{
    // More empty folders than the link budget, as a synced folder or a home
    // directory holds them; every row's links together lead to more.
    const auto outside = base.getChildFile ("outside");
    const auto wide = outside.getChildFile ("wide");
    constexpr int wideFolders = PresetTreeWalker::maxLinkedFolders + 500;

    for (int i = 0; i < wideFolders; ++i)
        ASSERT_TRUE (wide.getChildFile (juce::String (i)).createDirectory());

    const auto write = [&] (const juce::String& path) { writeText (outside.getChildFile (path), presetXml ({})); };

    // A synced user folder four levels deep.
    for (const auto* name : { "synced/u.brn", "synced/Bank/b.brn", "synced/Bank/Sub/s.brn", "synced/Bank/Sub/Deep/d.brn" })
        write (name);

    // A user folder of 334 folders four levels deep, its presets in the last
    // folders a breadth first walk reaches.
    const auto large = outside.getChildFile ("large");

    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 10; ++c)
                ASSERT_TRUE (large.getChildFile ("a" + juce::String (a) + "/b" + juce::String (b) + "/c" + juce::String (c)).createDirectory());

    for (const auto* name : { "large/a0/b9/c9/p.brn", "large/a1/b9/c9/p.brn", "large/a2/b9/c9/p.brn" })
        write (name);

    // Small packs, their presets at their deepest level.
    for (const auto* name : { "small1/x/y/z/p.brn", "small2/m/n/q.brn", "small2/m/o/r.brn", "few/a/b/p.brn" })
        write (name);

    // A pack of 50 folders, presets in the first and the last.
    const auto fifty = outside.getChildFile ("fifty");

    for (int i = 0; i < 49; ++i)
        ASSERT_TRUE (fifty.getChildFile (juce::String (i).paddedLeft ('0', 2)).createDirectory());

    for (const auto* name : { "fifty/00/p.brn", "fifty/48/p.brn" })
        write (name);

    // A small synced user folder that holds a link to a tree larger than the
    // budget, the link sorting before the user's own folders.
    for (const auto* name : { "syncedApps/u.brn", "syncedApps/Bank/b.brn", "syncedApps/Bank/Sub/s.brn" })
        write (name);

    link (wide, outside.getChildFile ("syncedApps/Apps"));

    // A folder whose first and last sub-folders lead to a tree larger than
    // the budget, three levels deep, with presets in the ones between and at
    // the tree's second level.
    const auto near = outside.getChildFile ("near");
    const auto nested = outside.getChildFile ("nested");

    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 60; ++j)
            ASSERT_TRUE (nested.getChildFile (juce::String (i) + "/" + juce::String (j)).createDirectory());

    for (const auto* name : { "near/B/p.brn", "near/C/p.brn", "nested/39/p.brn" })
        write (name);

    link (nested, near.getChildFile ("A"));
    link (nested, near.getChildFile ("Z"));

    // A folder per song, each kept as a link, more of them than the budget.
    std::vector<std::pair<juce::String, juce::File>> songs;

    for (int i = 0; i < wideFolders; ++i)
        songs.push_back ({ "Song" + juce::String (i).paddedLeft ('0', 4), wide.getChildFile (juce::String (i)) });

    struct Row
    {
        const char* name;
        std::vector<std::pair<juce::String, juce::File>> links;
        juce::StringArray ownPresets;
        juce::StringArray wholeLinks; // listed with everything they lead to
        juce::StringArray presets;    // every preset listed, in path order
        std::vector<std::pair<juce::String, int>> linkFolders = {}; // folders listed through a link, its own included
        int ownFolders = 0; // empty folders of the library's own, under "Songs"
    };

    std::vector<Row> rows {
        { "a User link to a synced folder beside links to vast trees",
          { { "Cloud", wide }, { "User", outside.getChildFile ("synced") }, { "zCloud", wide } },
          { "Factory/Vendor/Genre/f.brn" },
          { "User" },
          { "Factory/Vendor/Genre/f.brn", "User/Bank/b.brn", "User/Bank/Sub/Deep/d.brn", "User/Bank/Sub/s.brn", "User/u.brn" } },
        { "a User link to a large folder beside more links than the budget",
          songs,
          {},
          { "User" },
          { "User/a0/b9/c9/p.brn", "User/a1/b9/c9/p.brn", "User/a2/b9/c9/p.brn" } },
        { "two small links beside a link to a vast tree",
          { { "Apple", outside.getChildFile ("small1") }, { "Cloud", wide }, { "Zed", outside.getChildFile ("small2") } },
          {},
          { "Apple", "Zed" },
          { "Apple/x/y/z/p.brn", "Zed/m/n/q.brn", "Zed/m/o/r.brn" } },
        { "a link to a vast tree alone", { { "Cloud", wide } }, {}, {}, {} },
        { "a link cut within its tree", { { "Near", near } }, {}, {}, { "Near/A/39/p.brn", "Near/B/p.brn", "Near/C/p.brn", "Near/Z/39/p.brn" } },
        { "a User link to a vast tree beside small links",
          { { "Few", outside.getChildFile ("few") }, { "User", wide }, { "Zed", fifty } },
          {},
          { "Few", "Zed" },
          { "Few/a/b/p.brn", "Zed/00/p.brn", "Zed/48/p.brn" },
          { { "User", PresetTreeWalker::maxLinkedFolders - 3 - 50 } } },
        { "a small User link that holds a link to a vast tree",
          { { "Other", fifty }, { "User", outside.getChildFile ("syncedApps") } },
          {},
          { "Other" },
          { "Other/00/p.brn", "Other/48/p.brn", "User/Bank/b.brn", "User/Bank/Sub/s.brn", "User/u.brn" } },
        // Only the root's own User folder goes first.
        { "a link named User deeper down beside a link to a vast tree",
          { { "Packs", wide }, { "Vendor/User", wide } },
          {},
          {},
          {},
          { { "Packs", PresetTreeWalker::maxLinkedFolders / 2 }, { "Vendor/User", PresetTreeWalker::maxLinkedFolders / 2 } } },
        // User's half is of the link budget, whatever the library holds of its own.
        { "a User link beside another, in a library of more folders than half the budget",
          { { "Packs", wide }, { "User", wide } },
          {},
          {},
          {},
          { { "User", PresetTreeWalker::maxLinkedFolders * 3 / 4 }, { "Packs", PresetTreeWalker::maxLinkedFolders / 4 } },
          PresetTreeWalker::maxLinkedFolders / 2 + 100 },
    };

    rows[1].links.push_back ({ "User", large });
   #if ! JUCE_WINDOWS
    rows[0].links.push_back ({ "Apps", juce::File ("/usr") }); // a real wide and deep tree
   #endif

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.name);
        const auto libraryRoot = base.getChildFile ("library" + juce::String ((int) i));

        for (const auto& [name, target] : row.links)
            link (target, libraryRoot.getChildFile (name));

        for (const auto& name : row.ownPresets)
            writeText (libraryRoot.getChildFile (name), presetXml ({}));

        for (int folder = 0; folder < row.ownFolders; ++folder)
            ASSERT_TRUE (libraryRoot.getChildFile ("Songs/" + juce::String (folder)).createDirectory());

        makeManager (libraryRoot);
        const auto tree = manager->listPresetTree();

        juce::Array<juce::File> expected;

        for (const auto& name : row.presets)
            expected.add (libraryRoot.getChildFile (name));

        // The menu holds them all, and next steps through them in path order.
        juce::Array<juce::File> listed;
        std::function<void (const PresetTreeWalker::Folder&)> collect = [&] (const PresetTreeWalker::Folder& node)
        {
            listed.addArray (node.presetFiles);

            for (const auto& subFolder : node.subFolders)
                collect (subFolder);
        };
        collect (tree);

        for (const auto& file : expected)
            EXPECT_TRUE (listed.contains (file)) << file.getRelativePathFrom (libraryRoot);

        auto visited = stepThroughAll();
        visited.removeIf ([&] (const juce::File& file) { return ! expected.contains (file); });
        EXPECT_EQ (pathsOf (visited, libraryRoot), pathsOf (expected, libraryRoot));

        const auto findNode = [&] (const juce::String& name) -> const PresetTreeWalker::Folder*
        {
            const auto* node = &tree;

            for (const auto& part : juce::StringArray::fromTokens (name, "/", {}))
            {
                const auto folder = node->folder.getChildFile (part);
                const auto it = std::find_if (node->subFolders.begin(), node->subFolders.end(), [&] (const auto& subFolder) { return subFolder.folder == folder; });

                if (it == node->subFolders.end())
                    return nullptr;

                node = &*it;
            }

            return node;
        };

        // A small linked tree is there to its last folder.
        for (const auto& name : row.wholeLinks)
        {
            SCOPED_TRACE (name);
            const auto linkFile = libraryRoot.getChildFile (name);
            const auto* node = findNode (name);

            if (node == nullptr)
            {
                ADD_FAILURE() << "not listed";
                continue;
            }

            int folders = 0, deepest = 0;
            countFolders (*node, 0, folders, deepest);
            EXPECT_EQ (folders, 1 + linkFile.findChildFiles (juce::File::findDirectories, true).size());
            EXPECT_EQ (countPresets (*node), linkFile.findChildFiles (juce::File::findFiles, true, "*.brn").size());
        }

        for (const auto& [name, expectedFolders] : row.linkFolders)
        {
            SCOPED_TRACE (name);
            int folders = 0, deepest = 0;

            if (const auto* node = findNode (name))
                countFolders (*node, 0, folders, deepest);

            EXPECT_EQ (folders, expectedFolders);
        }

        // The links together brought the whole budget and no more, each
        // link's own folder included, and every folder listed is one the
        // walk read.
        int folders = 0, linkedFolders = 0, deepest = 0;
        countFolders (tree, 0, folders, deepest);

        std::function<void (const PresetTreeWalker::Folder&)> countLinked = [&] (const PresetTreeWalker::Folder& node)
        {
            for (const auto& subFolder : node.subFolders)
            {
                if (subFolder.folder.isSymbolicLink())
                    countFolders (subFolder, 1, linkedFolders, deepest);
                else
                    countLinked (subFolder);
            }
        };
        countLinked (tree);

        PresetTreeWalker walker (libraryRoot);
        walker.listTree();
        EXPECT_EQ (linkedFolders, PresetTreeWalker::maxLinkedFolders);
        EXPECT_EQ (walker.getLinkedFoldersEntered(), PresetTreeWalker::maxLinkedFolders);
        EXPECT_EQ (walker.getFoldersEntered(), folders);
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetLinkTest, ALibraryOfTenThousandFoldersIsListedWhole)
{
    // A folder per song for years of work, each with its preset. Written as
    // bytes: a juce file write per preset costs more than the walk.
    constexpr int songs = 10000;
    const auto songsFolder = at ("User/Work");
    const auto preset = presetXml ({}).toStdString();

    for (int i = 0; i < songs; ++i)
    {
        const auto folder = songsFolder.getChildFile (juce::String (i).paddedLeft ('0', 5));
        ASSERT_TRUE (folder.createDirectory());
        std::ofstream (folder.getChildFile ("p.brn").getFullPathName().toStdString()) << preset;
    }

    makeManager();
    const auto tree = manager->listPresetTree();
    int folders = 0, deepest = 0;
    countFolders (tree, 0, folders, deepest);

    // The root, Factory, Factory/Bass, User, User/Work and the songs.
    EXPECT_EQ (folders, 5 + songs);
    EXPECT_EQ (countPresets (tree), 2 + songs);

    // Previous from no current preset goes to the last of them all (after
    // User/u.brn), the last song's.
    ASSERT_TRUE (manager->loadPreviousPreset());
    EXPECT_EQ (manager->getCurrentPresetPath().getRelativePathFrom (root), "User/Work/" + juce::String (songs - 1).paddedLeft ('0', 5) + "/p.brn");
}

#if ! JUCE_WINDOWS
TEST_F (PresetLinkTest, EntriesThatAreNoPlainFilesAreNeitherListedNorSteppedTo)
{
    for (auto* name : { "User/a.brn", "User/c.brn" })
        writeText (at (name), presetXml ({}));

    link (at ("User/missing.brn"), at ("User/b.brn")); // dangling
    ASSERT_EQ (mkfifo (at ("User/d.brn").getFullPathName().toRawUTF8(), 0600), 0);
    link (at ("User/c.brn"), at ("User/e.brn"));       // to a plain file: a preset like any other

    makeManager();
    EXPECT_EQ (describe (manager->listPresetTree()), "Factory/Bass: b.brn\nUser: a.brn c.brn e.brn u.brn\n");

    // Reading a pipe would wait for a writer for good.
    testing_support::Watchdog watchdog (std::chrono::seconds (60), "a step or a restore opened a pipe");

    ASSERT_TRUE (manager->loadPreset (at ("User/a.brn")));

    for (const auto* next : { "User/c.brn", "User/e.brn", "User/u.brn" })
    {
        EXPECT_TRUE (manager->loadNextPreset());
        EXPECT_EQ (manager->getCurrentPresetPath().getRelativePathFrom (root), next);
    }

    ASSERT_TRUE (manager->loadPreset (at ("User/c.brn")));
    EXPECT_TRUE (manager->loadPreviousPreset());
    EXPECT_EQ (manager->getCurrentPresetPath().getRelativePathFrom (root), "User/a.brn");

    // A project naming one of them comes back with the current preset as it was.
    for (const auto* name : { "User/b.brn", "User/d.brn" })
    {
        manager->setLastPresetPath (at (name));
        EXPECT_EQ (manager->getCurrentPresetPath().getRelativePathFrom (root), "User/a.brn") << name;
    }

    PresetTreeWalker walker (root);
    EXPECT_FALSE (walker.isListedPresetFile (at ("User/b.brn")));
    EXPECT_FALSE (walker.isListedPresetFile (at ("User/d.brn")));
    EXPECT_TRUE (walker.isListedPresetFile (at ("User/e.brn")));
    EXPECT_TRUE (warnings.empty());
}
#endif

TEST_F (PresetLinkTest, WalksStopAtTheirBoundsWhateverALinkLeadsTo)
{
    constexpr auto maxFolders = PresetTreeWalker::maxLinkedFolders;
    constexpr auto maxPresets = PresetTreeWalker::maxPresets;
    const auto outside = base.getChildFile ("outside");

    // More folders than the bound, two levels deep (as under a home directory).
    const auto many = outside.getChildFile ("many");
    constexpr int manyTop = 100;

    for (int top = 0; top < manyTop; ++top)
        for (int sub = 0; sub <= maxFolders / manyTop; ++sub)
            ASSERT_TRUE (many.getChildFile (juce::String (top) + "/" + juce::String (sub)).createDirectory());

    // Ten links at each level to the next level: ten million paths through eight real folders.
    const auto web = outside.getChildFile ("web");

    for (int level = 0; level < 7; ++level)
        for (int i = 0; i < 10; ++i)
            link (web.getChildFile ("L" + juce::String (level + 1)), web.getChildFile ("L" + juce::String (level) + "/" + juce::String (i)));

    ASSERT_TRUE (web.getChildFile ("L7").createDirectory());

    // A thousand presets seen through a hundred and one links.
    const auto pack = outside.getChildFile ("pack");

    for (int i = 0; i < 1000; ++i)
        writeText (pack.getChildFile ("p" + juce::String (i) + ".brn"), {});

    const struct
    {
        const char* name;
        juce::File target;
        int linkCount;
        int folders;
        int presets;
    } rows[] = {
        // The library's own five folders (Linked among them), then the link budget.
        { "a link to a large tree", many, 1, 5 + maxFolders, 2 },
        { "links that multiply paths", web.getChildFile ("L0"), 1, 5 + maxFolders, 2 },
        // Presets fill up before the hundred and first link is read; it is
        // not listed as an empty folder.
        { "links that multiply presets", pack, 101, 5 + 100, maxPresets },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto links = at ("Linked");

        for (int i = 0; i < row.linkCount; ++i)
            link (row.target, links.getChildFile (juce::String (i)));

        makeManager();
        const auto tree = manager->listPresetTree();
        int folders = 0, deepest = 0;
        countFolders (tree, 0, folders, deepest);
        EXPECT_EQ (folders, row.folders);
        EXPECT_LE (deepest, PresetTreeWalker::maxDepth);
        EXPECT_EQ (countPresets (tree), row.presets);

        // Every folder listed is one the walk read.
        PresetTreeWalker walker (root);
        walker.listTree();
        EXPECT_EQ (walker.getFoldersEntered(), folders);

        // The library itself, nearer the root, is still listed.
        const auto lines = "\n" + describe (tree);
        EXPECT_TRUE (lines.contains ("\nUser: u.brn\n")) << lines.substring (0, 200);
        EXPECT_TRUE (lines.contains ("\nFactory/Bass: b.brn\n")) << lines.substring (0, 200);

        ASSERT_TRUE (links.deleteRecursively());
    }
}

TEST_F (PresetLinkTest, ADeepChainOfFoldersIsWalkedToTheDepthBoundOnly)
{
    // A thousand nested folders, a preset in each; a pack of a few kilobytes can hold it.
    constexpr auto maxDepth = PresetTreeWalker::maxDepth;
    std::vector<juce::File> presets;
    auto folder = at ("Chain");

    for (int depth = 1; depth <= 1000; ++depth, folder = folder.getChildFile ("a"))
    {
        ASSERT_TRUE (folder.createDirectory());
        presets.push_back (folder.getChildFile ("p.brn"));
        writeText (presets.back(), presetXml ({}));
    }

    makeManager();
    const auto tree = manager->listPresetTree();
    int folders = 0, deepest = 0;
    countFolders (tree, 0, folders, deepest);

    // The root, Factory, Factory/Bass, User, and the chain down to the bound.
    EXPECT_EQ (folders, 4 + maxDepth);
    EXPECT_EQ (deepest, maxDepth);
    EXPECT_EQ (countPresets (tree), 2 + maxDepth);

    // A restore says what the walk says.
    EXPECT_TRUE (takenOnRestore (presets[maxDepth - 1]));
    EXPECT_FALSE (takenOnRestore (presets[maxDepth]));
    EXPECT_FALSE (takenOnRestore (presets.back()));
}

#if JUCE_LINUX
TEST_F (PresetLinkTest, ARestoreOpensNoFolderButThePresetsOwn)
{
    writeText (at ("Factory/Keys/k.brn"), presetXml ({}));
    link (at ("User"), at ("Favourites"));
    makeManager();

    // Reading a folder opens it; checking a path does not. A watch on a folder
    // also reports its entries opened, so the preset's own folder (which the
    // restore lists as the current folder) and its parent are not watched.
    const auto watcher = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watcher, 0);

    for (const auto* folder : { "", "User", "Factory/Keys" })
        EXPECT_GE (inotify_add_watch (watcher, at (folder).getFullPathName().toRawUTF8(), IN_OPEN), 0);

    const auto file = at ("Factory/Bass/b.brn");
    manager->setLastPresetPath (file);
    EXPECT_EQ (manager->getCurrentPresetPath(), file);

    alignas (inotify_event) char events[4096];
    EXPECT_EQ (read (watcher, events, sizeof (events)), -1) << "a folder was opened";
    close (watcher);
}
#endif

//==============================================================================
TEST_F (PresetFixture, SavedFileIsExactlyWhatJuceWritesForTheStateAndReadsBack)
{
    auto& presets = makeManager();
    setValue ("Drive", 0.25f);
    setValue ("Mode", 0.0f);

    const auto file = presets.getUserFolder().getChildFile ("Format.brn");
    ASSERT_TRUE (presets.saveNewPreset (file));

    const juce::String expected (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<Tolvane PRESET_VERSION_ID=\"1.1\">\r\n"
        "  <PARAM id=\"BypassSwitch\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"Ceiling\" value=\"-0.5\"/>\r\n"
        "  <PARAM id=\"Clip (Atk)\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"Color\" value=\"0.5\"/>\r\n"
        "  <PARAM id=\"Drive\" value=\"0.25\"/>\r\n"
        "  <PARAM id=\"DryWet\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"Headroom\" value=\"-0.5\"/>\r\n"
        "  <PARAM id=\"Lookahead\" value=\"3.000000238418579\"/>\r\n"
        "  <PARAM id=\"LoudnessSwitch\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"Mode\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"Release\" value=\"150.0\"/>\r\n"
        "  <PARAM id=\"Type\" value=\"2.0\"/>\r\n"
        "</Tolvane>\r\n");
    EXPECT_EQ (file.loadFileAsString(), expected);
    EXPECT_EQ (bytesOf (file).size(), expected.getNumBytesAsUTF8()); // no byte-order mark

    // Attribute lists wrap once a line passes 60 columns.
    state.state.setProperty ("LONG_ATTRIBUTE_LEFT_BY_AN_OLDER_STATE", juce::String::repeatedString ("x", 30), nullptr);
    ASSERT_TRUE (presets.savePreset (file));
    EXPECT_TRUE (file.loadFileAsString().contains ("<Tolvane PRESET_VERSION_ID=\"1.1\" LONG_ATTRIBUTE_LEFT_BY_AN_OLDER_STATE=\""
                                                   + juce::String::repeatedString ("x", 30) + "\">\r\n"));
    state.state.removeProperty ("LONG_ATTRIBUTE_LEFT_BY_AN_OLDER_STATE", nullptr);

    ASSERT_TRUE (presets.initializePreset());
    ASSERT_TRUE (presets.loadPreset (file));
    EXPECT_EQ (value ("Drive"), 0.25f);
    EXPECT_EQ (value ("Mode"), 0.0f);
    EXPECT_EQ (presets.getCurrentPresetPath(), file);
}

TEST_F (PresetFixture, AddNewWritesOnlyInsideTheUserFolder)
{
    auto& presets = makeManager();
    const auto user = presets.getUserFolder();

    // Replaced without a question.
    const auto existing = user.getChildFile ("Mine.brn");
    writeText (existing, "old");
    setValue ("Release", 222.0f);
    ASSERT_TRUE (presets.saveNewPreset (existing));
    EXPECT_TRUE (existing.loadFileAsString().contains ("value=\"222."));
    EXPECT_EQ (presets.getCurrentPresetPath(), existing);
    EXPECT_EQ (state.state["PRESET_VERSION_ID"].toString(), "1.1");
    EXPECT_TRUE (warnings.empty());

    // The "User" folder is made again when it has gone.
    ASSERT_TRUE (user.deleteRecursively());
    ASSERT_TRUE (presets.saveNewPreset (user.getChildFile ("Again.brn")));

    state.state.removeProperty ("PRESET_VERSION_ID", nullptr);
    const juce::File refused[] = {
        root.getChildFile ("InRoot.brn"),
        root.getChildFile ("UserX/Prefix.brn"),
        juce::File (user.getFullPathName() + "/../Escape.brn"),
        root.getChildFile ("user/Case.brn"),
        base.getChildFile ("Elsewhere.brn"),
    };

    for (const auto& file : refused)
    {
        SCOPED_TRACE (file.getFullPathName());
        warnings.clear();
        EXPECT_FALSE (presets.saveNewPreset (file));
        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, cannotCreateTitle);
        EXPECT_EQ (warnings[0].message, file.getFullPathName());
        EXPECT_FALSE (file.exists());
        EXPECT_FALSE (state.state.hasProperty ("PRESET_VERSION_ID"));
    }
    EXPECT_FALSE (root.getChildFile ("Escape.brn").exists());
    EXPECT_FALSE (presets.saveNewPreset (juce::File()));
}

TEST_F (PresetFixture, AFailedWriteShowsTheBoxForAddNewAndNothingForOverwrite)
{
    auto& presets = makeManager();

    // Running as root ignores permission bits; a regular file where a folder
    // should be makes any write below it fail.
    const auto blocker = presets.getUserFolder().getChildFile ("plain");
    writeText (blocker, "x");
    const auto target = blocker.getChildFile ("New.brn");

    EXPECT_FALSE (presets.saveNewPreset (target));
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, cannotCreateTitle);
    EXPECT_EQ (warnings[0].message, target.getFullPathName());
    EXPECT_EQ (state.state["PRESET_VERSION_ID"].toString(), "1.1"); // the stamp stays
    EXPECT_EQ (presets.getCurrentPresetPath(), juce::File());
    EXPECT_EQ (blocker.loadFileAsString(), "x");

    // Overwrite refuses what is not an existing plain file, silently.
    const auto pipe = presets.getUserFolder().getChildFile ("Pipe.brn");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    warnings.clear();

    for (const auto& file : { target, presets.getUserFolder().getChildFile ("NotYet.brn"), presets.getUserFolder(), juce::File(), pipe })
    {
        SCOPED_TRACE (file.getFullPathName());
        EXPECT_FALSE (presets.savePreset (file));
    }

    EXPECT_FALSE (presets.getUserFolder().getChildFile ("NotYet.brn").exists());
    EXPECT_TRUE (std::filesystem::is_fifo (pipe.getFullPathName().toStdString()));
    EXPECT_TRUE (warnings.empty());
}

namespace
{
    /** Limits the size of every file this process writes, with the signal a
        write past the limit raises ignored, so the write just falls short.
        Both are put back when the scope ends, whatever the test did. */
    class ScopedFileSizeLimit
    {
    public:
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            ::getrlimit (RLIMIT_FSIZE, &previous);
            const rlimit limit { bytes, previous.rlim_max };
            applied = ::setrlimit (RLIMIT_FSIZE, &limit) == 0;
        }

        ~ScopedFileSizeLimit()
        {
            ::setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        bool applied = false;

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
} // namespace

TEST_F (PresetFixture, AShortWriteFailsAndLeavesTheOldFileAsItWas)
{
    auto& presets = makeManager();
    const auto user = presets.getUserFolder();
    const auto existing = user.getChildFile ("Old.brn");
    const auto fresh = user.getChildFile ("New.brn");
    setValue ("Release", 700.0f);

    const struct
    {
        const char* name;
        std::function<bool()> save;
        bool warns;
    } rows[] = {
        { "overwrite", [&] { return presets.savePreset (existing); }, false },
        { "add new over an existing preset", [&] { return presets.saveNewPreset (existing); }, true },
        { "add new", [&] { return presets.saveNewPreset (fresh); }, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        writeText (existing, presetXml ({ { "Release", "500" } }));
        const auto bytesBefore = bytesOf (existing);
        warnings.clear();

        // A whole preset is several times this long.
        bool saved = true;
        {
            const ScopedFileSizeLimit limit (200);
            ASSERT_TRUE (limit.applied);
            saved = row.save();
        }

        EXPECT_FALSE (saved);
        EXPECT_EQ (bytesOf (existing), bytesBefore);
        EXPECT_EQ (user.findChildFiles (juce::File::findFilesAndDirectories, false, "*"), juce::Array<juce::File> { existing })
            << "nothing else, no temporary file";
        EXPECT_NE (presets.getCurrentPresetPath(), fresh);

        if (row.warns)
        {
            ASSERT_EQ (warnings.size(), 1u);
            EXPECT_EQ (warnings[0].title, cannotCreateTitle);
        }
        else
        {
            EXPECT_TRUE (warnings.empty());
        }
    }

    // Without the limit the same saves go through.
    ASSERT_TRUE (presets.savePreset (existing));
    EXPECT_TRUE (juce::parseXML (existing) != nullptr);
}

TEST_F (PresetFixture, OverwriteWritesTheLiveStateWithoutAddingAVersion)
{
    const auto file = root.getChildFile ("User/Over.brn");
    writeText (file, presetXml ({ { "Release", "500" } }));

    auto& presets = makeManager();
    ASSERT_TRUE (presets.loadPreset (file));
    setValue ("Release", 800.0f);

    ASSERT_TRUE (presets.savePreset (file));
    EXPECT_FALSE (file.loadFileAsString().contains ("PRESET_VERSION_ID"));
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"Release\" value=\"800."));
    EXPECT_EQ (presets.getCurrentPresetPath(), file);
    EXPECT_TRUE (warnings.empty());
}

//==============================================================================
// Hosts save and restore projects on threads of their own while the user steps
// through presets on the message thread: ThreadSanitizer's case.
TEST (PresetManagerThreads, StateSavedAndRestoredOnAWorkerWhileTheMessageThreadStepsPresets)
{
    VoduveroDAVE11AudioProcessor processor;
    auto& core = *processor.getCore();
    auto& presets = *core.presetManager;
    presets.showWarning = [] (const juce::String&, const juce::String&) {};

    const auto folder = presets.getRootFolder().getChildFile ("Threads");
    ASSERT_TRUE (folder.createDirectory());
    juce::Array<juce::File> files;

    for (const auto* name : { "A.brn", "B.brn", "C.brn" })
    {
        files.add (folder.getChildFile (name));
        ASSERT_TRUE (files.getLast().replaceWithText ("<Tolvane><PARAM id=\"Release\" value=\"" + juce::String (100 * files.size()) + "\"/></Tolvane>"));
    }

    ASSERT_TRUE (presets.loadPreset (files[0]));
    std::atomic<bool> done { false };

    std::thread host ([&]
    {
        juce::MemoryBlock blob;

        for (int round = 0; round < 300; ++round)
        {
            processor.getStateInformation (blob);
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
        }

        done = true;
    });

    while (! done)
    {
        presets.loadNextPreset();
        EXPECT_TRUE (files.contains (presets.getCurrentPresetPath()));
        testing_support::pumpMessages (1);
    }

    host.join();
    testing_support::pumpMessages (50);

    // Whatever the interleaving, the current preset is one of the files, the
    // folder is its folder, and the list the blob carries came back whole.
    EXPECT_TRUE (files.contains (presets.getCurrentPresetPath()));
    EXPECT_EQ (presets.getCurrentFolder(), folder);
    EXPECT_EQ (presets.getUiBypassed(), juce::StringArray ({ "Headroom", "Ceiling" }));

    folder.deleteRecursively();
}
