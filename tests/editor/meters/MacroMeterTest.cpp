#include "editor/meters/MacroMeter.h"
#include "../EditorTestSupport.h"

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
    MacroMeter meter (MacroMeter::right);
    // Neither level is exact in binary, so every sum rounds.
    const float a = -0.7f, b = -35.3f;
    constexpr int pushes = 1000000;

    for (int i = 0; i < pushes; ++i)
        meter.pushValue ((i % 2) == 0 ? a : b);

    // The last seven pushes: four of b (odd indices) and three of a.
    const auto exact = (3.0 * a + 4.0 * b) / 7.0;
    EXPECT_NEAR (meter.getAverage(), exact, 1.0e-5);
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
