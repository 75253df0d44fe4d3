#pragma once

#include "DrawnState.h"
#include "ValueHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The number above a channel: the held maximum with two decimals while one
    is held, else the latest level. Before its first level it reads -100.00,
    the silence reading. It fills its bounds, so it is opaque. Message thread
    only.
*/
class TextMeter : public juce::Component
{
public:
    TextMeter();
    ~TextMeter() override;

    /** Non-finite reads as -100 dB. Repaints only when the text changes,
        which also shows a hold that has ended since the last level. */
    void setValue (float levelDb);

    /** The text that the next paint draws. */
    juce::String getText() const;

    void paint (juce::Graphics&) override;

    ValueHolder holder;

private:
    float current;
    DrawnState<juce::String> drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextMeter)
};
