#include "ProcessorCore.h"

#include "VoduveroDAVE11AudioProcessor.h"

ProcessorCore::ProcessorCore (VoduveroDAVE11AudioProcessor& owner)
    : processor (owner)
{
    valueTreeHandler = std::make_unique<ValueTreeHandler> (processor);
}

ProcessorCore::~ProcessorCore() = default;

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
