#include "processor/PresetTreeWalker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

//==============================================================================
// A library with links within it, out of it and back, hidden entries and a
// chain past the depth bound.
class PresetTreeWalkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile ("walker-tests")
                   .getNonexistentChildFile ("run", {}, false);
        root = base.getChildFile ("Tolvane");
        const auto outside = base.getChildFile ("outside");

        for (const auto& file : { at ("User/u.brn"), at ("User/.h.brn"), at ("User/Sub/s.brn"), at ("Factory/b.brn"),
                                  at (".secret/h.brn"), outside.getChildFile ("o.brn") })
            write (file);

        auto chain = at ("Chain");

        for (int depth = 1; depth <= PresetTreeWalker::maxDepth + 2; ++depth, chain = chain.getChildFile ("a"))
            write (chain.getChildFile ("p.brn"));

        link (at ("User"), at ("Favourites"));
        link (root, at ("Factory/Up"));             // back to the root: a cycle
        link (at ("User"), at ("User/Sub/Loop"));   // back to its own parent: a cycle
        link (outside, at ("Out"));
        link (at ("User"), outside.getChildFile ("Back")); // out, then into the library again
        link (root, outside.getChildFile ("Root"));        // out, then back to the root: a cycle

        // Entries with a preset's name that are no preset file, and names that differ by case only.
        write (at ("Mixed/a.brn"));
        write (at ("Mixed/B.BRN"));
        link (at ("Mixed/a.brn"), at ("Mixed/alias.brn"));
        link (at ("Mixed/missing.brn"), at ("Mixed/dangling.brn"));
       #if ! JUCE_WINDOWS
        ASSERT_EQ (mkfifo (at ("Mixed/pipe.brn").getFullPathName().toRawUTF8(), 0600), 0);
       #endif
    }

    void TearDown() override { base.deleteRecursively(); }

    juce::File at (const juce::String& relativePath) const { return root.getChildFile (relativePath); }

    static void write (const juce::File& file)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<Tolvane/>"));
    }

    static void link (const juce::File& target, const juce::File& linkFile)
    {
        ASSERT_TRUE (target.createSymbolicLink (linkFile, true));
    }

    juce::File base, root;
};

TEST_F (PresetTreeWalkerTest, APresetsOwnPathTellsWhatTheListingWouldSay)
{
    const auto deepest = "Chain" + juce::String::repeatedString ("/a", PresetTreeWalker::maxDepth - 1) + "/p.brn";
    const auto tooDeep = "Chain" + juce::String::repeatedString ("/a", PresetTreeWalker::maxDepth) + "/p.brn";

    const struct
    {
        juce::String path;
        bool listed;
    } rows[] = {
        { "User/u.brn", true },
        { "Favourites/u.brn", true },
        { "User/Sub/s.brn", true },
        { "Favourites/Sub/s.brn", true },
        { "Out/o.brn", true },
        { "Out/Back/u.brn", true },
        { deepest, true },
        { tooDeep, false },
        { "Factory/Up/User/u.brn", false },
        { "User/Sub/Loop/u.brn", false },
        { "Favourites/Sub/Loop/u.brn", false },
        { "Out/Root/User/u.brn", false },
        { "User/.h.brn", false },
        { ".secret/h.brn", false },
        { "User/missing.brn", false },
        { "User", false },
        { "Mixed/a.brn", true },
        { "Mixed/alias.brn", true },
        { "Mixed/B.BRN", ! juce::File::areFileNamesCaseSensitive() },
        { "Mixed/dangling.brn", false },
        { "Mixed/pipe.brn", false },
    };

    PresetTreeWalker walker (root);
    const auto listed = walker.listPresetFiles();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        EXPECT_EQ (listed.contains (at (row.path)), row.listed);
        EXPECT_EQ (walker.isListedPresetFile (at (row.path)), row.listed);
    }

    EXPECT_FALSE (walker.isListedPresetFile (base.getChildFile ("outside/o.brn")));
}

TEST_F (PresetTreeWalkerTest, ReportsTheFoldersItEnteredAndThePresetsItListed)
{
    PresetTreeWalker walker (root);
    const auto tree = walker.listTree();
    int folders = 0, presets = 0;

    std::function<void (const PresetTreeWalker::Folder&)> count = [&] (const PresetTreeWalker::Folder& node)
    {
        ++folders;
        presets += node.presetFiles.size();

        for (const auto& subFolder : node.subFolders)
            count (subFolder);
    };

    count (tree);

    // Root; Chain and 15 more levels; .secret; Factory; Favourites, its Sub;
    // Mixed; Out, Out/Back, Out/Back/Sub; User, its Sub.
    EXPECT_EQ (folders, 1 + PresetTreeWalker::maxDepth + 1 + 1 + 2 + 1 + 3 + 2);
    EXPECT_EQ (walker.getFoldersEntered(), folders);
    EXPECT_EQ (walker.getLinkedFoldersEntered(), 2 + 3); // under Favourites and Out
    EXPECT_EQ (walker.getPresetsListed(), presets);
    EXPECT_EQ (presets, PresetTreeWalker::maxDepth + 1 + 1 + 3 + 2 + 4 + 3);

    // Each walk counts afresh.
    walker.listTree();
    EXPECT_EQ (walker.getFoldersEntered(), folders);
}

TEST_F (PresetTreeWalkerTest, AUserLinkCostsWhatTheSameTreeCostsBehindAnyOtherLink)
{
    // A tree wide enough that a link's queue fills while its first level is
    // still being read, as a synced folder of song folders is: 30 folders of
    // 100. The last one read holds a preset and a link to a small pack.
    const auto wide = base.getChildFile ("wide");

    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 100; ++j)
            ASSERT_TRUE (wide.getChildFile (juce::String (i) + "/" + juce::String (j)).createDirectory());

    write (wide.getChildFile ("9/p.brn"));
    write (base.getChildFile ("pack/q.brn"));
    link (base.getChildFile ("pack"), wide.getChildFile ("9/Pack"));

    struct Walk
    {
        int lookUps = 0, linkedFolders = 0;
        juce::StringArray folders, presets; // under the link
    };

    const auto walkThroughLinkNamed = [&] (const juce::String& name)
    {
        const auto library = base.getChildFile ("library-" + name);
        const auto linkFolder = library.getChildFile (name);
        EXPECT_TRUE (library.createDirectory());
        link (wide, linkFolder);

        PresetTreeWalker walker (library);
        const auto tree = walker.listTree();
        Walk walk { walker.getLookUps(), walker.getLinkedFoldersEntered(), {}, {} };

        std::function<void (const PresetTreeWalker::Folder&)> collect = [&] (const PresetTreeWalker::Folder& node)
        {
            if (node.folder.isAChildOf (library))
                walk.folders.add (node.folder.getRelativePathFrom (linkFolder));

            for (const auto& file : node.presetFiles)
                walk.presets.add (file.getRelativePathFrom (linkFolder));

            for (const auto& subFolder : node.subFolders)
                collect (subFolder);
        };

        collect (tree);
        std::sort (walk.folders.begin(), walk.folders.end());
        return walk;
    };

    const auto user = walkThroughLinkNamed ("User");
    const auto other = walkThroughLinkNamed ("Fan");

    // Both read the same folders, breadth first, up to the link budget; only
    // User starts a tree of its own at a link among its folders, which takes
    // one folder of the budget.
    EXPECT_EQ (user.linkedFolders, PresetTreeWalker::maxLinkedFolders);
    EXPECT_EQ (other.linkedFolders, PresetTreeWalker::maxLinkedFolders);
    EXPECT_EQ (user.presets.joinIntoString (" "), "9/p.brn 9/Pack/q.brn");
    EXPECT_EQ (other.presets.joinIntoString (" "), "9/p.brn");
    auto userWithoutPack = user.folders;
    userWithoutPack.removeString ("9/Pack");
    EXPECT_EQ (userWithoutPack.size(), other.folders.size() - 1);
    EXPECT_TRUE (std::includes (other.folders.begin(), other.folders.end(), userWithoutPack.begin(), userWithoutPack.end()));

    // No call per plain folder it does not queue. The link found costs where
    // it leads and whether it is on its own path.
    EXPECT_LE (user.lookUps, other.lookUps + 2);
}
