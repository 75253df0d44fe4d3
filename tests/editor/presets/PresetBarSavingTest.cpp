/*
 * Tests how the preset bar turns a chosen save name into a file and writes presets.
 * presetFileNameFor removes illegal characters and surrounding spaces, adds ".brn" and shortens
 * names that would pass the byte limit, or returns "" to refuse them. The Add New tests hand
 * handleSaveAsResult a file, as the save dialog would, and check that only its name is kept. They
 * check that the preset lands in the user folder, loads back and is shown at the next tick.
 * Overwrites wait for a Yes to the recorded question, and a failed write warns without touching
 * the menu. The last tests drop the bar while a question, a menu action or a real JUCE alert
 * window is still pending, and check that the late callback changes neither file nor state.
 */
#include "PresetBarFixture.h"

namespace
{
    const juce::String cannotOverwriteTitle { "Could not overwrite preset file!" };

    /** A child by its name; File::getChildFile reads a name starting with "~" as a home folder. */
    juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        // The name is joined with "/" by hand, so a typed "a/b" becomes a file "b" inside a
        // sub-folder "a", which is why the save expects "b.brn".
        return juce::File (folder.getFullPathName() + "/" + name);
    }

    juce::String questionTitleFor (const juce::String& fileName)
    {
        // For "U.brn" this gives the name in quotes, a line break, then the question.
        return "\"" + fileName + "\"\nalready exists. Do you want to overwrite it?";
    }

    juce::String repeatedUtf8 (const char* character, int times)
    {
        // The bytes go through CharPointer_UTF8, so each multi-byte sequence counts as one
        // character and is repeated whole.
        return juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 (character)), times);
    }

    // Two bytes each in UTF-8, and four: names the file system takes, but that
    // with ".brn" and the temporary file's longer name pass its 255 bytes.
    const juce::String accents120 = repeatedUtf8 ("\xc3\xa9", 120);
    // 60 four-byte characters take 240 bytes, the same as 120 two-byte ones.
    const juce::String guitars60 = repeatedUtf8 ("\xf0\x9f\x8e\xb8", 60);
    // 118 two-byte characters take 236 bytes; one more would make 238, past the 237-byte stem that
    // fits beside ".brn" under the limit the Add New test asserts.
    const juce::String accents118 = repeatedUtf8 ("\xc3\xa9", 118);
    // 59 four-byte characters take 236 bytes; a 60th would make 240.
    const juce::String guitars59 = repeatedUtf8 ("\xf0\x9f\x8e\xb8", 59);
    // A stem of exactly the bytes a name may take beside ".brn".
    const juce::String guitars59AndA = guitars59 + "a";
} // namespace

//==============================================================================
TEST (PresetFileName, IsMadeLegalAndGetsTheExtensionOrIsRefused)
{
    // 200 four-byte characters are cut to the same 59 as 60 are. Names that end up empty or only
    // dots after trimming, such as " .. " becoming "..", are refused.
    const struct
    {
        juce::String chosen;
        juce::String fileName; // "" when refused
    } rows[] = {
        { accents120, accents118 + ".brn" },
        { guitars60 + ".brn", guitars59 + ".brn" },
        { repeatedUtf8 ("\xf0\x9f\x8e\xb8", 200), guitars59 + ".brn" },
        { "New", "New.brn" },
        { "Loud.brn", "Loud.brn" },
        { "My.Mix", "My.Mix.brn" },
        { "Shout.BRN", "Shout.BRN.brn" }, // listings match "*.brn" exactly
        { "Mix: \"A\"*?", "Mix A.brn" },
        { "  Padded  ", "Padded.brn" },
        { "a/b", "ab.brn" },
        { "", "" },
        { "   ", "" },
        { ".", "" },
        { "..", "" },
        { "*?|", "" },
        { " .. ", "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.chosen.toStdString());
        // Static, so the rule is checked without a manager or bar.
        EXPECT_EQ (PresetComponentSimple::presetFileNameFor (row.chosen), row.fileName);
    }
}

//==============================================================================
class PresetBarAddNew : public PresetBarFixture
{
protected:
    // The preset tree and an "Elsewhere" folder outside the preset root exist before the manager
    // and bar are made, then one tick runs before each test.
    void SetUp() override
    {
        PresetBarFixture::SetUp();
        layOutTree();
        elsewhere = base.getChildFile ("Elsewhere");
        ASSERT_TRUE (elsewhere.createDirectory());
        makeManager();
        makeBar();
        tick();
    }

    juce::Array<juce::File> userFiles() const
    {
        // Recursive and matching folders too, so a sub-folder made from a typed path such as "a/b"
        // would be listed.
        return manager->getUserFolder().findChildFiles (juce::File::findFilesAndDirectories, true, "*");
    }

    juce::File elsewhere;
};

TEST_F (PresetBarAddNew, SavesUnderTheChosenNameInTheUserFolderAndLoadsIt)
{
    const struct
    {
        juce::String chosen; // relative to a folder outside the preset root
        juce::String fileName;
        juce::String name;
    } rows[] = {
        { "New", "New.brn", "New" },
        { accents120, accents118 + ".brn", accents118 }, // shortened to fit
        { guitars60, guitars59 + ".brn", guitars59 },
        { guitars59AndA, guitars59AndA + ".brn", guitars59AndA }, // kept whole
        { "a/b", "b.brn", "b" },
        { "Loud.brn", "Loud.brn", "Loud" },
        { "My.Mix", "My.Mix.brn", "My.Mix" },
        { "Mix: \"A\"*?", "Mix A.brn", "Mix A" },
        { "~x", "~x.brn", "~x" }, // not someone's home folder
    };

    // guitars59AndA is 59 × 4 + 1 = 237 bytes, and ".brn" adds 4, giving 241, so that row sits
    // exactly at maxFileNameBytes and must be kept whole.
    ASSERT_EQ ((int) guitars59AndA.getNumBytesAsUTF8() + 4, PresetManager::maxFileNameBytes) << "the row at the limit";
    // Each row raises Release by one before saving, so every saved file holds its own value,
    // distinct from the 50 set before reloading.
    float release = 101.0f;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.chosen.toStdString());
        setValue ("Release", ++release);

        // The dialog's folder is ignored: only the chosen name is used, and the file goes to the
        // user folder.
        bar->handleSaveAsResult (childOf (elsewhere, row.chosen));

        const auto saved = childOf (manager->getUserFolder(), row.fileName);
        ASSERT_TRUE (saved.existsAsFile());
        EXPECT_NEAR (releaseIn (saved), release, 0.001);
        EXPECT_EQ (juce::parseXML (saved)->getStringAttribute ("PRESET_VERSION_ID"), "1.1");
        EXPECT_EQ (manager->getCurrentPresetPath(), saved);

        // And it loads back.
        setValue ("Release", 50.0f);
        ASSERT_TRUE (manager->loadPreset (saved));
        EXPECT_NEAR (value ("Release"), release, 0.001f);

        tick();
        // The shown name drops one ".brn": typing "Loud.brn" gives the file "Loud.brn" and the
        // name "Loud".
        EXPECT_EQ (shownName(), row.name);
        EXPECT_EQ (shownFolder(), "User");
        EXPECT_NE (findItem (bar->getPresetMenu(), { "User", row.name }), nullptr);
    }

    // Nothing written where the dialog pointed, and no sub-folder made from a typed path.
    EXPECT_TRUE (elsewhere.findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty());
    // The 1 is U.brn from the laid-out tree; every row adds one distinct file, so any extra folder
    // or file would raise the count.
    EXPECT_EQ (userFiles().size(), 1 + (int) std::size (rows));
    EXPECT_TRUE (questions.empty());
    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetBarAddNew, CancelledOrUnusableNameSavesNothing)
{
    const auto menuBefore = describe (bar->getPresetMenu());
    const auto filesBefore = userFiles();

    // An empty File, as from a cancelled dialog: no warning and nothing written.
    bar->handleSaveAsResult (juce::File());
    EXPECT_TRUE (warnings.empty());

    // "/" has no name to use, and "*?|" has nothing left once illegal characters go; each must
    // warn once, with the full path as the message.
    const juce::File unusable[] = { juce::File ("/"), elsewhere.getChildFile ("*?|") };

    for (const auto& chosen : unusable)
    {
        SCOPED_TRACE (chosen.getFullPathName());
        warnings.clear();

        bar->handleSaveAsResult (chosen);

        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, cannotCreateTitle);
        EXPECT_EQ (warnings[0].message, chosen.getFullPathName());
    }

    EXPECT_EQ (userFiles(), filesBefore);
    EXPECT_EQ (describe (bar->getPresetMenu()), menuBefore);
    // No preset was current before, so the current path stays empty.
    EXPECT_EQ (manager->getCurrentPresetPath(), juce::File());
    EXPECT_TRUE (questions.empty());
}

TEST_F (PresetBarAddNew, ExistingNameIsReplacedOnlyAfterYes)
{
    const auto existing = root.getChildFile ("User/U.brn");
    const auto bytesBefore = bytesOf (existing);

    // In these tests 0 answers No and 1 answers Yes.
    for (const int answer : { 0, 1 })
    {
        SCOPED_TRACE (answer);
        questions.clear();
        // Making A current first shows that a No leaves A current rather than switching to U.
        choose ({ "A" });
        setValue ("Release", 321.0f);

        bar->handleSaveAsResult (elsewhere.getChildFile ("U"));

        ASSERT_EQ (questions.size(), 1u);
        EXPECT_EQ (questions[0].title, questionTitleFor ("U.brn"));
        EXPECT_EQ (questions[0].message, overwriteMessage);
        EXPECT_EQ (questions[0].buttons, juce::StringArray ({ "Yes", "No" }));
        EXPECT_EQ (bytesOf (existing), bytesBefore); // nothing written before the answer

        questions[0].answer (answer);

        if (answer == 1)
        {
            EXPECT_NEAR (releaseIn (existing), 321.0, 0.001);
            EXPECT_EQ (manager->getCurrentPresetPath(), existing);
            tick();
            EXPECT_EQ (shownName(), "U");
        }
        else
        {
            EXPECT_EQ (bytesOf (existing), bytesBefore);
            EXPECT_EQ (manager->getCurrentPresetPath(), root.getChildFile ("A.brn"));
        }
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetBarAddNew, FailedWriteShowsTheBoxAndRefreshesNothing)
{
    // A plain file where the "User" folder should be: nothing can be written below it.
    const auto userFolder = manager->getUserFolder();
    // The folder is replaced by an empty plain file of the same path.
    ASSERT_TRUE (userFolder.deleteRecursively() && userFolder.create());

    choose ({ "A" });
    const auto menuBefore = describe (bar->getPresetMenu());
    const auto stateBefore = snapshot();

    bar->handleSaveAsResult (elsewhere.getChildFile ("New"));

    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, cannotCreateTitle);
    EXPECT_EQ (describe (bar->getPresetMenu()), menuBefore); // a rebuild would hand out new IDs
    EXPECT_EQ (manager->getCurrentPresetPath(), root.getChildFile ("A.brn"));
    EXPECT_TRUE (questions.empty());

    tick();
    EXPECT_EQ (shownName(), "A");
}

//==============================================================================
TEST_F (PresetBarFixture, OverwriteWritesTheFileNamedInTheQuestionOnlyAfterYes)
{
    layOutTree();
    makeManager();

    // In the third row A is loaded while the question is open, so Yes writes A's Release of 100
    // into U rather than the 321 set before asking.
    const struct
    {
        const char* name;
        int answer;
        bool loadAnotherPresetWhileAsking;
        double releaseInU; // 0: the file's bytes are unchanged
    } rows[] = {
        { "yes", 1, false, 321.0 },
        { "no", 0, false, 0.0 },
        { "yes after another load", 1, true, 100.0 }, // the live state is A's by then
    };

    const auto userPreset = root.getChildFile ("User/U.brn");
    const auto otherPreset = root.getChildFile ("A.brn");

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // U is rewritten with 400 for each row, so a Yes in one row cannot leave 321 behind for a
        // later No to appear to keep.
        writePreset ("User/U.brn", "400");
        const auto userBytes = bytesOf (userPreset);
        const auto otherBytes = bytesOf (otherPreset);
        questions.clear();
        makeBar();

        choose ({ "User", "U" });
        setValue ("Release", 321.0f);
        testing_support::pumpMessages (20);
        choose ({ "Overwrite" });

        ASSERT_EQ (questions.size(), 1u);
        EXPECT_EQ (questions[0].title, questionTitleFor ("U.brn"));
        EXPECT_EQ (questions[0].message, overwriteMessage);
        EXPECT_EQ (questions[0].buttons, juce::StringArray ({ "Yes", "No" }));

        if (row.loadAnotherPresetWhileAsking)
            choose ({ "A" });

        questions[0].answer (row.answer);

        if (row.releaseInU != 0.0)
            EXPECT_NEAR (releaseIn (userPreset), row.releaseInU, 0.001);
        else
            EXPECT_EQ (bytesOf (userPreset), userBytes);

        // A.brn stays untouched in every row, including the one that loads it while asking.
        EXPECT_EQ (bytesOf (otherPreset), otherBytes);
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetBarFixture, OverwriteThatCannotWriteSaysSo)
{
    layOutTree();
    makeManager();
    makeBar();
    const auto userPreset = root.getChildFile ("User/U.brn");

    choose ({ "User", "U" });
    choose ({ "Overwrite" });
    ASSERT_EQ (questions.size(), 1u);

    // Deleting the file between question and answer makes the write fail; the warning names the
    // full path and the file is not recreated.
    ASSERT_TRUE (userPreset.deleteFile());
    questions[0].answer (1);

    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, cannotOverwriteTitle);
    EXPECT_EQ (warnings[0].message, userPreset.getFullPathName());
    EXPECT_FALSE (userPreset.exists());
}

//==============================================================================
TEST_F (PresetBarFixture, CallbacksArrivingAfterTheBarHasGoneDoNothing)
{
    layOutTree();
    makeManager();
    const auto userPreset = root.getChildFile ("User/U.brn");

    // Each row leaves a callback pending, as a box or the dialog would.
    const struct
    {
        const char* name;
        // Each entry sets up a pending question and returns its answer captured by value, so the
        // callback outlives both the questions list and the bar.
        std::function<std::function<void()>()> pending;
    } rows[] = {
        { "overwrite answered yes", [this]
          {
              choose ({ "Overwrite" });
              return std::function<void()> ([answer = questions.at (0).answer] { answer (1); });
          } },
        { "add new over an existing preset answered yes", [this]
          {
              // "U" lies outside the preset root, but its name matches User/U.brn, so a question
              // is asked.
              bar->handleSaveAsResult (base.getChildFile ("U"));
              return std::function<void()> ([answer = questions.at (0).answer] { answer (1); });
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        questions.clear();
        makeBar();
        choose ({ "User", "U" });
        setValue ("Release", 321.0f);
        state.copyState();
        const auto bytes = bytesOf (userPreset);

        const auto callback = row.pending();
        // Taken after set-up and before the bar goes, so any change made by the late callback
        // shows in the comparison.
        const auto before = snapshot();
        bar.reset();
        callback();

        EXPECT_EQ (bytesOf (userPreset), bytes);
        EXPECT_EQ (snapshot(), before);
    }

    // Every menu action, run once the menu has closed on a bar that is gone.
    for (const char* item : { "Add New", "Overwrite", "Reveal Folder", "Initialize", "A" })
    {
        SCOPED_TRACE (item);
        questions.clear();
        makeBar();
        choose ({ "User", "U" });
        setValue ("Release", 321.0f);
        state.copyState(); // moves the new value into the tree now, not at the state's next timer tick

        const auto* found = findItem (bar->getPresetMenu(), { item });
        ASSERT_NE (found, nullptr);
        const auto action = found->action;
        const auto before = snapshot();
        bar.reset();
        // The action copied from the menu item runs after the bar is gone; the checks below show
        // it neither loads, saves, asks, reveals nor opens a dialog.
        action();
        testing_support::pumpMessages (20);

        EXPECT_EQ (snapshot(), before);
        // U stays current, so neither "A" nor "Initialize" took effect.
        EXPECT_EQ (manager->getCurrentPresetPath(), userPreset);
        EXPECT_TRUE (questions.empty());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr); // no save dialog
    }

    EXPECT_TRUE (revealed.empty());
    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetBarFixture, RealQuestionBoxAnsweredAfterTheBarHasGone)
{
    layOutTree();
    makeManager();
    const auto userPreset = root.getChildFile ("User/U.brn");
    const auto bytes = bytesOf (userPreset);

    // JUCE's own alert window, not the test's stand-in.
    juce::Component window;
    window.setSize (820, 512);
    bar = std::make_unique<PresetComponentSimple> (*manager, &window);
    window.addAndMakeVisible (*bar);

    choose ({ "User", "U" });
    choose ({ "Overwrite" });
    // Messages must run before the box becomes the modal component.
    testing_support::pumpMessages (50);

    auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), questionTitleFor ("U.brn"));

    bar.reset();
    // Ends the box with result 1, the Yes answer, after the bar is gone; the box must close and
    // the file keep its bytes.
    box->exitModalState (1);
    testing_support::pumpMessages (50);

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (bytesOf (userPreset), bytes);
}
