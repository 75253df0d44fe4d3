#include "PresetBarFixture.h"

using Layout = PresetComponentSimple::TextButtonMultiLines::TextLayout;

//==============================================================================
TEST_F (PresetBarFixture, LaysOutTheStepButtonsAndTheNameButtonInABar)
{
    makeManager();
    auto& presets = makeBar();

    EXPECT_EQ (presets.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 0, 49, 49));
    EXPECT_EQ (presets.getNameButton().getBounds(), juce::Rectangle<int> (49, 0, 249, 49));
    EXPECT_EQ (presets.getNextButton().getBounds(), juce::Rectangle<int> (298, 0, 49, 49));

    // The menu's box lies under the name button so that the menu opens there, but is never seen.
    EXPECT_EQ (presets.getPresetMenuBox().getBounds(), presets.getNameButton().getBounds());
    EXPECT_FALSE (presets.getPresetMenuBox().isVisible());

    EXPECT_EQ (presets.getPreviousButton().getName(), "Previous");
    EXPECT_EQ (presets.getNextButton().getName(), "Next");
    EXPECT_EQ (presets.getPreviousButton().getTooltip(), "Select previous preset");
    EXPECT_EQ (presets.getNextButton().getTooltip(), "Select next preset");
}

TEST (PresetNameButton, PlacesTheNameAndTheFolderLineLikeAPlainButtonsText)
{
    const auto standard = PresetComponentSimple::TextButtonMultiLines::getTextLayout (249, 49, false, false);
    EXPECT_FLOAT_EQ (standard.nameFontHeight, 18.0f);
    EXPECT_EQ (standard.nameArea, juce::Rectangle<int> (11, 6, 227, 41));
    EXPECT_NEAR (standard.folderFontHeight, 14.7f, 1e-4f);
    EXPECT_EQ (standard.folderArea, juce::Rectangle<int> (11, 2, 227, 41));

    // A short button: the fonts shrink with the height and the indents with the corners.
    const auto small = PresetComponentSimple::TextButtonMultiLines::getTextLayout (100, 20, true, false);
    EXPECT_FLOAT_EQ (small.nameFontHeight, 12.0f);
    EXPECT_FLOAT_EQ (small.folderFontHeight, 6.0f);
    EXPECT_EQ (small.nameArea, juce::Rectangle<int> (4, 6, 89, 12));

    // No room for text: nothing is drawn, not even a line of negative width.
    const auto narrow = PresetComponentSimple::TextButtonMultiLines::getTextLayout (6, 49, false, false);
    EXPECT_TRUE (narrow.nameArea.isEmpty());
    EXPECT_TRUE (narrow.folderArea.isEmpty());
}

//==============================================================================
TEST_F (PresetBarFixture, MenuListsFoldersHoldingPresetsWithActionsFirst)
{
    layOutTree();
    makeManager();
    auto& presets = makeBar();

    // Files before folders, each sorted; the IDs inside a folder come before
    // the folder's own; a folder holding only an empty folder is left out;
    // sub-menus carry the folder's own name.
    EXPECT_EQ (describe (presets.getPresetMenu()),
               "Add New [add new] #-1\n"
               "Reveal Folder [reveal] #-1\n"
               "Initialize [initialize] #-1\n"
               "---\n"
               ".Hidden #1\n"
               "A #2\n"
               "Factory [factory] #6 >\n"
               "  B #3\n"
               "  Deep [factory] #5 >\n"
               "    C #4\n"
               "User [user] #8 >\n"
               "  U #7\n");

    // Every rebuild hands out fresh IDs.
    presets.refreshPresetMenu();
    EXPECT_EQ (findItem (presets.getPresetMenu(), { "A" })->itemID, 10);
    EXPECT_EQ (findItem (presets.getPresetMenu(), { "User" })->itemID, 16);
}

TEST_F (PresetBarFixture, MenuMarksTheCurrentPresetAndOffersOverwriteOnlyForAUserPreset)
{
    layOutTree();
    makeManager();
    auto& presets = makeBar();

    const struct
    {
        const char* current;
        const char* menu;
    } rows[] = {
        { "User/U.brn",
          "Add New [add new]\n"
          "Overwrite [overwrite]\n"
          "Reveal Folder [reveal]\n"
          "Initialize [initialize]\n"
          "---\n"
          ".Hidden\n"
          "A\n"
          "Factory [factory] >\n"
          "  B\n"
          "  Deep [factory] >\n"
          "    C\n"
          "User [user ticked] >\n"
          "  U [current]\n" },
        { "Factory/Deep/C.brn",
          "Add New [add new]\n"
          "Reveal Folder [reveal]\n"
          "Initialize [initialize]\n"
          "---\n"
          ".Hidden\n"
          "A\n"
          "Factory [factory ticked] >\n"
          "  B\n"
          "  Deep [factory ticked] >\n"
          "    C [current]\n"
          "User [user] >\n"
          "  U\n" },
        { "A.brn",
          "Add New [add new]\n"
          "Reveal Folder [reveal]\n"
          "Initialize [initialize]\n"
          "---\n"
          ".Hidden\n"
          "A [current]\n"
          "Factory [factory] >\n"
          "  B\n"
          "  Deep [factory] >\n"
          "    C\n"
          "User [user] >\n"
          "  U\n" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.current);
        ASSERT_TRUE (manager->loadPreset (root.getChildFile (row.current)));
        presets.refreshPresetMenu();
        EXPECT_EQ (describe (presets.getPresetMenu(), false), row.menu);
    }

    // A user preset deleted on disk: still the current preset, but nothing to overwrite.
    ASSERT_TRUE (manager->loadPreset (root.getChildFile ("User/U.brn")));
    ASSERT_TRUE (root.getChildFile ("User/U.brn").deleteFile());
    presets.refreshPresetMenu();
    EXPECT_EQ (findItem (presets.getPresetMenu(), { "Overwrite" }), nullptr);
    EXPECT_EQ (findItem (presets.getPresetMenu(), { "User" }), nullptr);
}

TEST_F (PresetBarFixture, MenuAndStepsFollowFolderLinksButNeverBackUpTheTree)
{
    layOutTree();

    // "User" kept on another disk behind a link, and a link back up to the root.
    const auto otherDisk = base.getChildFile ("OtherDisk");
    ASSERT_TRUE (root.getChildFile ("User").moveFileTo (otherDisk));
    ASSERT_TRUE (otherDisk.createSymbolicLink (root.getChildFile ("User"), true));
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("Factory/Loop"), true));
    makeManager();
    auto& presets = makeBar();

    EXPECT_EQ (describe (presets.getPresetMenu(), false),
               "Add New [add new]\n"
               "Reveal Folder [reveal]\n"
               "Initialize [initialize]\n"
               "---\n"
               ".Hidden\n"
               "A\n"
               "Factory [factory] >\n"
               "  B\n"
               "  Deep [factory] >\n"
               "    C\n"
               "User [user] >\n"
               "  U\n");

    // The steps walk the same tree.
    for (const auto* name : { "A", "B", "C", "U", "A" })
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (testing_support::clickAndWait (presets.getNextButton()));
        testing_support::pumpMessages (20);
        tick();
        EXPECT_EQ (shownName(), name);
    }
}

TEST_F (PresetBarFixture, MenuAndStepsShowALinkAndTheFolderItLeadsToEachUnderItsOwnName)
{
    layOutTree();

    // "Favourites" sorts before the folder it leads to.
    ASSERT_TRUE (root.getChildFile ("User").createSymbolicLink (root.getChildFile ("Favourites"), true));
    makeManager();
    ASSERT_TRUE (manager->loadPreset (root.getChildFile ("User/U.brn")));
    auto& presets = makeBar();

    // Only the path the current preset was loaded by is marked.
    EXPECT_EQ (describe (presets.getPresetMenu(), false),
               "Add New [add new]\n"
               "Overwrite [overwrite]\n"
               "Reveal Folder [reveal]\n"
               "Initialize [initialize]\n"
               "---\n"
               ".Hidden\n"
               "A\n"
               "Factory [factory] >\n"
               "  B\n"
               "  Deep [factory] >\n"
               "    C\n"
               "Favourites [factory] >\n"
               "  U\n"
               "User [user ticked] >\n"
               "  U [current]\n");

    ASSERT_TRUE (manager->initializePreset());

    for (const auto* folder : { ".", "Factory", "Factory/Deep", "Favourites", "User", "." })
    {
        SCOPED_TRACE (folder);
        ASSERT_TRUE (testing_support::clickAndWait (presets.getNextButton()));
        testing_support::pumpMessages (20);
        tick();
        EXPECT_EQ (shownFolder(), folder);
    }
}

TEST_F (PresetBarFixture, NameButtonRebuildsTheMenuFromTheDiskAndOpensIt)
{
    makeManager();
    auto& presets = makeBar();
    writePreset ("Later.brn", "100");

    // The click's handler itself, so that no message loop runs between the
    // menu opening and the check: a menu on a display without a window manager
    // may close on its own once nothing has the focus.
    presets.getNameButton().onClick();

    EXPECT_NE (findItem (presets.getPresetMenu(), { "Later" }), nullptr);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    testing_support::pumpMessages (50);
}

//==============================================================================
TEST_F (PresetBarFixture, ChosenPresetIsLoadedAndNamedAtTheNextTick)
{
    layOutTree();
    writePreset ("Fav*.brn", "120");
    writePreset ("My.Mix.brn", "130");
    writePreset (".brn", "140");
    makeManager();
    auto& presets = makeBar();
    tick();
    ASSERT_EQ (shownName(), "No Preset Selected");
    ASSERT_EQ (shownFolder(), "");

    const struct
    {
        juce::StringArray menuPath;
        const char* file;
        const char* name;
        const char* folder;
        const char* release;
    } rows[] = {
        { { "User", "U" }, "User/U.brn", "U", "User", "400" },
        { { "A" }, "A.brn", "A", ".", "100" },
        { { "Fav*" }, "Fav*.brn", "Fav", ".", "120" },
        { { "My.Mix" }, "My.Mix.brn", "My.Mix", ".", "130" },
        { { ".brn" }, ".brn", ".brn", ".", "140" },
        { { "Factory", "Deep", "C" }, "Factory/Deep/C.brn", "C", "Factory/Deep", "300" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.file);
        presets.refreshPresetMenu();
        tick();

        choose (row.menuPath);

        EXPECT_EQ (manager->getCurrentPresetPath(), root.getChildFile (row.file));
        EXPECT_NEAR (value ("Release"), juce::String (row.release).getFloatValue(), 0.001f);

        tick();
        EXPECT_EQ (shownName(), row.name);
        EXPECT_EQ (shownFolder(), row.folder);

        // The menu was rebuilt with the loaded preset marked.
        const auto& menuPath = row.menuPath;
        EXPECT_EQ (iconName (findItem (presets.getPresetMenu(), menuPath)->image.get()), "current");
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetBarFixture, StepButtonsWrapAtBothEnds)
{
    layOutTree();
    makeManager();
    auto& presets = makeBar();

    // Hidden presets are skipped by the steps.
    const struct
    {
        bool next;
        const char* name;
        const char* folder;
    } steps[] = {
        { true, "A", "." },           // nothing current: the first
        { true, "B", "Factory" },
        { true, "C", "Factory/Deep" },
        { true, "U", "User" },
        { true, "A", "." },           // past the last: the first
        { false, "U", "User" },       // before the first: the last
        { false, "C", "Factory/Deep" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.next ? "next to " : "previous to ") + step.name);
        ASSERT_TRUE (testing_support::clickAndWait (step.next ? presets.getNextButton() : presets.getPreviousButton()));
        testing_support::pumpMessages (20);
        tick();

        EXPECT_EQ (shownName(), step.name);
        EXPECT_EQ (shownFolder(), step.folder);
    }
}

TEST_F (PresetBarFixture, PresetFromANewerVersionIsRefusedAndTheNameStays)
{
    layOutTree();
    writePreset ("Factory/Future.brn", "900", withVersion ("2.0"));
    makeManager();
    auto& presets = makeBar();

    choose ({ "User", "U" });
    tick();
    ASSERT_EQ (shownName(), "U");
    const auto before = snapshot();

    choose ({ "Factory", "Future" });
    tick();

    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, newerVersionTitle);
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (manager->getCurrentPresetPath(), root.getChildFile ("User/U.brn"));
    EXPECT_EQ (shownName(), "U");
    EXPECT_EQ (shownFolder(), "User");

    // The refused file is not marked; the current one still is.
    EXPECT_EQ (iconName (findItem (presets.getPresetMenu(), { "Factory", "Future" })->image.get()), "");
    EXPECT_EQ (iconName (findItem (presets.getPresetMenu(), { "User", "U" })->image.get()), "current");
}

TEST_F (PresetBarFixture, NameFollowsStateChangesMadeOutsideTheBar)
{
    layOutTree();
    makeManager();
    makeBar();
    tick();

    // A load that does not go through the bar changes parameters in the tree.
    ASSERT_TRUE (manager->loadPreset (root.getChildFile ("A.brn")));
    testing_support::pumpMessages (100);
    tick();
    EXPECT_EQ (shownName(), "A");

    // A project restored by the host: the current preset set, the whole tree replaced.
    manager->setLastPresetPath (root.getChildFile ("User/U.brn"));
    state.replaceState (state.copyState());
    tick();
    EXPECT_EQ (shownName(), "U");
    EXPECT_EQ (shownFolder(), "User");
}

//==============================================================================
TEST_F (PresetBarFixture, InitializeRestoresDefaultsAndShowsNoPreset)
{
    layOutTree();
    makeManager();
    auto& presets = makeBar();

    choose ({ "User", "U" });
    setValue ("Drive", 7.0f);
    tick();
    ASSERT_EQ (shownName(), "U");

    choose ({ "Initialize" });
    tick();

    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << withId->paramID;

    EXPECT_EQ (manager->getCurrentPresetPath(), juce::File());
    EXPECT_EQ (shownName(), "No Preset Selected");
    EXPECT_EQ (shownFolder(), "");
    EXPECT_EQ (findItem (presets.getPresetMenu(), { "Overwrite" }), nullptr);
    EXPECT_EQ (iconName (findItem (presets.getPresetMenu(), { "User" })->image.get()), "user");
}

TEST_F (PresetBarFixture, RevealFolderShowsTheCurrentPresetOrElseTheRoot)
{
    layOutTree();
    makeManager();
    auto& presets = makeBar();

    choose ({ "Reveal Folder" });

    choose ({ "Factory", "B" });
    choose ({ "Reveal Folder" });

    // Deleted on disk since it was loaded: the folder last listed, the root.
    ASSERT_TRUE (root.getChildFile ("Factory/B.brn").deleteFile());
    presets.refreshPresetMenu();
    choose ({ "Reveal Folder" });

    const std::vector<juce::File> expected { root, root.getChildFile ("Factory/B.brn"), root };
    EXPECT_EQ (revealed, expected);
}
