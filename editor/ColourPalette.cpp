/*
 * Holds the editor's colours as mutable globals and a table of five palettes; setPalette copies
 * one table entry into them, keeping the meter green when the entry leaves it empty.
 */
#include "ColourPalette.h"

#include <array>
#include <optional>

namespace Palette
{
    juce::Colour backgroundColour { 0xff292d2f };
    juce::Colour panelColour { 0xff333739 };
    juce::Colour accentColour { 0xfffc373f };
    juce::Colour accentColourCopy { 0xfffc373f };
    juce::Colour textColour { 0xfff5f5f5 };
    juce::Colour secondaryTextColour { 0xffd3d3d3 };
    juce::Colour meterGreenColour { 0xff008000 };
    juce::Colour sliderScaleColour { 0x00000000 };

    namespace
    {
        struct Entry
        {
            juce::uint32 background, panel, accent, text, secondaryText;
            std::optional<juce::uint32> meterGreen; // empty: keep the current value
        };

        // Columns follow Entry's field order: background, panel, accent, text, secondary text,
        // meter green.
        const std::array<Entry, 5> palettes { {
            { 0xff292d2f, 0xff333739, 0xfffc373f, 0xfff5f5f5, 0xff808080, 0xff008000 },
            { 0xff333739, 0xff292d2f, 0xff52aaff, 0xfff5f5f5, 0xffd3d3d3, 0xffd3d3d3 },
            { 0xff2d282b, 0xff252023, 0xff986826, 0xfff5f5f5, 0xff808080, std::nullopt },
            { 0xff232123, 0xff2b292b, 0xffbc552a, 0xfff5f5f5, 0xff808080, std::nullopt },
            { 0xff000000, 0xff141414, 0xff7a7a70, 0xff666666, 0xff808080, 0xff3c3c3c },
        } };
    } // namespace

    void setPalette (int index)
    {
        // Negative or too-large indices return before any global is touched, so no partial palette
        // is applied.
        if (index < 0 || index >= (int) palettes.size())
            return;

        const auto& p = palettes[(size_t) index];
        backgroundColour = juce::Colour (p.background);
        panelColour = juce::Colour (p.panel);
        accentColour = juce::Colour (p.accent);
        // Assigned after accentColour so the two stay equal.
        accentColourCopy = accentColour;
        textColour = juce::Colour (p.text);
        secondaryTextColour = juce::Colour (p.secondaryText);

        if (p.meterGreen.has_value())
            meterGreenColour = juce::Colour (*p.meterGreen);
    }
} // namespace Palette
