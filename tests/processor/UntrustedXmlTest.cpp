// The checks that state blobs and preset files share before JUCE's reader sees them.

#include "processor/UntrustedXml.h"

#include <gtest/gtest.h>

#include <string>

TEST (UntrustedXml, ReadsExactlyTheBytesItIsGivenWhateverTheCharacters)
{
    // Each text is followed in memory by the bytes that would complete it, so
    // a reader that counts characters instead of bytes goes on into them.
    struct Row
    {
        const char* name;
        std::string text, beyond;
        bool parses;
    };

    const Row rows[] = {
        { "ASCII, whole", "<Tolvane a=\"x\"/>", "", true },
        { "multibyte, whole", "<Tolvane a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"/>", "<more/>", true },
        { "multibyte, cut before its end", "<Tolvane a=\"\xc3\xa9\xe2\x82\xac\"/", ">", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto memory = row.text + row.beyond;
        const auto xml = UntrustedXml::parse (memory.data(), (int) row.text.size());
        ASSERT_EQ (xml != nullptr, row.parses);

        if (row.parses)
        {
            EXPECT_TRUE (xml->hasTagName ("Tolvane"));
            EXPECT_EQ (xml->getStringAttribute ("a").toStdString(), row.text.substr (12, row.text.size() - 15));
        }
    }
}
