#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** JUCE's slider attachment, which also ends the host gesture that its slider's
    drag began when the attachment goes first: closing the editor, or replacing
    the attachment, in the middle of a drag. JUCE ends a slider's gesture only
    on mouse-up, which then reaches no attachment, and a host in touch or latch
    mode would go on writing automation for the parameter.

    One made for a slider that is being dragged (an undo or redo that rebuilds
    the attachments under a held control) begins a gesture of its own, so the
    rest of the drag and the mouse-up's end reach the host inside one pair.

    Must go before its slider, as JUCE's own attachment must. Message thread only.
*/
class GestureSafeSliderAttachment : private juce::Slider::Listener
{
public:
    /** replacing: the attachment on the same slider that this one is made to
        replace, which is still there and goes right after. When it is on the
        same parameter, the gesture of a drag under way passes to this one and
        simply goes on: a host never sees one parameter's gestures overlap. */
    GestureSafeSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                 juce::Slider& slider, GestureSafeSliderAttachment* replacing = nullptr);
    ~GestureSafeSliderAttachment() override;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    juce::RangedAudioParameter* parameter;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    // The gestures that the attachment has begun (or taken over) and not yet
    // ended: one for every drag start its slider reports, and one for the drag
    // under way when it was made; one is ended for every drag end.
    int openGestures = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureSafeSliderAttachment)
};
