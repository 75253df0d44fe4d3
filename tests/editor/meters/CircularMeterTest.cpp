#include "editor/meters/CircularMeter.h"
#include "../EditorTestSupport.h"
#include "../RepaintRecorder.h"

#include <limits>

using namespace editor_testing;

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST (CircularMeter, SetValueClampsToPlusMinus36AndReadsBrokenInputAsZero)
{
    const std::pair<float, float> rows[] = {
        { 0.0f, 0.0f }, { -12.3f, -12.3f }, { 20.7f, 20.7f }, { -36.0f, -36.0f }, { 36.0f, 36.0f },
        { -50.0f, -36.0f }, { 40.0f, 36.0f }, { -999.0f, -36.0f }, { notANumber, 0.0f }, { infinity, 0.0f }, { -infinity, 0.0f },
    };

    for (const auto& [input, stored] : rows)
    {
        SCOPED_TRACE (input);
        CircularMeter meter;
        meter.setValue (-7.0f);
        meter.setValue (input);
        EXPECT_EQ (meter.getValue(), stored);
    }
}

TEST (CircularMeter, RepaintsOnlyWhenTheValueShownChanges)
{
    CircularMeter meter;
    meter.setSize (150, 150);
    meter.setVisible (true);
    auto& recorder = RepaintRecorder::attachTo (meter);

    // The ring is drawn at sub-pixel sizes, so any change of the shown value counts.
    const std::pair<float, bool> steps[] = {
        { -6.0f, true }, { -6.0f, false }, { -6.01f, true }, { -50.0f, true }, { -60.0f, false },
        { notANumber, true }, { infinity, false }, { 0.0f, false },
    };

    for (const auto& [value, repaints] : steps)
    {
        SCOPED_TRACE (value);
        recorder.clear();
        meter.setValue (value);
        EXPECT_EQ (recorder.getCount() > 0, repaints);
    }
}

TEST (CircularMeter, LeavesItsCornersToTheParentSoIsNotOpaque)
{
    // Claiming opaqueness would leave the panel's background unpainted around the rings.
    CircularMeter meter;
    meter.setSize (150, 150);
    EXPECT_GT (uncoveredPixels (meter), 0);
    EXPECT_FALSE (meter.isOpaque());
}

TEST (CircularMeter, TextHasOneDecimalAndKeepsTheSignOfTinyReductions)
{
    const std::pair<float, const char*> rows[] = {
        { 0.0f, "0.0 dB" }, { -36.0f, "-36.0 dB" }, { 36.0f, "36.0 dB" }, { -0.04f, "-0.0 dB" },
        { -6.02f, "-6.0 dB" }, { 12.34f, "12.3 dB" }, { -50.0f, "-36.0 dB" }, { notANumber, "0.0 dB" },
    };

    for (const auto& [value, text] : rows)
    {
        SCOPED_TRACE (value);
        CircularMeter meter;
        meter.setValue (value);
        EXPECT_EQ (meter.getText(), juce::String (text));
    }
}

TEST (CircularMeter, GainRingGrowsWithMakeUpAndShrinksUnderReduction)
{
    // A 150 x 150 meter painted at 2x, read down its centre column: the 0 dB
    // ring covers 2x rows 77-78; the gain ring's stroke lies around
    // 2 * (142 * k / 2 + 4) with k = (value / -36 + 1) / 2.
    PaletteGuard guard;
    const auto black = juce::Colour (0xff000000);
    Palette::textColour = juce::Colour (0xffffffff);
    Palette::accentColourCopy = juce::Colour (0xff00ff00);
    Palette::accentColour = juce::Colour (0xffff0000);

    struct Row
    {
        float value;
        int gainRingRow; // -1: no gain ring in the column at all
        int emptyRow;
        bool referenceVisible;
    };

    const Row rows[] = {
        { 36.0f, 8, 3, true },  // fills the drawing area: top stroke at 6-10
        { 0.0f, 79, 84, false }, // lies on the reference ring, half a pixel lower
        { -6.0f, 90, 84, true }, // diameter 59.2: top stroke at 88.8-92.8
        { -36.0f, -1, 84, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        CircularMeter meter;
        meter.setSize (150, 150);
        meter.setValue (row.value);
        Backdrop host (meter, black);
        const auto image = host.snapshot (2.0f);
        const auto at = [&] (int y) { return image.getPixelAt (150, y); };

        if (row.gainRingRow >= 0)
            EXPECT_TRUE (coloursNear (at (row.gainRingRow), Palette::accentColourCopy)) << "gain ring";
        else
            for (int y = 0; y < 125; ++y)
                ASSERT_LT ((int) at (y).getGreen() - (int) at (y).getRed(), 64) << "no gain ring expected, row " << y;

        EXPECT_TRUE (coloursNear (at (row.emptyRow), black)) << "inside the rings";

        if (row.referenceVisible)
            EXPECT_TRUE (coloursNear (at (78), Palette::textColour)) << "0 dB ring";
    }
}
