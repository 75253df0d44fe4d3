#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A two-column segment meter for linear levels (0 to 1, shown on a square-root
    scale). Nothing in the editor creates one.

    Each column has twelve segments; the top two light red, the others in the
    palette's meter green, unlit ones in that green at a fifth of its alpha.
    While showing, its own timer takes the levels set since the last tick;
    while hidden it shows silence. Message thread only.
*/
class LevelMeter : public juce::Component, public juce::Timer
{
public:
    static constexpr int segments = 12;
    static constexpr int timerPeriodMs = 30;

    LevelMeter();
    ~LevelMeter() override;

    /** Linear levels per channel; anything negative or non-finite reads as 0. */
    void setLevels (float left, float right);

    /** How many segments of the channel (0 left, 1 right) are lit now. */
    int getLitSegments (int channel) const;

    /** One tick of the meter's timer: takes the levels while showing, shows silence otherwise. */
    void timerCallback() override { tick (isShowing()); }
    /** A tick for a given showing state, so it can be run without a window. */
    void tick (bool showing);

    void paint (juce::Graphics&) override;

private:
    std::array<float, 2> levels {};
    std::array<float, 2> shownLevels {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
