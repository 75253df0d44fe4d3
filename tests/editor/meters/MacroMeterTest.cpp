/*
 * Tests MacroMeter, which keeps a seven-value moving average for its main bar, shows the latest
 * value on a thin instant bar and as text. Tests push levels and read the average, compare it with
 * an exactly summed window after a million pushes, check that non-finite levels enter as -100, and
 * check the side-dependent layout at 40 by 215.
 */
#include "editor/meters/MacroMeter.h"
#include "../EditorTestSupport.h"

#include <array>
#include <limits>

TEST (MacroMeter, MainBarShowsTheAverageOfTheLastSevenLevels)
{
    MacroMeter meter (MacroMeter::left);

    EXPECT_EQ (meter.getAverage(), -36.0f) << "the window starts full of -36 dB";

    meter.pushValue (-12.0f);
    EXPECT_NEAR (meter.getAverage(), -32.571f, 1.0e-3f) << "(-12 + 6 x -36) / 7";
    EXPECT_EQ (meter.mainMeter.getValue(), meter.getAverage());
    EXPECT_EQ (meter.instantMeter.getValue(), -12.0f);
    EXPECT_EQ (meter.textMeter.getText(), "-12.00");

    // Six more pushes fill the whole window; the average stays below -12 until the last starting
    // -36 has gone.
    for (int i = 1; i < 7; ++i)
    {
        EXPECT_LT (meter.getAverage(), -12.0f) << "still rising after " << i << " pushes";
        meter.pushValue (-12.0f);
    }

    EXPECT_FLOAT_EQ (meter.getAverage(), -12.0f);
    EXPECT_FLOAT_EQ (meter.mainMeter.getValue(), -12.0f);

    meter.pushValue (-5.0f);
    EXPECT_NEAR (meter.getAverage(), (-5.0f - 6 * 12.0f) / 7.0f, 1.0e-4f) << "the eighth push replaces the oldest";
    EXPECT_EQ (meter.instantMeter.getValue(), -5.0f);
}

TEST (MacroMeter, AverageDoesNotDriftOverALongSession)
{
    // Silence alternating with a level that changes on every push, about
    // 4.4 hours of pushes at the main panel's 16 ms tick. A running sum kept by
    // subtracting and adding drifts about 1e-3 dB over this; a steady pattern
    // would not show it, as its rounding errors repeat and cancel.
    MacroMeter meter (MacroMeter::right);
    // A fixed seed gives the same sequence on every run.
    juce::Random random (12);
    // Mirrors the meter's window: slot i % 7 keeps the latest of every seventh push, so after the
    // loop it holds the last seven values.
    std::array<float, 7> lastSeven {};

    for (int i = 0; i < 1000000; ++i)
    {
        const auto x = (i % 2) == 0 ? -100.0f : -36.0f * random.nextFloat();
        lastSeven[(size_t) (i % 7)] = x;
        meter.pushValue (x);
    }

    // Summed in double from the stored values, as the reference for the meter's float average.
    double exact = 0.0;

    for (auto x : lastSeven)
        exact += x;

    EXPECT_NEAR (meter.getAverage(), exact / 7.0, 1.0e-4);
}

TEST (MacroMeter, NonFiniteLevelsEnterAsSilence)
{
    for (auto x : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (x);
        MacroMeter meter (MacroMeter::left);
        meter.pushValue (x);

        EXPECT_EQ (meter.instantMeter.getValue(), -100.0f);
        // The -100 enters the window too, next to six of the starting -36 values.
        EXPECT_NEAR (meter.getAverage(), (-100.0f - 6 * 36.0f) / 7.0f, 1.0e-4f);
        EXPECT_EQ (meter.textMeter.getText(), "-100.00");
    }
}

TEST (MacroMeter, LayoutPutsTheThinBarTowardsTheWidgetCentre)
{
    struct Row
    {
        int side;
        juce::Rectangle<int> main, instant;
    };

    // At 40 wide the main bar is 33, the thin bar 5 and the gap 2 (33 + 2 + 5 = 40): a left meter
    // puts the thin bar at x 35, a right one at x 0 with the main bar at 7. The bars start at y
    // 22, under the 20-high text.
    const Row rows[] = {
        { MacroMeter::left, { 0, 22, 33, 193 }, { 35, 22, 5, 193 } },
        { MacroMeter::right, { 7, 22, 33, 193 }, { 0, 22, 5, 193 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.side);
        MacroMeter meter (row.side);
        meter.setSize (40, 215);

        EXPECT_EQ (meter.mainMeter.getBounds(), row.main);
        EXPECT_EQ (meter.instantMeter.getBounds(), row.instant);
        EXPECT_EQ (meter.textMeter.getBounds(), juce::Rectangle<int> (0, 0, 40, 20));
    }
}
