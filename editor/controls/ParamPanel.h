#pragma once

#include "GestureSafeSliderAttachment.h"
#include "KnobSlider.h"
#include "NumberBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** One knob unit of the main panel: a caption, a rotary knob attached to a
    plug-in parameter, and a number box that takes the caption's place while
    the mouse is over the unit.

    Knob and box mirror each other: the knob pushes its value into the box
    silently, the box pushes into the knob with notification, so a dragged or
    typed box value reaches the parameter through the knob's attachment only.
    Every change made here (on the knob, on the box, or through setValue)
    reaches the parameter inside one begin/end gesture, which is also one undo
    step. Double-clicking the box returns the parameter to its default, as
    double-clicking the knob does. Message thread only.
*/
class ParamPanel : public juce::Component
{
public:
    ParamPanel (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID);
    ~ParamPanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    /** Shows the number box in place of the caption (also for the children). */
    void mouseEnter (const juce::MouseEvent&) override;
    /** Shows the caption again once the pointer is outside the unit; moving
        between the unit's children changes nothing. */
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void resized() override;

    /** Moves the knob with notification (the parameter follows, as one
        gesture), then the number box silently. */
    void setValue (double value);

    /** Caption text and knob range. */
    void setup (const juce::String& captionText, float min, float max, float interval);

    //==============================================================================
    juce::AudioProcessorValueTreeState& apvts;
    // Declaration order sets destruction order: the attachment goes before the
    // knob it writes through.
    std::unique_ptr<KnobSlider> knob;
    std::unique_ptr<NumberBox> numberBox;
    std::unique_ptr<juce::Label> caption;
    std::unique_ptr<GestureSafeSliderAttachment> attachment;
    juce::String paramID;

private:
    /** The knob to a value inside a gesture: the box's own when one is open,
        else one of its own around this change. */
    void moveKnob (double value);
    /** Box or caption, as the pointer's position now calls for. */
    void showForPointerPosition();

    // Declared last, so it goes first: a gesture left open by a closing editor
    // is ended through the attachment while that still exists.
    std::unique_ptr<juce::Slider::ScopedDragNotification> boxGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamPanel)
};
