#include "GestureSafeSliderAttachment.h"

#include <utility>

GestureSafeSliderAttachment::GestureSafeSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                          const juce::String& parameterID, juce::Slider& s,
                                                          GestureSafeSliderAttachment* replacing)
    : slider (s),
      parameter (state.getParameter (parameterID)),
      attachment (state, parameterID, s)
{
    // Listening from the same moment as the attachment, so both hear the same
    // drag starts and ends.
    slider.addListener (this);

    jassert (replacing == nullptr || &replacing->slider == &slider);

    if (replacing != nullptr && replacing->parameter == parameter)
        openGestures = std::exchange (replacing->openGestures, 0);

    // The slider's mouse-up will end a gesture through the attachment, which
    // heard no start: one is begun here for it to end. Not through the undo
    // manager: this runs inside one (the undo, the redo or the Link click that
    // rebuilds the attachments), which starts a new transaction after an undo
    // or redo by itself, and a new transaction begun inside a perform would
    // split the step being performed in two.
    if (openGestures == 0 && parameter != nullptr && slider.getThumbBeingDragged() >= 0)
    {
        parameter->beginChangeGesture();
        ++openGestures;
    }
}

GestureSafeSliderAttachment::~GestureSafeSliderAttachment()
{
    slider.removeListener (this);

    // Ended as the attachment would have on mouse-up. The slider's drag itself
    // stays open; its mouse-up, if it ever comes, reaches no attachment, or one
    // made after this one, which holds a gesture of its own for it to end.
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
