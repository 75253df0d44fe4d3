/*
 * Tests Meter, a vertical bar on a -36 to 0 dB scale: green up to the level, the accent colour
 * over the part above the threshold, a track colour above the bar, and a peak line held at the
 * highest recent level. Colours come from Palette, set by useTestPalette, and pixels are probed in
 * the middle column of a 20 by 72 snapshot over a blue backdrop. The last test runs the peak's
 * timer by hand against a FakeClock, to check that only changes that move a drawn row repaint.
 */
#include "editor/meters/Meter.h"
#include "../EditorTestSupport.h"
#include "../RepaintRecorder.h"
#include "FakeClock.h"

#include <functional>
#include <limits>

using namespace editor_testing;

namespace
{
    const auto black = juce::Colour (0xff000000);
    const auto white = juce::Colour (0xffffffff);
    const auto green = juce::Colour (0xff00ff00);
    const auto red = juce::Colour (0xffff0000);

    // The expected track is white at low alpha over black, and the overshoot is red drawn partly
    // transparent over the green bar.
    const auto track = over (black, white.withAlpha ((juce::uint8) 0x1a));
    const auto overshoot = over (green, red.withAlpha ((juce::uint8) 0xe6));

    // 72 pixels high: 2 pixels per dB, so -18 dB is at y 36 and -6 dB at y 12.
    constexpr int width = 20;
    constexpr int height = 72;

    void useTestPalette()
    {
        Palette::backgroundColour = black;
        Palette::textColour = white;
        Palette::meterGreenColour = green;
        Palette::accentColour = red;
    }
} // namespace

TEST (Meter, BarOvershootAndPeakLine)
{
    PaletteGuard guard;
    useTestPalette();

    struct Probe
    {
        int y;
        juce::Colour colour;
    };

    struct Row
    {
        const char* name;
        std::vector<float> levels; // set in order; the last one is shown
        float threshold;
        std::vector<Probe> probes;
    };

    // At 2 pixels per dB from 0 dB at the top, a level of -6 reaches y 12 and a threshold of -18
    // lies at y 36, so the overshoot fills rows 12 to 36. In the last row -6 leaves the peak line
    // at y 12 while the bar falls to -24, at y 48.
    const Row rows[] = {
        { "under the threshold: green bar from -18 dB down, no accent", { -18.0f }, -6.0f,
          { { 30, track }, { 38, green }, { 70, green } } },
        { "above the threshold: accent from the level down to the threshold", { -6.0f }, -18.0f,
          { { 8, track }, { 14, overshoot }, { 34, overshoot }, { 38, green }, { 70, green } } },
        { "at the threshold: no accent", { -12.0f }, -12.0f,
          { { 20, track }, { 26, green }, { 40, green } } },
        { "above 0 dB: clipped at the top", { 3.0f }, -6.0f,
          { { 0, overshoot }, { 10, overshoot }, { 14, green }, { 70, green } } },
        { "below -36 dB: no bar", { -40.0f }, -6.0f,
          { { 30, track }, { 60, track } } },
        { "peak line held at the earlier, higher level", { -6.0f, -24.0f }, 0.0f,
          { { 8, track }, { 11, red }, { 12, red }, { 15, track }, { 50, green } } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        Meter meter;
        meter.setSize (width, height);
        // Set before setValue, since the bar is drawn against it.
        meter.threshold = row.threshold;

        for (auto level : row.levels)
            meter.setValue (level);

        // The blue backdrop shows through any pixel the meter leaves unpainted, and such a pixel
        // fails every probe.
        Backdrop host (meter, juce::Colours::blue);
        const auto image = host.snapshot();

        for (const auto& probe : row.probes)
            EXPECT_TRUE (coloursNear (image.getPixelAt (width / 2, probe.y), probe.colour)) << "at y " << probe.y;
    }
}

TEST (Meter, StartsEmptyWithThePeakOnTheBottomEdge)
{
    PaletteGuard guard;
    useTestPalette();
    Meter meter;
    meter.setSize (width, height);

    Backdrop host (meter, juce::Colours::blue);
    const auto image = host.snapshot();

    EXPECT_TRUE (coloursNear (image.getPixelAt (width / 2, 40), track));
    // -36 dB maps to y 72, so the line sits on the last row, 71.
    EXPECT_TRUE (coloursNear (image.getPixelAt (width / 2, height - 1), red)) << "peak line at -36 dB";
}

TEST (Meter, ReadsThePaletteWhenPainting)
{
    PaletteGuard guard;
    useTestPalette();
    Meter meter;
    meter.setSize (width, height);
    meter.threshold = 0.0f;
    meter.setValue (-18.0f);

    Backdrop host (meter, juce::Colours::blue);
    // The first snapshot paints with green; the palette then changes with no call on the meter, so
    // the second shows that colours are read at paint time.
    host.snapshot();
    Palette::meterGreenColour = juce::Colour (0xff0000ff);

    EXPECT_TRUE (coloursNear (host.snapshot().getPixelAt (width / 2, 50), juce::Colour (0xff0000ff)));
}

TEST (Meter, NonFiniteLevelsReadAsSilenceAndDrawNoBar)
{
    PaletteGuard guard;
    useTestPalette();

    for (auto x : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (x);
        Meter meter;
        meter.setSize (width, height);
        meter.threshold = -6.0f;
        meter.setValue (x);

        // Non-finite input reads back as -100, below the -36 bottom of the scale.
        EXPECT_EQ (meter.getValue(), -100.0f);

        Backdrop host (meter, juce::Colours::blue);
        const auto image = host.snapshot();
        EXPECT_TRUE (coloursNear (image.getPixelAt (width / 2, 5), track));
        EXPECT_TRUE (coloursNear (image.getPixelAt (width / 2, 40), track));
    }
}

TEST (Meter, RepaintsOnlyWhenWhatItDrawsMoves)
{
    // 72 pixels high: 2 pixels per dB, so a bar row is half a dB.
    FakeClock clock;
    Meter meter;
    // The timer is stopped and the clock replaced, so the peak moves only when the test calls
    // timerCallback, at times the test sets.
    meter.peak.stopTimer();
    meter.peak.setClock (clock.source());
    meter.setSize (width, height);
    meter.setVisible (true);
    meter.threshold = -6.0f;
    auto& recorder = RepaintRecorder::attachTo (meter);

    const auto fallFor = [&] (int timerTicks) {
        // Moves the clock on by 1000, then runs the given number of peak ticks.
        clock.now += 1000;
        for (int i = 0; i < timerTicks; ++i)
            meter.peak.timerCallback();
    };

    struct Step
    {
        const char* name;
        std::function<void()> action;
        bool repaints;
    };

    // A bar row is half a dB: -18.2 moves the bar into another row and -18.3 stays in it; the
    // threshold at -24 adds an accent, and -24.1 moves it within the same row. In the last step
    // the peak falls but is already below the scale, so nothing visible moves.
    const Step steps[] = {
        { "a first level", [&] { meter.setValue (-18.0f); }, true },
        { "the same level", [&] { meter.setValue (-18.0f); }, false },
        { "a level a bar row lower", [&] { meter.setValue (-18.2f); }, true },
        { "a level in that row", [&] { meter.setValue (-18.3f); }, false },
        { "a threshold under the level", [&] { meter.threshold = -24.0f; meter.setValue (-18.3f); }, true },
        { "a threshold moved within an accent row", [&] { meter.threshold = -24.1f; meter.setValue (-18.3f); }, false },
        { "the peak falling after its hold", [&] { fallFor (1); meter.setValue (-18.3f); }, true },
        { "level and peak below the scale", [&] { fallFor (200); meter.setValue (-40.0f); }, true },
        { "the peak falling out of sight", [&] { fallFor (1); meter.setValue (-40.0f); }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // Cleared before each action, so only the repaints it causes are counted.
        recorder.clear();
        step.action();
        EXPECT_EQ (recorder.getCount() > 0, step.repaints);
    }
}
