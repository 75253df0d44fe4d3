#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MainWindow;
class ProcessorCore;

/** The knobs, switches and meters under the preset bar, 820 x 470. */
class MainPanel : public juce::Component
{
public:
    MainPanel (ProcessorCore& core, juce::AudioProcessorValueTreeState& apvts, juce::Component& infoLine,
               MainWindow& window);
    ~MainPanel() override;

    /** Pulls the meter values from the processor core; the main window's timer calls it. */
    void updateMeters();

    void paint (juce::Graphics& g) override;

private:
    ProcessorCore* core;
    juce::AudioProcessorValueTreeState& apvts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};
