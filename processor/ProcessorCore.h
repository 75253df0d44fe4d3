#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "PresetManager.h"
#include "ValueTreeHandler.h"

#include <atomic>
#include <memory>

class VoduveroDAVE11AudioProcessor;

/** Everything one plug-in instance owns apart from the JUCE base class. */
class ProcessorCore
{
public:
    explicit ProcessorCore (VoduveroDAVE11AudioProcessor& owner);
    ~ProcessorCore();

    //==============================================================================
    // Message thread (as a rule)
    void prepareToPlay (double sampleRate, int maximumBlockSize);
    void getStateInformation (juce::MemoryBlock& destData);
    void setStateInformation (const void* data, int sizeInBytes);

    //==============================================================================
    // Audio thread
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    //==============================================================================
    // Read by the editor
    std::atomic<bool> stateRestored { false };
    std::unique_ptr<ValueTreeHandler> valueTreeHandler;
    float uiScale = 1.0f;
    // Belongs after the six meter values once they exist. Declared after the
    // ValueTreeHandler, whose parameter state it works on, so it is destroyed first.
    std::unique_ptr<PresetManager> presetManager;

private:
    // Installed as PresetManager::onPresetLoaded; message thread.
    void presetApplied();

    VoduveroDAVE11AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorCore)
};
