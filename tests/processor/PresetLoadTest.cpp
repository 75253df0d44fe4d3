/*
 * Tests what a preset load lets into the live parameter state, what it keeps out, and what a
 * refused file leaves behind. Each test writes its files under the fixture's fresh root, makes the
 * manager only after they exist, calls loadPreset and then compares parameter values, the state
 * tree, the warnings caught by the fixture, and the file's own bytes and modification time.
 * Recorder listeners attached around a load show what reaches the state's listeners, the host and
 * the engine adapter. A refused file must give exactly one warning, or none for an entry that is
 * not a plain file, and leave the state snapshot unchanged.
 */
#include "ManyNamesXml.h"
#include "PresetFixture.h"
#include "processor/RNBOAudioProcessor.h"
#include "processor/ValueTreeHandler.h"
#include "support/BareProcessor.h"
#include "support/MessageLoop.h"
#include "support/Watchdog.h"

#include <sys/stat.h>

// Loading: what reaches the live state, what never does, and what a refused
// file leaves behind (nothing).

namespace
{
    // Keeps every change the value tree state reports, in order, so a test can see which ids a
    // load touched and how often.
    struct ChangeRecorder : juce::AudioProcessorValueTreeState::Listener
    {
        std::vector<std::pair<juce::String, float>> changes;
        void parameterChanged (const juce::String& id, float newValue) override { changes.emplace_back (id, newValue); }
    };

    // Keeps the index of each parameter change reported to the host; the other callback is
    // required by the interface and records nothing.
    struct HostRecorder : juce::AudioProcessorListener
    {
        std::vector<int> changedIndices;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changedIndices.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    /** An engine adapter that records what the parameter mapping sends. */
    struct RecordingAdapter : RNBO::RNBOAudioProcessor
    {
        // Pairs of id and value in the order the parameter mapping sent them; the test below
        // compares them against lower-case ids.
        std::vector<std::pair<juce::String, float>> sent;

        // Records first and then forwards to the base class, so the engine still gets each value.
        void setParameterValue (const juce::String& parameterId, float newValue) override
        {
            sent.emplace_back (parameterId, newValue);
            RNBO::RNBOAudioProcessor::setParameterValue (parameterId, newValue);
        }
    };

    using testing_support::BareProcessor;
} // namespace

TEST_F (PresetFixture, LoadKeepsHeadroomAndCeilingWithoutEverChangingThem)
{
    // Headroom and Ceiling are moved off their defaults first, so a load that applied the file's
    // -20 and -10, or reset them, would show.
    setValue ("Headroom", -6.0f);
    setValue ("Ceiling", -1.5f);
    setValue ("Release", 300.0f);
    const auto headroom = value ("Headroom");
    const auto ceiling = value ("Ceiling");

    const auto file = root.getChildFile ("Loud.brn");
    writeText (file, presetXml ({ { "Headroom", "-20" }, { "Ceiling", "-10" }, { "Release", "1000" }, { "Drive", "0.25" }, { "Mode", "0" } }, withVersion ("1.1")));
    const auto bytesBefore = bytesOf (file);
    const auto modifiedBefore = file.getLastModificationTime();

    // The manager is made only now, after the file exists, since its constructor scans the root.
    auto& presets = makeManager();
    // With the list emptied, the pair must still be kept, so the protection cannot come from
    // uiBypassed alone.
    presets.uiBypassed.clear(); // the pair is fixed, whatever this list holds

    ChangeRecorder recorder;
    // A listener on every parameter, so any change at all during the load is recorded.
    for (auto* parameter : processor.getParameters())
        state.addParameterListener (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID, &recorder);
    HostRecorder host;
    processor.addListener (&host);

    ASSERT_TRUE (presets.loadPreset (file));

    processor.removeListener (&host);
    for (auto* parameter : processor.getParameters())
        state.removeParameterListener (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID, &recorder);

    EXPECT_EQ (value ("Headroom"), headroom);
    EXPECT_EQ (value ("Ceiling"), ceiling);
    EXPECT_NEAR (value ("Release"), 1000.0f, 0.001f);
    EXPECT_EQ (value ("Drive"), 0.25f);
    EXPECT_EQ (value ("Mode"), 0.0f);
    EXPECT_EQ ((float) state.state.getChildWithProperty ("id", "Headroom")["value"], headroom);
    EXPECT_EQ (state.state["PRESET_VERSION_ID"].toString(), "1.1");

    // Neither the state's listeners (the patch mapping) nor the host ever see
    // the preset's Headroom or Ceiling, not even for a moment.
    for (const auto& [id, newValue] : recorder.changes)
        EXPECT_TRUE (id != "Headroom" && id != "Ceiling") << id << " changed to " << newValue;
    // Exactly three changes: the other three parameters in the file, each reported once.
    EXPECT_EQ (recorder.changes.size(), 3u);
    // Indices below 2 count here as the fixed pair reaching the host.
    for (auto index : host.changedIndices)
        EXPECT_GE (index, 2) << "parameter " << index << " reached the host";

    // A load only reads: the file keeps its bytes and modification time.
    EXPECT_EQ (bytesOf (file), bytesBefore);
    EXPECT_EQ (file.getLastModificationTime(), modifiedBefore);
}

TEST_F (PresetFixture, ThePatchNeverReceivesThePresetsHeadroomOrCeiling)
{
    // A handler of its own on a bare processor, so the adapter sees every value the mapping sends.
    BareProcessor bare;
    RecordingAdapter adapter;
    ValueTreeHandler handler (bare, &adapter);
    PresetManager presets (handler.apvts, &handler.undoManager, root);
    presets.showWarning = [] (const juce::String&, const juce::String&) {};

    auto* headroom = handler.apvts.getParameter ("Headroom");
    headroom->setValueNotifyingHost (headroom->convertTo0to1 (-6.0f));
    const auto keptHeadroom = handler.apvts.getRawParameterValue ("Headroom")->load();
    // Cleared so that only the sends caused by the load are examined.
    adapter.sent.clear();

    const auto file = root.getChildFile ("Patch.brn");
    writeText (file, presetXml ({ { "Headroom", "-20" }, { "Ceiling", "-10" }, { "Release", "1000" } }));
    ASSERT_TRUE (presets.loadPreset (file));

    ASSERT_FALSE (adapter.sent.empty());
    for (const auto& [id, sentValue] : adapter.sent)
        EXPECT_TRUE (id != "headroom" && id != "ceiling") << id << " sent as " << sentValue;

    // The push that follows a load sends the kept values.
    adapter.sent.clear();
    // A push of every parameter: headroom must carry the kept -6 dB and ceiling -0.5, never the
    // file's values.
    handler.updateAllParameters();
    for (const auto& [id, sentValue] : adapter.sent)
    {
        if (id == "headroom")
            EXPECT_EQ (sentValue, keptHeadroom);
        if (id == "ceiling")
            EXPECT_EQ (sentValue, -0.5f);
    }
}

TEST_F (PresetFixture, OnlyKnownParametersWithFiniteNumbersReachTheLiveState)
{
    // Each row gives a value set before the load, the text in the file, and the value expected
    // after it: the old value whenever the text is not a finite number.
    const struct
    {
        const char* id;
        float before;
        const char* inFile;
        float after;
    } rows[] = {
        { "Release", 300.0f, "nan", 300.0f },
        { "Drive", 0.3f, "inf", 0.3f },
        { "Color", 0.7f, "abc", 0.7f },
        { "Lookahead", 1.0f, "1e999", 1.0f },
        { "Type", 1.0f, "1.5x", 1.0f },
        { "Clip (Atk)", 10.0f, "", 10.0f },
        { "DryWet", 0.5f, " 0.25 ", 0.25f },
        { "LoudnessSwitch", 0.0f, "1", 1.0f },
    };

    juce::String children;
    for (const auto& row : rows)
    {
        setValue (row.id, row.before);
        children << "<PARAM id=\"" << row.id << "\" value=\"" << row.inFile << "\"/>";
    }

    const auto file = root.getChildFile ("Filtered.brn");
    // Root attributes, an unknown id, a wrong-case "release", a PARAM with no value, a PARAM
    // nested in another element and stray text, none of which may reach the state.
    writeText (file, "<Tolvane presetLastPathProperty=\"/etc/passwd\" UI_BYPASSED=\"X;\" junk=\"1\">" + children
                         + "<PARAM id=\"Bogus\" value=\"3\"/><PARAM id=\"release\" value=\"700\"/><PARAM id=\"Mode\"/>"
                           "<Junk value=\"1\"><PARAM id=\"Mode\" value=\"0\"/></Junk>some text</Tolvane>");

    auto& presets = makeManager();
    ASSERT_TRUE (presets.loadPreset (file));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        EXPECT_NEAR (value (row.id), row.after, 0.0001f);
    }
    // Mode keeps its value: the valueless PARAM and the nested one are both ignored.
    EXPECT_EQ (value ("Mode"), 1.0f);

    // None of the file's root attributes is copied onto the live tree.
    EXPECT_EQ (state.state.getNumProperties(), 0);
    // One child per parameter, in the order of a fresh state, with only "id" and "value".
    VoduveroDAVE11AudioProcessor fresh;
    const auto& freshState = fresh.getCore()->valueTreeHandler->apvts.state;
    // The tree keeps one PARAM child per parameter, in the fresh state's order, each with just id
    // and value, whatever extra children the file held.
    ASSERT_EQ (state.state.getNumChildren(), 12);
    ASSERT_EQ (freshState.getNumChildren(), 12);
    for (int i = 0; i < 12; ++i)
    {
        const auto child = state.state.getChild (i);
        EXPECT_TRUE (child.hasType ("PARAM"));
        EXPECT_EQ (child["id"].toString(), freshState.getChild (i)["id"].toString());
        EXPECT_EQ (child.getNumProperties(), 2);
    }
    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetFixture, HostileFilesAreRefusedAndChangeNothing)
{
    const auto secret = base.getChildFile ("secret.txt");
    // A file holding an entity declaration, which the first DOCTYPE row names; a reader that
    // followed it would set Release to 777.
    writeText (secret, "<!ENTITY rel \"777\">");

    // Five mebibytes of random bytes from a fixed seed, so every run reads the same junk.
    juce::MemoryBlock junk (5 * 1024 * 1024);
    juce::Random random (7);
    random.fillBitsRandomly (junk.getData(), junk.getSize());

    const auto valid = presetXml ({ { "Release", "500" } });
    // Well formed and just under 1 MiB; without a bound this overflows the stack.
    const auto deepNesting = "<Tolvane>" + juce::String::repeatedString ("<a>", 140000) + juce::String::repeatedString ("</a>", 140000) + "</Tolvane>";

    const struct
    {
        const char* name;
        juce::String text;
        juce::String title;
        // The message expected in the warning box.
        juce::String message; // empty: the file's full path
    } rows[] = {
        { "DOCTYPE naming another file", "<?xml version=\"1.0\"?><!DOCTYPE Tolvane SYSTEM \"" + secret.getFullPathName() + "\"><Tolvane><PARAM id=\"Release\" value=\"&rel;\"/></Tolvane>", unreadableTitle, {} },
        { "DOCTYPE naming /dev/zero", "<?xml version=\"1.0\"?><!DOCTYPE Tolvane SYSTEM \"/dev/zero\"><Tolvane><PARAM id=\"Release\" value=\"&rel;\"/></Tolvane>", unreadableTitle, {} },
        // JUCE's reader loops for ever on a processing instruction followed by text.
        { "processing instruction and text", "<Tolvane><?x?>y<PARAM id=\"Release\" value=\"500\"/></Tolvane>", unreadableTitle, {} },
        { "processing instruction after the declaration", "<?xml version=\"1.0\"?><?x a?><Tolvane><PARAM id=\"Release\" value=\"500\"/></Tolvane>", unreadableTitle, {} },
        { "declaration never closed", "<?xml version=\"1.0\"<Tolvane><PARAM id=\"Release\" value=\"500\"/></Tolvane>", unreadableTitle, {} },
        { "self-referencing entity", "<!DOCTYPE Tolvane [<!ENTITY aa \"&aa;&aa;\">]><Tolvane><PARAM id=\"Release\" value=\"&aa;\"/></Tolvane>", unreadableTitle, {} },
        { "one byte over 1 MiB", valid + juce::String::repeatedString (" ", (1 << 20) + 1 - (int) valid.getNumBytesAsUTF8()), unreadableTitle, {} },
        { "deep nesting", deepNesting, unreadableTitle, {} },
        { "not XML", "Release = 500", unreadableTitle, {} },
        { "empty", "", unreadableTitle, {} },
        { "unclosed", "<Tolvane><PARAM id=\"Release\" value=\"500\"/>", unreadableTitle, {} },
        { "wrong root", presetXml ({ { "Release", "500" } }, {}, "Other"), otherProductTitle, "Other" },
        { "root in a namespace", presetXml ({ { "Release", "500" } }, {}, "x:Tolvane"), otherProductTitle, "x:Tolvane" },
        { "root in other letter case", presetXml ({ { "Release", "500" } }, {}, "tolvane"), otherProductTitle, "tolvane" },
        { "newer version", presetXml ({ { "Release", "500" } }, withVersion ("1.2")), newerVersionTitle, "Require a version >= than 1.2" },
    };

    // A preset loaded first, then an undoable edit, so each refusal can be shown to keep the
    // current path, the folder and the undo history.
    auto& presets = makeManager();
    const auto current = root.getChildFile ("Current.brn");
    writeText (current, presetXml ({ { "Release", "300" } }));
    ASSERT_TRUE (presets.loadPreset (current));
    undoManager.beginNewTransaction();
    state.state.getChildWithProperty ("id", "Drive").setProperty ("value", 0.5, &undoManager);
    const auto before = snapshot();

    const auto check = [&] (const juce::File& file, const juce::String& title, const juce::String& message)
    {
        const auto bytesBefore = bytesOf (file);
        const auto modifiedBefore = file.getLastModificationTime();
        warnings.clear();

        {
            // Fails the test if one load runs longer than 20 seconds, so a reader that never
            // returns is reported and cannot stall the run.
            const testing_support::Watchdog watchdog (std::chrono::seconds (20), "loading " + file.getFullPathName().toStdString());
            EXPECT_FALSE (presets.loadPreset (file));
        }

        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, title);
        EXPECT_EQ (warnings[0].message, message.isEmpty() ? file.getFullPathName() : message);
        // The whole snapshot, every parameter value plus the tree, must equal the one taken before
        // any refusal.
        EXPECT_EQ (snapshot(), before);
        EXPECT_TRUE (undoManager.canUndo());
        EXPECT_EQ (presets.getCurrentPresetPath(), current);
        EXPECT_EQ (presets.getCurrentFolder(), root);
        EXPECT_EQ (bytesOf (file), bytesBefore);
        EXPECT_EQ (file.getLastModificationTime(), modifiedBefore);
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto file = root.getChildFile ("Hostile.brn");
        writeText (file, row.text);
        check (file, row.title, row.message);
    }

    {
        SCOPED_TRACE ("5 MB of random bytes");
        const auto file = root.getChildFile ("Junk.brn");
        writeBytes (file, junk.getData(), junk.getSize());
        check (file, unreadableTitle, {});
    }

    // Bytes that no juce::String can carry.
    using namespace std::string_literals;
    // Kept as std::string; the "s" literal keeps the zero byte inside the text instead of ending
    // it there.
    const std::pair<const char*, std::string> byteRows[] = {
        { "invalid UTF-8", "<Tolvane><PARAM id=\"Release\" value=\"5\xe9\"/></Tolvane>" },
        // The lead byte of a four-byte sequence as the last byte of the file.
        { "broken UTF-8 at the end", presetXml ({ { "Release", "500" } }).toStdString() + "\xf0" },
        { "zero byte inside", "<Tolvane><PARAM id=\"Release\" value=\"500\"/>\0</Tolvane>"s },
    };

    for (const auto& [name, bytes] : byteRows)
    {
        SCOPED_TRACE (name);
        const auto file = root.getChildFile ("Bytes.brn");
        writeBytes (file, bytes.data(), bytes.size());
        check (file, unreadableTitle, {});
    }

    // Not a plain file: refused without a message. Opening the pipe would wait
    // for a writer for ever; reading the device would never end.
    const auto pipe = root.getChildFile ("Pipe.brn");
    // A named pipe in the root; mode 0600 leaves it to this user only.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // An empty File, a missing file, a folder, a pipe and a device.
    for (const auto& file : { juce::File(), root.getChildFile ("Missing.brn"), root, pipe, juce::File ("/dev/zero") })
    {
        SCOPED_TRACE (file.getFullPathName());
        warnings.clear();
        EXPECT_FALSE (presets.loadPreset (file));
        EXPECT_TRUE (warnings.empty());
        EXPECT_EQ (snapshot(), before);
    }
}

TEST_F (PresetFixture, FilesFullOfUnknownAttributeNamesLoadOneAfterAnother)
{
    // JUCE's own reader interned each of these names in its process-wide
    // sorted pool: a file took seconds, and every new file took longer.
    auto& presets = makeManager();

    for (int document = 0; document < 100; ++document)
    {
        SCOPED_TRACE (document);
        const auto file = root.getChildFile ("Names.brn");
        // Each document has different names, so nothing learned from one file can speed up the
        // next; Release is set to 100 plus the document's number.
        writeText (file, testing_support::xmlWithManyAttributeNames (document, 90000, juce::String (100 + document)));
        // Under the size limit, so a refusal here could not come from the size check.
        ASSERT_LT (file.getSize(), 1 << 20);

        {
            const testing_support::Watchdog watchdog (std::chrono::seconds (20), "preset " + std::to_string (document) + " of many attribute names");
            ASSERT_TRUE (presets.loadPreset (file));
        }

        // Shows that this file, not an earlier one, was applied.
        EXPECT_NEAR (value ("Release"), 100.0f + (float) document, 0.001f);
        EXPECT_EQ (state.state.getNumProperties(), 1);
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetFixture, MultibytePresetsAreReadToTheirLastByteAndNoFurther)
{
    // Each read reuses memory that may still hold the previous, longer file: a
    // reader that counted characters instead of bytes would run on into it, and
    // there find the end that the cut file lacks.
    const auto euros = [] (int count) { return juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), count); };
    // 40 euro signs at three bytes each make this file 120 bytes longer than its character count.
    const auto longer = presetXml ({ { "Release", "700" }, { "Drive", "0.25" } }, "Name=\"" + euros (40) + "\"");
    const auto shorter = presetXml ({ { "Release", "300" } }, "Name=\"" + juce::String::fromUTF8 ("Gr\xc3\xb6\xc3\x9f" "e \xf0\x9f\x98\x80") + "\"");
    ASSERT_TRUE (longer.endsWith ("</Tolvane>\n"));

    const auto longFile = root.getChildFile ("Long.brn");
    const auto shortFile = root.getChildFile ("Short.brn");
    const auto cutFile = root.getChildFile ("Cut.brn");
    writeText (longFile, longer);
    writeText (shortFile, shorter);
    // Dropping 11 characters removes exactly "</Tolvane>\n", so the cut file has no closing tag.
    writeText (cutFile, longer.dropLastCharacters (11));

    auto& presets = makeManager();
    ASSERT_TRUE (presets.loadPreset (longFile));
    EXPECT_NEAR (value ("Release"), 700.0f, 0.001f);
    ASSERT_TRUE (presets.loadPreset (shortFile));
    EXPECT_NEAR (value ("Release"), 300.0f, 0.001f);

    // Loaded again just before the cut file, so memory reused by the next read last held the
    // longer text with its closing tag.
    ASSERT_TRUE (presets.loadPreset (longFile));
    EXPECT_FALSE (presets.loadPreset (cutFile));
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, unreadableTitle);
    // The refused cut file leaves the long preset current and Release at 700.
    EXPECT_EQ (presets.getCurrentPresetPath(), longFile);
    EXPECT_NEAR (value ("Release"), 700.0f, 0.001f);

    // At the size limit, nearly all three-byte characters, after a file of
    // non-zero bytes one past the limit: read by characters, this one would
    // run past the end of the reading buffer.
    const auto overLimit = root.getChildFile ("Over.brn");
    // One byte past 1 MiB of non-zero bytes; refused, it leaves the reading memory full of them.
    writeText (overLimit, juce::String::repeatedString ("x", (1 << 20) + 1));
    EXPECT_FALSE (presets.loadPreset (overLimit));

    auto big = presetXml ({ { "Release", "250" } }, "Name=\"\"");
    // Bytes left before the limit; for example 1,048,400 gives 349,466 euro signs (1,048,398
    // bytes) and 2 x's.
    const auto room = (1 << 20) - (int) big.getNumBytesAsUTF8();
    big = big.replace ("Name=\"\"", "Name=\"" + euros (room / 3) + juce::String::repeatedString ("x", room % 3) + "\"");
    // The file is exactly 1 MiB, the largest size a load accepts here.
    ASSERT_EQ ((int) big.getNumBytesAsUTF8(), 1 << 20);
    const auto bigFile = root.getChildFile ("Big.brn");
    writeText (bigFile, big);
    EXPECT_TRUE (presets.loadPreset (bigFile));
    EXPECT_NEAR (value ("Release"), 250.0f, 0.001f);
}

TEST_F (PresetFixture, LoadAndInitializeBothLeaveNoUndoHistory)
{
    auto& presets = makeManager();
    // Leaves one undoable edit on Drive, so each later check shows that the call cleared it.
    const auto makeUndoableChange = [this]
    {
        undoManager.beginNewTransaction();
        state.state.getChildWithProperty ("id", "Drive").setProperty ("value", 0.75, &undoManager);
        ASSERT_TRUE (undoManager.canUndo());
    };

    // Release beyond its range: the parameter holds 4000 and the tree must not
    // catch up later through an undoable write.
    const auto file = root.getChildFile ("Undo.brn");
    // 99999 is beyond Release's range; the parameter holds 4000, as checked below.
    writeText (file, presetXml ({ { "Release", "99999" }, { "Drive", "0.5" } }));

    makeUndoableChange();
    ASSERT_TRUE (presets.loadPreset (file));
    EXPECT_FALSE (undoManager.canUndo());
    testing_support::pumpMessages (300); // the state's own 10 Hz flush into the tree
    // Still no undo step after the messages are pumped, so the tree never caught up through an
    // undoable write.
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_NEAR (value ("Release"), 4000.0f, 0.001f);

    makeUndoableChange();
    // Ceiling moved and Drive added to uiBypassed, so initialization must reset the pair too and
    // empty the list.
    setValue ("Ceiling", -3.0f);
    presets.uiBypassed.add ("Drive");
    ASSERT_TRUE (presets.initializePreset());
    EXPECT_FALSE (undoManager.canUndo());
    // undo itself must report nothing done, not just canUndo.
    EXPECT_FALSE (undoManager.undo());

    for (auto* parameter : processor.getParameters())
        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-6f) << parameter->getName (40);
    // Initialization leaves no version stamp and no current preset path.
    EXPECT_FALSE (state.state.hasProperty ("PRESET_VERSION_ID"));
    EXPECT_TRUE (presets.uiBypassed.isEmpty());
    EXPECT_EQ (presets.getCurrentPresetPath(), juce::File());
}
