#include "ProcessorCore.h"

#include "VoduveroDAVE11AudioProcessor.h"

ProcessorCore::ProcessorCore (VoduveroDAVE11AudioProcessor& owner)
    : processor (owner)
{
    valueTreeHandler = std::make_unique<ValueTreeHandler> (processor);

    presetManager = std::make_unique<PresetManager> (valueTreeHandler->apvts, &valueTreeHandler->undoManager);
    presetManager->onPresetLoaded = [this] { presetApplied(); };
}

ProcessorCore::~ProcessorCore() = default;

void ProcessorCore::presetApplied()
{
    // The parameter push to the patch joins here, before the flag, once the
    // ValueTreeHandler offers it.
    stateRestored = true;
}

void ProcessorCore::prepareToPlay (double, int)
{
}

void ProcessorCore::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // No limiter yet: the audio passes through unchanged.
}

void ProcessorCore::getStateInformation (juce::MemoryBlock&)
{
}

void ProcessorCore::setStateInformation (const void*, int)
{
}
