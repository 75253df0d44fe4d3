#pragma once

#include <juce_core/juce_core.h>

namespace testing_support
{
    /** The name of attribute `index` in document `document`: two letters for the
        document, three for the index. Both count down as the arguments count
        up, so every name sorts before all the names made earlier: added one
        by one to a sorted pool, each goes in at the front. */
    inline juce::String manyNamesAttributeName (int document, int index)
    {
        static constexpr const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        constexpr int base = 52;

        const auto digits = [] (int value, int count)
        {
            char text[8] = {};

            for (int i = count; --i >= 0; value /= base)
                text[i] = letters[value % base];

            return juce::String (text);
        };

        return digits (base * base - 1 - document, 2) + digits (base * base * base - 1 - index, 3);
    }

    /** Our root holding `count` distinct attribute names nobody writes (about
        9 bytes each: 90,000 of them make some 830 KB, under the 1 MiB cap),
        then the version and one Release value; one line, as in a state blob. */
    inline juce::String xmlWithManyAttributeNames (int document, int count, const juce::String& release)
    {
        juce::MemoryOutputStream text ((size_t) count * 10 + 200);
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tolvane";

        for (int i = 0; i < count; ++i)
            text << " " << manyNamesAttributeName (document, i) << "=\"\"";

        text << " PRESET_VERSION_ID=\"1.1\"><PARAM id=\"Release\" value=\"" << release << "\"/></Tolvane>";
        return text.toUTF8();
    }
} // namespace testing_support
