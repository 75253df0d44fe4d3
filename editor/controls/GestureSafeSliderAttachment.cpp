#include "GestureSafeSliderAttachment.h"

GestureSafeSliderAttachment::GestureSafeSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                          const juce::String& parameterID, juce::Slider& s)
    : slider (s),
      parameter (state.getParameter (parameterID)),
      attachment (state, parameterID, s)
{
    // Listening from the same moment as the attachment, so both hear the same
    // drag starts and ends.
    slider.addListener (this);
}

GestureSafeSliderAttachment::~GestureSafeSliderAttachment()
{
    slider.removeListener (this);

    // Ended as the attachment would have on mouse-up. The slider's drag itself
    // stays open; its mouse-up, if it ever comes, reaches no attachment.
    if (parameter != nullptr)
        for (; openGestures > 0; --openGestures)
            parameter->endChangeGesture();
}

void GestureSafeSliderAttachment::sliderDragStarted (juce::Slider*)
{
    ++openGestures;
}

void GestureSafeSliderAttachment::sliderDragEnded (juce::Slider*)
{
    openGestures = juce::jmax (0, openGestures - 1);
}
