#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace testing_support
{
    /** Our root holding `count` distinct attribute names that nobody writes
        (9 bytes each: 90,000 of them make some 830 KB, under the 1 MiB cap),
        then the version and one Release value; one line, as in a state blob.

        Each name is two letters for the document and three for its index,
        both counting down as the arguments count up: every name sorts before
        all the names made before it, so that a sorted pool that takes them
        one by one has to put each in at its front. */
    inline juce::String xmlWithManyAttributeNames (int document, int count, const juce::String& release)
    {
        static constexpr const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        constexpr int base = 52;

        std::string text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tolvane");
        text.reserve ((size_t) count * 9 + 200);
        const auto prefix = base * base - 1 - document;

        for (int i = 0; i < count; ++i)
        {
            const auto index = base * base * base - 1 - i;
            const char name[] = { ' ', letters[prefix / base % base], letters[prefix % base], letters[index / base / base % base],
                                  letters[index / base % base], letters[index % base], '=', '"', '"' };
            text.append (name, sizeof (name));
        }

        text += " PRESET_VERSION_ID=\"1.1\"><PARAM id=\"Release\" value=\"" + release.toStdString() + "\"/></Tolvane>";
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }
} // namespace testing_support
