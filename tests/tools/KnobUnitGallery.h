#pragma once

#include "editor/controls/NumberBox.h"
#include "editor/controls/ParamPanel.h"
#include "support/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Knob units at the main panel's 77 x 77, at rest and hovered (number box in
    place of the caption), and number boxes with and without keyboard focus, on
    the panel's background. Focus can only be taken once the window is on
    screen, so a timer asks for it until it is there. */
class KnobUnitGallery : public juce::Component, private juce::Timer
{
public:
    KnobUnitGallery();
    ~KnobUnitGallery() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    testing_support::BareProcessor processor;
    juce::AudioProcessorValueTreeState apvts;
    juce::OwnedArray<ParamPanel> units;
    NumberBox focusedBox, restingBox, largeBox;

    JUCE_DECLARE_NON_COPYABLE (KnobUnitGallery)
};
