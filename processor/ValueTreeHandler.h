#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Owns the plug-in's parameter state and its undo history. */
class ValueTreeHandler : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ValueTreeHandler (juce::AudioProcessor& processor);
    ~ValueTreeHandler() override;

    // Called on whichever thread changed the parameter (audio thread for automation).
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessor& audioProcessor;
    // Declared before the state object, which keeps a pointer to it.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;
    std::atomic<bool> headroomLinked { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueTreeHandler)
};
