// The project state blob: what a host stores, what comes back, and what a
// hostile or foreign blob is allowed to change (nothing).

#include "AudioRoadFixture.h"
#include "ManyNamesXml.h"
#include "processor/PresetValues.h"
#include "processor/StateBlob.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
    // Lays out a state blob: the magic that valid blobs start with, a 32-bit length field, the
    // UTF-8 text and a closing zero byte, so that the size is the text's bytes plus 9. A negative
    // declaredLength, the default -1, writes the text's real byte count.
    juce::MemoryBlock blobWithText (const juce::String& xml, juce::int64 declaredLength = -1)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) (declaredLength >= 0 ? declaredLength : (juce::int64) xml.getNumBytesAsUTF8()));
        out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Goes through uint32 so that a negative int such as -5 keeps its own four bytes in the length
    // field. Without that, the int64 overload would take it for "no length given" and write the
    // real count.
    juce::MemoryBlock blobWithText (const juce::String& xml, int declaredLength)
    {
        return blobWithText (xml, (juce::int64) (juce::uint32) declaredLength);
    }

    // releaseValue is inserted as raw attribute text, so a row can leave the value attribute out
    // or give a malformed one. extra is appended as more children before the closing root tag.
    juce::String paramsXml (const juce::String& releaseValue, const juce::String& extra = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tolvane presetLastPathProperty=\"\" UI_BYPASSED=\"Ceiling;\">"
               "<PARAM id=\"Headroom\" value=\"-9.0\"/>"
               "<PARAM id=\"Release\" " + releaseValue + "/>" + extra + "</Tolvane>";
    }

    class StateBlobTest : public AudioRoadFixture
    {
    protected:
        void SetUp() override
        {
            AudioRoadFixture::SetUp();
            // Far from the defaults, so a reset to a default shows as a change.
            setParameter (ParameterIDs::headroom, -12.0f);
            setParameter (ParameterIDs::release, 900.0f);
            setParameter (ParameterIDs::bypassSwitch, 0.0f);
            setParameter (ParameterIDs::mode, 0.0f);
            // The tests check afterwards that this one-item list is still {"Headroom"}, or that it
            // was replaced.
            core().presetManager->uiBypassed = { "Headroom" };
            // Cleared so that each test can tell whether setStateInformation accepted a blob.
            core().stateRestored = false;
        }

        // Collects the raw value of every parameter that has an ID. Comparing two of these maps
        // detects a change to any parameter at all.
        std::map<std::string, float> values()
        {
            std::map<std::string, float> result;

            for (auto* parameter : processor->getParameters())
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                    result[withId->paramID.toStdString()] = rawValue (withId->paramID.toRawUTF8());

            return result;
        }

        // The size is cast to int, as setStateInformation takes it.
        void apply (const juce::MemoryBlock& blob) { processor->setStateInformation (blob.getData(), (int) blob.getSize()); }
    };
} // namespace

TEST_F (StateBlobTest, FreshInstanceWritesTwelveParamsAndTheTwoExtraAttributes)
{
    // A new instance without the fixture's SetUp, so the blob holds the defaults.
    VoduveroDAVE11AudioProcessor fresh;
    juce::MemoryBlock blob;
    fresh.getStateInformation (blob);

    // More than 9 bytes means at least one byte of text after the 4-byte magic, the 4-byte length
    // and the trailing zero.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (blob.getData(), "VC2!", 4), 0);
    // The stored length counts the text only, without the header or the closing zero.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4), blob.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (blob.getData())[blob.getSize() - 1], 0);

    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Tolvane"));
    EXPECT_EQ (xml->getStringAttribute ("presetLastPathProperty", "missing"), "");
    // Each list item is written with a trailing ';'. A fresh instance lists Headroom and Ceiling.
    EXPECT_EQ (xml->getStringAttribute ("UI_BYPASSED"), "Headroom;Ceiling;");
    // One PARAM child for each parameter: 12 in all.
    EXPECT_EQ (xml->getNumChildElements(), 12);
    EXPECT_EQ (xml->getChildByAttribute ("id", "Release")->getDoubleAttribute ("value"), 150.0);
}

TEST_F (StateBlobTest, RoundTripRestoresEverythingIntoANewInstance)
{
    // The blank and empty items check that saving leaves the live list as it is, and that
    // restoring drops them.
    core().presetManager->uiBypassed = { "Headroom", " ", "", "Ceiling" };
    const auto live = values();
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);

    // Saving changed nothing: not even the blank items of the live list.
    EXPECT_EQ (core().presetManager->uiBypassed.size(), 4);
    // The two extra attributes go into the blob only, never into the live parameter tree.
    EXPECT_FALSE (state().state.hasProperty ("UI_BYPASSED"));
    EXPECT_FALSE (state().state.hasProperty ("presetLastPathProperty"));

    VoduveroDAVE11AudioProcessor restored;
    restored.prepareToPlay (rate, maxBlock);
    auto& restoredCore = *restored.getCore();
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    for (const auto& [id, value] : live)
        EXPECT_EQ (restoredCore.valueTreeHandler->apvts.getRawParameterValue (id)->load(), value) << id;

    EXPECT_EQ (restoredCore.presetManager->uiBypassed, juce::StringArray ({ "Headroom", "Ceiling" }));
    // A restore must not leave an undo step behind.
    EXPECT_FALSE (restoredCore.valueTreeHandler->undoManager.canUndo());
    EXPECT_TRUE (restoredCore.stateRestored.load());
    EXPECT_FALSE (restoredCore.valueTreeHandler->apvts.state.hasProperty ("UI_BYPASSED"));
    EXPECT_FALSE (restoredCore.valueTreeHandler->apvts.state.hasProperty ("presetLastPathProperty"));
}

TEST_F (StateBlobTest, ForeignOrBrokenBlobsChangeNothing)
{
    juce::MemoryBlock good;
    processor->getStateInformation (good);
    const auto goodText = paramsXml ("value=\"20\"");

    juce::MemoryBlock wrongMagic = blobWithText (goodText);
    // With the first byte changed, the magic no longer matches.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // The lead byte of a four-byte sequence as the last byte of the text.
    juce::MemoryBlock brokenUtf8 = blobWithText (goodText + "x");
    // Index size - 1 is the closing zero, so size - 2 is the extra "x", the last byte of the text.
    static_cast<char*> (brokenUtf8.getData())[brokenUtf8.getSize() - 2] = (char) 0xf0;

    juce::MemoryBlock oversized = blobWithText (goodText + juce::String::repeatedString (" ", 10 * 1024 * 1024));
    // 200000 unclosed nested tags, far more than a reader that recurses or has a tag limit should
    // take.
    juce::MemoryBlock deepNesting = blobWithText ("<Tolvane>" + juce::String::repeatedString ("<a>", 200000) + "</Tolvane>");

    struct Row
    {
        const char* name;
        juce::MemoryBlock blob;
    };

    const Row rows[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "truncated", juce::MemoryBlock (good.getData(), 40) },
        { "wrong magic", wrongMagic },
        { "length 0", blobWithText (goodText, 0) },
        { "length negative", blobWithText (goodText, -5) },
        // A length past the data reads what is there: a tail cut off leaves broken XML.
        { "tail cut off", juce::MemoryBlock (good.getData(), good.getSize() - 10) },
        { "tail cut off, length huge", blobWithText (goodText.dropLastCharacters (10), 0x7fffffff) },
        { "not XML", blobWithText ("this is not xml at all") },
        { "unclosed XML", blobWithText ("<Tolvane><PARAM id=\"Release\" value=\"20\"/>") },
        { "another root", blobWithText ("<Other><PARAM id=\"Release\" value=\"20\"/></Other>") },
        { "10 MB", oversized },
        { "deep nesting", deepNesting },
        // JUCE's reader would loop for ever on this one.
        { "processing instruction and text", blobWithText ("<Tolvane><?x <?x a?>b<PARAM id=\"Release\" value=\"20\"/></Tolvane>") },
        { "entity from a DOCTYPE", blobWithText ("<!DOCTYPE Tolvane [<!ENTITY v \"20\">]><Tolvane><PARAM id=\"Release\" value=\"&v;\"/></Tolvane>") },
        { "broken UTF-8 at the end", brokenUtf8 },
        { "comment", blobWithText ("<Tolvane><!-- x --><PARAM id=\"Release\" value=\"20\"/></Tolvane>") },
        { "CDATA section", blobWithText ("<Tolvane><![CDATA[x]]><PARAM id=\"Release\" value=\"20\"/></Tolvane>") },
        { "default value from a DOCTYPE", blobWithText ("<!DOCTYPE Tolvane [<!ATTLIST PARAM value CDATA \"20\">]><Tolvane><PARAM id=\"Release\"/></Tolvane>") },
    };

    // Every row is checked against this snapshot: the parameters, the bypass list, the restored
    // flag and the undo state must all stay the same.
    const auto before = values();
    const auto undoBefore = core().valueTreeHandler->undoManager.canUndo();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        apply (row.blob);
        EXPECT_EQ (values(), before);
        EXPECT_EQ (core().presetManager->uiBypassed, juce::StringArray ({ "Headroom" }));
        EXPECT_FALSE (core().stateRestored.load());
        EXPECT_EQ (core().valueTreeHandler->undoManager.canUndo(), undoBefore);
    }
}

TEST_F (StateBlobTest, ALengthPastTheDataReadsTheTextThatIsThere)
{
    // A host may pad a blob or keep a length that no longer fits it.
    setParameter (ParameterIDs::mode, 1.0f);
    core().presetManager->uiBypassed = { "Ceiling" };
    const auto live = values();
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    // The length field as this build wrote it. The rows below overwrite it with other values.
    const auto savedLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (saved.getData()) + 4);
    ASSERT_EQ ((size_t) savedLength, saved.getSize() - 9);

    struct Row
    {
        const char* name;
        juce::uint32 length;
        std::string tail;
        bool zeroDropped = false; // the blob ends with the text's last byte
    };

    const Row rows[] = {
        { "length + 1", savedLength + 1, "" },
        { "length + 2", savedLength + 2, "" },
        { "length + 1000", savedLength + 1000, "" },
        { "largest length", 0x7fffffff, "" },
        { "zero padding inside the length", savedLength + 16, std::string (15, '\0') },
        { "junk after the text's zero", savedLength + 1000, "<PARAM id=\"Release\" value=\"20\"/></Tolvane>" },
        // A host that keeps only 8 + length bytes drops the zero, not the text.
        { "trailing zero dropped", savedLength, "", true },
        // No zero anywhere to stop a search that trusts the length.
        { "trailing zero dropped, largest length", 0x7fffffff, "", true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto blob = saved;

        // The closing zero is removed, so the text's last byte ends the blob.
        if (row.zeroDropped)
            blob.setSize (blob.getSize() - 1);

        // Padding or junk after the closing zero, which the reader must not parse.
        blob.append (row.tail.data(), row.tail.size());
        auto* lengthField = static_cast<juce::uint8*> (blob.getData()) + 4;

        for (int i = 0; i < 4; ++i)
            lengthField[i] = (juce::uint8) (row.length >> (8 * i));

        // Once alone in a heap block of exactly its size, where the sanitizer
        // build reports any byte read past it; once followed by other bytes of
        // the host's (no zero, no UTF-8), which a read past it would take in.
        for (const size_t hostBytesAfter : { (size_t) 0, (size_t) 64 })
        {
            SCOPED_TRACE (hostBytesAfter == 0 ? "alone" : "followed by the host's bytes");
            const auto size = blob.getSize();
            // The host's copy of the blob sits in its own allocation, sized to the blob plus
            // hostBytesAfter.
            const auto hostBlock = std::make_unique<char[]> (size + hostBytesAfter);
            std::memcpy (hostBlock.get(), blob.getData(), size);
            std::memset (hostBlock.get() + size, 0xff, hostBytesAfter);

            VoduveroDAVE11AudioProcessor restored;
            // Only the blob's own size is passed, never the extra host bytes.
            restored.setStateInformation (hostBlock.get(), (int) size);
            auto& restoredCore = *restored.getCore();

            // ASSERT rather than EXPECT, so the value checks are skipped when the restore failed.
            ASSERT_TRUE (restoredCore.stateRestored.load());

            for (const auto& [id, value] : live)
                EXPECT_EQ (restoredCore.valueTreeHandler->apvts.getRawParameterValue (id)->load(), value) << id;

            EXPECT_EQ (restoredCore.presetManager->uiBypassed, juce::StringArray ({ "Ceiling" }));
        }
    }
}

TEST_F (StateBlobTest, BadValuesTakeTheDefaultAndJunkIsDropped)
{
    struct Row
    {
        const char* name;
        juce::String releaseAttributes;
        float expectedRelease;
    };

    // Each non-finite value, malformed text or missing value falls back to the default of 150,
    // while 1e300 is clamped to the top of the range at 4000. A number followed by junk counts as
    // malformed and does not keep its leading digits.
    const Row rows[] = {
        { "number", "value=\"20.5\"", 20.5f },
        { "blanks around the number", "value=\" 20.5 \"", 20.5f },
        { "missing value", "", 150.0f },
        { "empty value", "value=\"\"", 150.0f },
        { "not a number", "value=\"abc\"", 150.0f },
        { "number with junk", "value=\"20abc\"", 150.0f },
        { "NaN", "value=\"nan\"", 150.0f },
        { "infinity", "value=\"inf\"", 150.0f },
        { "minus infinity", "value=\"-inf\"", 150.0f },
        { "far outside the range", "value=\"1e300\"", 4000.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Reset before each row, so that a default or clamped result cannot be left over from the
        // row before.
        setParameter (ParameterIDs::release, 900.0f);
        apply (blobWithText (paramsXml (row.releaseAttributes)));
        EXPECT_FLOAT_EQ (rawValue (ParameterIDs::release), row.expectedRelease);
        // The paramsXml text always sets Headroom to -9, so this shows the rest of the blob was
        // applied.
        EXPECT_FLOAT_EQ (rawValue (ParameterIDs::headroom), -9.0f);
        EXPECT_EQ (rawValue (ParameterIDs::mode), 0.0f); // no child: kept
        EXPECT_TRUE (std::isfinite (rawValue (ParameterIDs::release)));
    }

    // A NaN must not switch the bypass on; unknown ids, children and attributes go.
    apply (blobWithText (paramsXml ("value=\"20\"",
                                    "<PARAM id=\"BypassSwitch\" value=\"nan\"/>"
                                    "<PARAM id=\"NoSuchParameter\" value=\"1\"/>"
                                    "<PARAM id=\"Release\" value=\"30\"/>"
                                    "<JUNK id=\"Release\" value=\"40\"><deeper/></JUNK>")
                             .replace ("<Tolvane ", "<Tolvane Stray=\"1\" PRESET_VERSION_ID=\"1.1\" ")));
    // Bypass keeps the 0 from SetUp even though its child held "nan".
    EXPECT_EQ (rawValue (ParameterIDs::bypassSwitch), 0.0f);
    EXPECT_EQ (rawValue (ParameterIDs::release), 20.0f); // the first child for an ID counts
    // The extra children are all dropped, and the tree still holds exactly 12 children.
    EXPECT_EQ (state().state.getNumChildren(), 12);
    EXPECT_FALSE (state().state.getChildWithProperty ("id", "NoSuchParameter").isValid());
    EXPECT_FALSE (state().state.hasProperty ("Stray"));
    EXPECT_EQ (state().state.getProperty ("PRESET_VERSION_ID").toString(), "1.1");
    // "Ceiling;" from paramsXml splits into the single item Ceiling.
    EXPECT_EQ (core().presetManager->uiBypassed, juce::StringArray ({ "Ceiling" }));
    EXPECT_TRUE (core().stateRestored.load());
}

TEST_F (StateBlobTest, APresetPathWithControlCharactersComesBack)
{
    // JUCE writes these as character references that XML forbids.
    const auto folder = presetRootFolder().getChildFile ("Odd" + juce::String::charToString (1) + "Folder" + juce::String::charToString (0xffff));
    const auto file = folder.getChildFile ("Bell" + juce::String::charToString (7) + ".brn");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<Tolvane/>"));
    core().presetManager->setLastPresetPath (file);
    ASSERT_EQ (core().presetManager->getCurrentPresetPath(), file);

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    VoduveroDAVE11AudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_TRUE (restored.getCore()->stateRestored.load());
    EXPECT_EQ (restored.getCore()->presetManager->getCurrentPresetPath(), file);
    // The folder is removed so it cannot affect other tests that use the preset root.
    folder.deleteRecursively();
}

TEST_F (StateBlobTest, APresetInAFolderThatALinkAlsoLeadsToComesBackUnderItsSavedPath)
{
    // The link sorts before the folder it leads to.
    const auto folder = presetRootFolder().getChildFile ("Linked Target");
    const auto link = presetRootFolder().getChildFile ("A Link");
    const auto file = folder.getChildFile ("Saved.brn");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<Tolvane/>"));
    // The link points to the folder, so both paths below name the same file on disk.
    ASSERT_TRUE (folder.createSymbolicLink (link, true));

    for (const auto& saved : { file, link.getChildFile ("Saved.brn") })
    {
        SCOPED_TRACE (saved.getFullPathName());
        ASSERT_TRUE (core().presetManager->loadPreset (saved));

        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        VoduveroDAVE11AudioProcessor restored;
        restored.setStateInformation (blob.getData(), (int) blob.getSize());

        // The restored path is the one that was saved, through the link or not, and not the other
        // name for the same file.
        EXPECT_EQ (restored.getCore()->presetManager->getCurrentPresetPath(), saved);
    }

    link.deleteFile();
    folder.deleteRecursively();
}

TEST_F (StateBlobTest, BlobsFullOfUnknownAttributeNamesLoadOneAfterAnother)
{
    // A host hands every project's blob to the same process: with JUCE's own
    // reader each blob interned its names in the process-wide pool, and each
    // new one took longer than the one before.
    for (int document = 0; document < 100; ++document)
    {
        SCOPED_TRACE (document);
        // Other names than the preset files': the tests may share one process.
        const auto blob = blobWithText (testing_support::xmlWithManyAttributeNames (100 + document, 90000, juce::String (100 + document)));
        core().stateRestored = false;

        {
            // The load has 20 seconds to finish, which turns a slowdown from one blob to the next
            // into a failure rather than a hang.
            const testing_support::Watchdog watchdog (std::chrono::seconds (20), "state blob " + std::to_string (document) + " of many attribute names");
            apply (blob);
        }

        ASSERT_TRUE (core().stateRestored.load());
        EXPECT_NEAR (rawValue (ParameterIDs::release), 100.0f + (float) document, 0.001f);
        // After loading, the root tree holds a single property, however many attributes the blob
        // carried.
        EXPECT_EQ (state().state.getNumProperties(), 1);
    }
}

TEST_F (StateBlobTest, PresetPathFromTheBlobOnlyNamesPresetFiles)
{
    // A relative path, a path outside the preset folder, and a path with parent steps. None of
    // these may become the current preset.
    const juce::String paths[] = { "relative/path.brn", "/etc/passwd", "../../x.brn" };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        apply (blobWithText (paramsXml ("value=\"20\"").replace ("presetLastPathProperty=\"\"",
                                                                 "presetLastPathProperty=\"" + path + "\"")));
        // A default File means no preset path is set.
        EXPECT_EQ (core().presetManager->getCurrentPresetPath(), juce::File());
    }
}

TEST (StateBlobNumbers, OnlyWholeFiniteNumbersPass)
{
    EXPECT_EQ (StateBlob::parseFiniteNumber ("-0.5"), -0.5);
    EXPECT_EQ (StateBlob::parseFiniteNumber ("1e3"), 1000.0);
    // Blanks around the number are accepted, tabs included.
    EXPECT_EQ (StateBlob::parseFiniteNumber ("\t7 "), 7.0);

    // Rejected are: empty or blank text, a comma as the decimal mark, two points, text that names
    // a non-finite value, a value that overflows a double like 1e400, and signs without digits.
    for (const char* text : { "", " ", "abc", "1,5", "1.5.2", "nan", "inf", "1e400", "--1", "+" })
        EXPECT_FALSE (StateBlob::parseFiniteNumber (text).has_value()) << text;
}
