#pragma once

#include "DrawnState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The gain change as a circle: a thin ring marks 0 dB, a thicker accent ring
    grows beyond it for make-up gain and shrinks inside it under limiting,
    vanishing at -36 dB; the value is written in the middle with one decimal.

    Colours are read from the palette when it paints. The owner sets the value
    once per meter tick. It draws only the rings and the text, over its
    parent's background, so it is not opaque. Message thread only.
*/
class CircularMeter : public juce::Component
{
public:
    CircularMeter();
    ~CircularMeter() override;

    /** The gain change in dB, clamped to [-36, 36]; a NaN or infinite value
        reads as 0 dB. Repaints only when the value differs from the one last
        drawn: the ring is drawn at sub-pixel sizes, so any change may show. */
    void setValue (float gainDb);
    float getValue() const noexcept { return value; }

    /** What the middle of the circle reads, e.g. "-6.0 dB". */
    juce::String getText() const;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    float value = 0.0f;
    float rangeFloor = -36.0f;
    DrawnState<float> drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircularMeter)
};
