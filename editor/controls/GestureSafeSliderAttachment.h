#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** JUCE's slider attachment, which also ends the host gesture that its slider's
    drag began when the attachment goes first: closing the editor, or replacing
    the attachment, in the middle of a drag. JUCE ends a slider's gesture only
    on mouse-up, which then reaches no attachment, and a host in touch or latch
    mode would go on writing automation for the parameter.

    Must go before its slider, as JUCE's own attachment must. Message thread only.
*/
class GestureSafeSliderAttachment : private juce::Slider::Listener
{
public:
    GestureSafeSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                 juce::Slider& slider);
    ~GestureSafeSliderAttachment() override;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    juce::RangedAudioParameter* parameter;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    // The gestures that the attachment has begun and not yet ended: it begins
    // one for every drag start its slider reports, and ends one for every end.
    int openGestures = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureSafeSliderAttachment)
};
