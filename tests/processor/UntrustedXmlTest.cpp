// The reader that state blobs and preset files share: what it keeps of a text,
// what it refuses, and what it leaves out of JUCE's process-wide name pool.

#include "processor/UntrustedXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        return UntrustedXml::parse (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    /** Tag and attributes, then each child the same way, indented. */
    juce::String outline (const juce::XmlElement& element, const juce::String& indent = {})
    {
        auto text = indent + element.getTagName();

        for (int i = 0; i < element.getNumAttributes(); ++i)
            text << " " << element.getAttributeName (i) << "=" << element.getAttributeValue (i);

        text << "\n";

        for (auto* child : element.getChildIterator())
            text << outline (*child, indent + "  ");

        return text;
    }
} // namespace

TEST (UntrustedXml, ReadsExactlyTheBytesItIsGivenWhateverTheCharacters)
{
    // Each text is followed in memory by the bytes that would complete it, so
    // a reader that counts characters instead of bytes goes on into them.
    struct Row
    {
        const char* name;
        std::string value, end, beyond;
        bool parses;
    };

    const Row rows[] = {
        { "ASCII, whole", "x", "\"/>", "", true },
        { "multibyte, whole", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"/>", "<more/>", true },
        { "multibyte, cut before its end", "\xc3\xa9\xe2\x82\xac", "\"/", ">", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto text = "<Tolvane UI_BYPASSED=\"" + row.value + row.end;
        const auto memory = text + row.beyond;
        const auto xml = UntrustedXml::parse (memory.data(), (int) text.size());
        ASSERT_EQ (xml != nullptr, row.parses);

        if (row.parses)
        {
            EXPECT_TRUE (xml->hasTagName ("Tolvane"));
            EXPECT_EQ (xml->getStringAttribute ("UI_BYPASSED").toStdString(), row.value);
        }
    }
}

TEST (UntrustedXml, KeepsTheRootAndItsParamChildrenWithTheNamesOurStateWrites)
{
    struct Row
    {
        const char* name;
        juce::String text, expected;
    };

    const Row rows[] = {
        { "what our state writes",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tolvane PRESET_VERSION_ID=\"1.1\" presetLastPathProperty=\"/p.brn\" UI_BYPASSED=\"Ceiling;\">"
          "<PARAM id=\"Headroom\" value=\"-0.5\"/><PARAM id=\"Clip (Atk)\" value=\"0.0\"/></Tolvane>",
          "Tolvane PRESET_VERSION_ID=1.1 presetLastPathProperty=/p.brn UI_BYPASSED=Ceiling;\n"
          "  PARAM id=Headroom value=-0.5\n"
          "  PARAM id=Clip (Atk) value=0.0\n" },
        { "everything else left out",
          "<Tolvane Stray=\"1\" UI_BYPASSED=\"x;\" id=\"2\"> text <PARAM value=\"3\" Other=\"4\" id=\"Drive\"><PARAM id=\"Color\" value=\"5\"/>more</PARAM>"
          "<Junk id=\"Mode\" value=\"0\"><PARAM id=\"Mode\" value=\"0\"/></Junk><param id=\"Type\" value=\"1\"/><PARAM/></Tolvane>",
          "Tolvane UI_BYPASSED=x;\n"
          "  PARAM value=3 id=Drive\n"
          "  PARAM\n" },
        // The preset loader names a foreign root in its message.
        { "a foreign root keeps its tag", "<x:Other PRESET_VERSION_ID=\"9\" a=\"1\"><PARAM id=\"Drive\" value=\"1\"/></x:Other>",
          "x:Other PRESET_VERSION_ID=9\n  PARAM id=Drive value=1\n" },
        { "entities and character references",
          "<Tolvane UI_BYPASSED=\"&lt;&amp;&gt;&quot;&apos;&#233;&#x1F600;\"/>",
          juce::String::fromUTF8 ("Tolvane UI_BYPASSED=<&>\"'\xc3\xa9\xf0\x9f\x98\x80\n") },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto xml = parse (row.text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (outline (*xml), row.expected);
    }
}

TEST (UntrustedXml, ReadsBackEveryValueJucesWriterEscapes)
{
    // JUCE writes every character outside printable ASCII as a character
    // reference, control characters and non-characters too, although XML
    // forbids references to those. A preset path with a control character in
    // a folder name goes into the state blob like that.
    juce::String everything ("plain & \"quoted\" <tag> 'x' \\ ");

    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        everything += juce::String::charToString (c);

    for (const juce::juce_wchar c : { 0x7f, 0xe9, 0x20ac, 0xd800, 0xdfff, 0xfffe, 0xffff, 0x1f600, 0xf0000, 0x100000, 0x10fffd, 0x10ffff })
        everything += juce::String::charToString (c);

    juce::XmlElement written ("Tolvane");
    written.setAttribute ("PRESET_VERSION_ID", "1.1" + everything);
    written.setAttribute ("presetLastPathProperty", "/home/" + everything + "/a.brn");
    written.setAttribute ("UI_BYPASSED", everything + ";");
    auto* param = written.createNewChildElement ("PARAM");
    param->setAttribute ("id", everything);
    param->setAttribute ("value", 0.25);

    const auto formats = { juce::XmlElement::TextFormat().singleLine(), juce::XmlElement::TextFormat() };

    for (const auto& format : formats)
    {
        const auto text = written.toString (format);
        SCOPED_TRACE (text.toStdString());
        const auto xml = parse (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->isEquivalentTo (&written, false));
        EXPECT_EQ (xml->getStringAttribute ("UI_BYPASSED"), everything + ";");
    }

    // The marks that carry those characters through the parser are never read
    // as such when they are the file's own characters, written as themselves
    // or as references.
    const auto c = [] (juce::juce_wchar character) { return juce::String::charToString (character); };
    const auto own = c (0x100000) + c (0xf0001);

    struct Row
    {
        const char* name;
        juce::String written, expected;
    };

    const Row rows[] = {
        { "marks as characters and as references", own + "&#x100000;&#xF0001;&#1;", own + own + c (1) },
        { "the first mark as a character only", c (0x100000) + "&#1;", c (0x100000) + c (1) },
        { "the first marks as characters after the reference", "&#1;" + c (0x100001) + c (0x100000) + c (0xf0001),
          c (1) + c (0x100001) + c (0x100000) + c (0xf0001) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto xml = parse ("<Tolvane UI_BYPASSED=\"" + row.written + "\"/>");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("UI_BYPASSED"), row.expected);
    }
}

TEST (UntrustedXml, RefusesMarkupOurTextsNeverHold)
{
    const auto withTags = [] (int count) { return "<Tolvane>" + juce::String::repeatedString ("<PARAM/>", count - 2) + "</Tolvane>"; };
    ASSERT_NE (parse (withTags (UntrustedXml::maxTagOpenings)), nullptr);

    const struct
    {
        const char* name;
        juce::String text;
    } rows[] = {
        { "one tag too many", withTags (UntrustedXml::maxTagOpenings + 1) },
        { "DOCTYPE", "<!DOCTYPE Tolvane><Tolvane/>" },
        { "DOCTYPE with an internal subset", "<!DOCTYPE Tolvane [<!ATTLIST Tolvane UI_BYPASSED CDATA \"x;\">]><Tolvane/>" },
        { "external entity", "<!DOCTYPE Tolvane [<!ENTITY e SYSTEM \"/etc/passwd\">]><Tolvane UI_BYPASSED=\"&e;\"/>" },
        { "undeclared entity", "<Tolvane UI_BYPASSED=\"&e;\"/>" },
        { "processing instruction", "<Tolvane><?x y?></Tolvane>" },
        { "processing instruction after the root", "<Tolvane/><?x y?>" },
        { "comment", "<Tolvane><!-- x --></Tolvane>" },
        { "comment before the root", "<!-- x --><Tolvane/>" },
        { "CDATA", "<Tolvane><![CDATA[x]]></Tolvane>" },
        { "second root", "<Tolvane/><Tolvane/>" },
        { "attribute given twice", "<Tolvane UI_BYPASSED=\"a\" UI_BYPASSED=\"b\"/>" },
        { "reference to character 0", "<Tolvane UI_BYPASSED=\"&#0;\"/>" },
        { "reference past Unicode", "<Tolvane UI_BYPASSED=\"&#x110000;\"/>" },
        { "only a declaration", "<?xml version=\"1.0\"?>" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (parse (row.text), nullptr);
    }
}

TEST (UntrustedXml, NamesItLeavesOutNeverReachJucesStringPool)
{
    // JUCE interns every tag and attribute name in one sorted pool for the life
    // of the process, and a text can hold tens of thousands of names. Names
    // unique to this run, so that none can be in the pool already.
    const auto uniqueName = [] { return "n" + juce::Uuid().toString(); };
    const juce::String rootAttribute = uniqueName(), paramAttribute = uniqueName(), element = uniqueName(), nestedAttribute = uniqueName();

    const auto xml = parse ("<Tolvane " + rootAttribute + "=\"1\" UI_BYPASSED=\"x;\"><PARAM id=\"Release\" " + paramAttribute + "=\"2\" value=\"3\"/>"
                            "<" + element + " " + nestedAttribute + "=\"4\"><PARAM id=\"Drive\" value=\"5\"/></" + element + "></Tolvane>");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 1);

    // Held while the pool is asked, so that nothing the parse put there can
    // have been collected: a name the pool lacks is added as the very string
    // asked with, one it holds comes back as the pool's own copy.
    for (const auto& name : { rootAttribute, paramAttribute, element, nestedAttribute })
    {
        const auto pooled = juce::StringPool::getGlobalPool().getPooledString (name);
        EXPECT_EQ (pooled.getCharPointer().getAddress(), name.getCharPointer().getAddress()) << name;
    }
}
