#include "editor/meters/TextMeter.h"
#include "../EditorTestSupport.h"
#include "../RepaintRecorder.h"
#include "FakeClock.h"

#include <limits>

using namespace editor_testing;

TEST (TextMeter, ShowsTheHeldMaximumThenTheLatestLevel)
{
    FakeClock clock;
    TextMeter meter;
    meter.holder.stopTimer();
    meter.holder.setClock (clock.source());
    meter.setVisible (true);
    auto& recorder = RepaintRecorder::attachTo (meter);

    EXPECT_EQ (meter.getText(), "-100.00") << "before the first level: the silence reading";

    struct Step
    {
        juce::int64 ms;
        bool tick;
        float level;
        const char* text;
        bool repaints; // only a changed text repaints, and only when a level arrives
    };

    const Step steps[] = {
        { 0, false, -12.0f, "-12.00", true },
        { 100, false, -30.0f, "-12.00", false },   // held maximum
        { 200, false, -70.0f, "-12.00", false },   // under the holder's floor: still held
        { 550, true, 0, "-12.00", false },         // 450 ms after the last level above the floor
        { 600, true, 0, "-70.00", false },         // 500 ms after it: the latest level
        { 800, false, -100.0f, "-100.00", true },  // silence, as the main panel floors it
        { 816, false, -100.0f, "-100.00", false },
        { 900, false, -3.456f, "-3.46", true },
        { 916, false, -3.4551f, "-3.46", false },  // moved, but not in the digits shown
        { 1000, false, std::numeric_limits<float>::quiet_NaN(), "-3.46", false },
        { 1500, true, 0, "-100.00", false }, // NaN was taken as silence
        { 1516, false, -100.0f, "-100.00", true }, // the hold that ended shows with the next level
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.ms) + " ms");
        clock.now = s.ms;
        recorder.clear();

        if (s.tick)
            meter.holder.timerCallback();
        else
            meter.setValue (s.level);

        EXPECT_EQ (meter.getText(), s.text);
        EXPECT_EQ (recorder.getCount() > 0, s.repaints);
    }
}

TEST (TextMeter, PaintsItsTextInWhite)
{
    PaletteGuard guard;
    Palette::backgroundColour = juce::Colour (0xff000000);
    TextMeter meter;
    meter.setSize (40, 20);
    meter.setValue (-12.0f);

    Backdrop host (meter, juce::Colours::blue);
    const auto image = host.snapshot();
    int whitish = 0, blue = 0;

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            whitish += c.getBrightness() > 0.8f && c.getSaturation() < 0.1f ? 1 : 0;
            blue += c == juce::Colours::blue ? 1 : 0;
        }

    EXPECT_GT (whitish, 10) << "some glyph pixels";
    EXPECT_EQ (blue, 0) << "the meter fills its background";
}
