#pragma once

#include "Meter.h"
#include "TextMeter.h"

#include <array>
#include <atomic>

/** One channel of a level widget: a wide bar with the average of the last
    seven levels, a 5-pixel bar with the latest level beside it (towards the
    widget's centre) and the held maximum as a number above both.

    At the main panel's 16 ms tick the average spans the last 112 ms. It fills
    its bounds, so it is opaque. Message thread only.
*/
class MacroMeter : public juce::Component
{
public:
    enum Side
    {
        left = 0, ///< thin bar on the right
        right = 1 ///< thin bar on the left
    };

    static constexpr int windowSize = 7;
    static constexpr int instantWidth = 5;
    static constexpr int textHeight = 20;

    explicit MacroMeter (int side);
    ~MacroMeter() override;

    /** Takes the next level of this channel (dB; non-finite reads as -100 dB)
        and updates the three meters, which repaint themselves when what they
        draw has changed. */
    void pushValue (float levelDb);

    /** The average of the last seven levels, -36 dB before any push. */
    float getAverage() const noexcept { return average.load(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    Meter mainMeter;
    Meter instantMeter;
    TextMeter textMeter;

private:
    const int side;
    std::array<float, windowSize> window;
    std::atomic<int> writeIndex { 0 };
    std::atomic<float> average { Meter::bottomDb };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroMeter)
};
