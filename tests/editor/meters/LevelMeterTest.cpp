#include "editor/meters/LevelMeter.h"
#include "../EditorTestSupport.h"

#include <limits>

using namespace editor_testing;

namespace
{
    const auto black = juce::Colour (0xff000000);
    const auto green = juce::Colour (0xff00ff00);
    const auto red = juce::Colour (0xffff0000);
    const auto unlit = over (black, green.withAlpha ((juce::uint8) 0x33));

    // 260 high: segments 20 pixels apart (19 drawn), segment 0 at the bottom.
    constexpr int width = 60;
    constexpr int height = 260;

    juce::Colour segmentColour (const juce::Image& image, int column, int segment)
    {
        const auto x = column == 0 ? width / 2 - 12 + 5 : width / 2 + 2 + 5;
        const auto pitch = 20.0f + 1.0f / 12.0f;
        const auto y = 10.0f + (float) (11 - segment) * pitch + 9.0f;
        return image.getPixelAt (x, (int) y);
    }

    // Test windows are not opened (no window manager under Xvfb): ticks say
    // themselves whether the meter is showing.
    struct ShownMeter
    {
        ShownMeter()
        {
            meter.setSize (width, height);
            meter.stopTimer();
        }

        juce::Image snapshot() { return Backdrop (meter, black).snapshot(); }

        LevelMeter meter;
    };

    constexpr bool showing = true;
} // namespace

TEST (LevelMeter, LightsTheSquareRootOfTheLevelInTwelveSegments)
{
    PaletteGuard guard;
    Palette::meterGreenColour = green;

    struct Row
    {
        float left, right;
        int litLeft, litRight;
    };

    const Row rows[] = {
        { 1.0f, 0.25f, 12, 6 }, // sqrt (0.25) x 12 = 6
        { 0.0f, 0.5f, 0, 8 },   // 8.49 rounds to 8
        { 0.6f, 2.0f, 9, 12 },  // 9.30; above full scale stays at 12
        { -1.0f, std::numeric_limits<float>::quiet_NaN(), 0, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.left) + " / " + juce::String (row.right));
        ShownMeter shown;

        shown.meter.setLevels (row.left, row.right);
        shown.meter.tick (showing);
        EXPECT_EQ (shown.meter.getLitSegments (0), row.litLeft);
        EXPECT_EQ (shown.meter.getLitSegments (1), row.litRight);

        const auto image = shown.snapshot();
        const int lit[] = { row.litLeft, row.litRight };

        for (int column = 0; column < 2; ++column)
            for (int segment = 0; segment < 12; ++segment)
            {
                const auto expected = segment >= lit[column] ? unlit : (segment >= 10 ? red : green);
                EXPECT_TRUE (coloursNear (segmentColour (image, column, segment), expected))
                    << "column " << column << ", segment " << segment;
            }
    }
}

TEST (LevelMeter, IgnoresTinyChangesAndShowsSilenceWhenNotShowing)
{
    ShownMeter shown;
    auto& meter = shown.meter;

    // 6.47 segments, just under the step to 7 at 0.2934.
    meter.setLevels (0.291f, 0.291f);
    meter.tick (showing);
    // Both would light 7; a change of 0.0035 is too small to take, one of 0.006 is not.
    meter.setLevels (0.2945f, 0.297f);
    meter.tick (showing);
    EXPECT_EQ (meter.getLitSegments (0), 6);
    EXPECT_EQ (meter.getLitSegments (1), 7);

    meter.timerCallback(); // the real tick: a meter without a window is not showing
    EXPECT_EQ (meter.getLitSegments (0), 0);
    EXPECT_EQ (meter.getLitSegments (1), 0);
}
