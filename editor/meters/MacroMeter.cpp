/*
 * Keeps one channel's last seven levels in a ring and, on each push, hands their mean to the wide
 * bar and the newest level to the thin bar and the number. The ring's write index wraps to 0 once
 * it reaches the window size.
 */
#include "MacroMeter.h"

#include "MeterLevel.h"
#include "editor/ColourPalette.h"

#include <numeric>

MacroMeter::MacroMeter (int sideToUse)
    : side (sideToUse)
{
    setOpaque (true);
    // Every slot starts at -36 dB, so the first averages count the unfilled slots as the bottom of
    // the scale.
    window.fill (Meter::bottomDb);

    addAndMakeVisible (mainMeter);
    addAndMakeVisible (instantMeter);
    addAndMakeVisible (textMeter);
}

MacroMeter::~MacroMeter() = default;

void MacroMeter::pushValue (float levelDb)
{
    const auto x = MeterLevel::sanitise (levelDb);
    auto i = writeIndex.load();

    if (i >= windowSize)
        i = 0;

    window[(size_t) i] = x;
    writeIndex = i + 1;

    // Summed afresh each time: a running sum kept by subtracting the oldest and
    // adding the newest gathers rounding error over a long session.
    const auto mean = std::accumulate (window.begin(), window.end(), 0.0f) / (float) windowSize;
    average = mean;

    mainMeter.setValue (mean);
    instantMeter.setValue (x);
    textMeter.setValue (x);
}

void MacroMeter::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
}

void MacroMeter::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // For the right channel the thin bar sits at x 0 with the wide bar after it; the left channel
    // mirrors this.
    mainMeter.setBounds (side == right ? instantWidth + 2 : 0, textHeight + 2, w - (instantWidth + 2), h - (textHeight + 2));
    instantMeter.setBounds (side == right ? 0 : w - instantWidth, textHeight + 2, instantWidth, h - (textHeight + 2));
    textMeter.setBounds (0, 0, w, textHeight);
}
