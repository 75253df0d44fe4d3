#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A number box's own look-and-feel: JUCE's dark V4 scheme with the embedded
    typeface, a CustomLabel as the value text, and a caret in the label's text
    colour. Everything else is V4's. */
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    /** The label ignores the mouse, so clicks and drags reach the slider and
        its editor opens only from a typed digit or minus. Owned by the slider. */
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
