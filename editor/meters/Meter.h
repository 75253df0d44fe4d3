#pragma once

#include "DecayingValueHolder.h"
#include "DrawnState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One vertical level bar over a fixed scale of -36 dB (bottom) to 0 dB (top).

    The part of the bar above the threshold is drawn in the accent colour, and
    a 2-pixel peak line shows the falling peak. Levels outside the scale are
    not limited: above 0 dB the bar fills to the top, below -36 dB there is no
    bar, and a peak line beyond an edge is not drawn. Nothing is drawn outside
    the bounds, where a fractional scale would show it in the edge rows.
    Colours are the palette's, read when painting.
    It fills its bounds, so it is opaque. Message thread only.
*/
class Meter : public juce::Component
{
public:
    static constexpr float bottomDb = -36.0f;
    static constexpr float rangeDb = 36.0f;

    Meter();
    ~Meter() override;

    /** Shows the level and offers it to the peak. Non-finite reads as -100 dB.
        Repaints only when what it draws moves: the bar or its accent part by a
        pixel row, or the peak line (drawn at sub-pixel positions) at all. A
        falling peak or a new threshold shows at the next level. */
    void setValue (float levelDb);
    float getValue() const noexcept { return value; }

    void paint (juce::Graphics&) override;

    /** The falling peak behind the peak line. */
    DecayingValueHolder peak;
    /** The threshold in dB; the widget makes it refer to its slider's value. */
    juce::Value threshold;

private:
    /** What paint draws, in the pixel rows it draws at. */
    struct Shape
    {
        int barY = 0;
        int barHeight = 0;
        int overshootHeight = 0;
        float peakY = 0.0f;

        bool operator== (const Shape& other) const noexcept
        {
            return barY == other.barY && barHeight == other.barHeight && overshootHeight == other.overshootHeight
                   && peakY == other.peakY;
        }
    };

    Shape getShape() const;

    float value = bottomDb;
    DrawnState<Shape> drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};
