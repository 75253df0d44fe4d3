#pragma once

#include "DecayingValueHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One vertical level bar over a fixed scale of -36 dB (bottom) to 0 dB (top).

    The part of the bar above the threshold is drawn in the accent colour, and
    a 2-pixel peak line shows the falling peak. Levels outside the scale are
    not limited: above 0 dB the bar runs past the top and is clipped, below
    -36 dB there is no bar. Colours are the palette's, read when painting.
    Message thread only.
*/
class Meter : public juce::Component
{
public:
    static constexpr float bottomDb = -36.0f;
    static constexpr float rangeDb = 36.0f;

    Meter();
    ~Meter() override;

    /** Shows the level, offers it to the peak and repaints. Non-finite reads as -100 dB. */
    void setValue (float levelDb);
    float getValue() const noexcept { return value; }

    void paint (juce::Graphics&) override;

    /** The falling peak behind the peak line. */
    DecayingValueHolder peak;
    /** The threshold in dB; the widget makes it refer to its slider's value. */
    juce::Value threshold;

private:
    float value = bottomDb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};
