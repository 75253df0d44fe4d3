/*
 * Checks how Palette::setPalette writes the eight global colours: their values before any call,
 * the set written by each index from 0 to 4, and the meter green that indices 2 and 3 keep from
 * whatever was applied before. It also checks that out-of-range indices change nothing and that
 * the accent copy always ends up equal to the accent. Each test or row holds a PaletteGuard, so
 * the globals are restored afterwards and the order in which tests run cannot matter.
 */
#include "EditorTestSupport.h"

#include "editor/ColourPalette.h"

using editor_testing::PaletteGuard;

namespace
{
    // A snapshot of the globals as ARGB integers, so comparisons are exact and failures print
    // numbers.
    struct Globals
    {
        juce::uint32 background, panel, accent, accentCopy, text, secondaryText, meterGreen, sliderScale;
    };

    Globals readGlobals()
    {
        return { Palette::backgroundColour.getARGB(), Palette::panelColour.getARGB(),
                 Palette::accentColour.getARGB(), Palette::accentColourCopy.getARGB(),
                 Palette::textColour.getARGB(), Palette::secondaryTextColour.getARGB(),
                 Palette::meterGreenColour.getARGB(), Palette::sliderScaleColour.getARGB() };
    }

    void expectGlobals (const Globals& expected)
    {
        const auto actual = readGlobals();
        EXPECT_EQ (actual.background, expected.background) << "backgroundColour";
        EXPECT_EQ (actual.panel, expected.panel) << "panelColour";
        EXPECT_EQ (actual.accent, expected.accent) << "accentColour";
        EXPECT_EQ (actual.accentCopy, expected.accentCopy) << "accentColourCopy";
        EXPECT_EQ (actual.text, expected.text) << "textColour";
        EXPECT_EQ (actual.secondaryText, expected.secondaryText) << "secondaryTextColour";
        EXPECT_EQ (actual.meterGreen, expected.meterGreen) << "meterGreenColour";
        EXPECT_EQ (actual.sliderScale, expected.sliderScale) << "sliderScaleColour";
    }

    const Globals startValues { 0xff292d2f, 0xff333739, 0xfffc373f, 0xfffc373f,
                                0xfff5f5f5, 0xffd3d3d3, 0xff008000, 0x00000000 };
} // namespace

TEST (ColourPalette, StartValuesBeforeAnyPaletteIsApplied)
{
    expectGlobals (startValues);
}

// Applied to the start values: palettes 2 and 3 leave the meter green as it was.
TEST (ColourPalette, EachIndexSetsAllGlobalsFromTheStart)
{
    // Row i holds the globals after palette i is applied to the start values.
    const Globals rows[] = {
        { 0xff292d2f, 0xff333739, 0xfffc373f, 0xfffc373f, 0xfff5f5f5, 0xff808080, 0xff008000, 0 },
        { 0xff333739, 0xff292d2f, 0xff52aaff, 0xff52aaff, 0xfff5f5f5, 0xffd3d3d3, 0xffd3d3d3, 0 },
        { 0xff2d282b, 0xff252023, 0xff986826, 0xff986826, 0xfff5f5f5, 0xff808080, 0xff008000, 0 },
        { 0xff232123, 0xff2b292b, 0xffbc552a, 0xffbc552a, 0xfff5f5f5, 0xff808080, 0xff008000, 0 },
        { 0xff000000, 0xff141414, 0xff7a7a70, 0xff7a7a70, 0xff666666, 0xff808080, 0xff3c3c3c, 0 },
    };

    for (int index = 0; index < 5; ++index)
    {
        SCOPED_TRACE ("palette " + std::to_string (index));
        // A guard in each iteration means every index starts again from the start values.
        PaletteGuard guard;
        Palette::setPalette (index);
        expectGlobals (rows[index]);
    }
}

TEST (ColourPalette, KeptMeterGreenDependsOnWhatWasAppliedBefore)
{
    struct Row
    {
        std::vector<int> sequence;
        juce::uint32 meterGreen;
    };

    // Indices 2 and 3 keep whatever meter green is in force. After 1 it is palette 1's value,
    // after 4 it is palette 4's, and a later 0 sets its own.
    const Row rows[] = {
        { { 1, 2 }, 0xffd3d3d3 },
        { { 1, 3 }, 0xffd3d3d3 },
        { { 4, 2 }, 0xff3c3c3c },
        { { 4, 3, 2 }, 0xff3c3c3c },
        { { 2 }, 0xff008000 },
        { { 1, 2, 0 }, 0xff008000 },
    };

    for (const auto& row : rows)
    {
        PaletteGuard guard;
        juce::String trace;

        for (auto index : row.sequence)
        {
            Palette::setPalette (index);
            trace << index << " ";
        }

        SCOPED_TRACE (trace.toStdString());
        EXPECT_EQ (Palette::meterGreenColour.getARGB(), row.meterGreen);
        EXPECT_EQ (Palette::accentColourCopy, Palette::accentColour);
    }
}

TEST (ColourPalette, OutOfRangeIndicesChangeNothing)
{
    for (auto start : { -1, 1, 4 })
    {
        // The int extremes are included next to small negatives and values just past the range.
        for (auto index : { 5, -1, -2, 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        {
            SCOPED_TRACE ("start " + std::to_string (start) + ", index " + std::to_string (index));
            PaletteGuard guard;
            // The reading is taken after the start palette is applied, so each out-of-range call
            // is compared with that state.
            Palette::setPalette (start); // -1: the untouched start values
            const auto before = readGlobals();

            Palette::setPalette (index);
            expectGlobals (before);
        }
    }
}

TEST (ColourPalette, AccentCopyFollowsTheAccentEvenAfterItWasChangedByHand)
{
    PaletteGuard guard;
    // The copy is made to differ by hand first, so every setPalette call must rewrite it to match
    // the accent.
    Palette::accentColourCopy = juce::Colours::green;

    for (auto index : { 3, 0, 4, 1, 2 })
    {
        Palette::setPalette (index);
        EXPECT_EQ (Palette::accentColourCopy, Palette::accentColour) << "palette " << index;
    }
}
