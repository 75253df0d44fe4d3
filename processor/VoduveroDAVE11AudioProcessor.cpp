/*
 * Host-facing processor: it declares a stereo input and output bus, answers fixed queries (name,
 * one program, no tail, no MIDI output), computes and reports latency, and forwards audio, bypass
 * and state calls to a ProcessorCore made in the constructor. Every forward checks the core
 * against null before using it.
 */
#include "VoduveroDAVE11AudioProcessor.h"

#include "ProcessorCore.h"
#include "editor/VoduveroDAVE11AudioProcessorEditor.h"

// JUCE's default constructor declares these same two buses inactive by default,
// and hosts that honour the flag then send no audio at all.
VoduveroDAVE11AudioProcessor::VoduveroDAVE11AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Made in the body, once the base processor and its buses exist, since the core is handed this
    // processor.
    core = std::make_unique<ProcessorCore> (*this);
}

VoduveroDAVE11AudioProcessor::~VoduveroDAVE11AudioProcessor()
{
    // Reset in the body, so the core is destroyed before the base AudioProcessor destructor runs
    // and can still use the processor while it tears down.
    core.reset();
}

const juce::String VoduveroDAVE11AudioProcessor::getName() const
{
    return "Tolvane";
}

int VoduveroDAVE11AudioProcessor::latencyForSampleRate (double sampleRate) noexcept
{
    // Integer arithmetic in this order, the same as the patch's own delay length,
    // so the reported latency always equals the delay the audio actually gets.
    if (! (sampleRate > 0.0) || sampleRate > 2147483647.0)
        return 0;

    // The rate is truncated to int, then widened so times five cannot overflow: 48000 Hz gives
    // 240000 / 1000 = 240 samples, 44100 Hz gives 220500 / 1000 = 220.
    return (int) (((long long) (int) sampleRate * 5) / 1000);
}

void VoduveroDAVE11AudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto latency = latencyForSampleRate (sampleRate);

    // Set only when it differs, as setLatencySamples tells the host of a latency change.
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    // Latency is set before the core prepares, so it is already reported at the new rate.
    if (core != nullptr)
        core->prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void VoduveroDAVE11AudioProcessor::releaseResources()
{
}

void VoduveroDAVE11AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    if (core != nullptr)
        core->processBlock (buffer, midiMessages);
}

void VoduveroDAVE11AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    if (core != nullptr)
        core->processBlockBypassed (buffer, midiMessages);
}

double VoduveroDAVE11AudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VoduveroDAVE11AudioProcessor::acceptsMidi() const { return true; }
bool VoduveroDAVE11AudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VoduveroDAVE11AudioProcessor::createEditor()
{
    return new VoduveroDAVE11AudioProcessorEditor (*this);
}

bool VoduveroDAVE11AudioProcessor::hasEditor() const { return true; }

int VoduveroDAVE11AudioProcessor::getNumPrograms() { return 1; }
int VoduveroDAVE11AudioProcessor::getCurrentProgram() { return 0; }
void VoduveroDAVE11AudioProcessor::setCurrentProgram (int) {}
const juce::String VoduveroDAVE11AudioProcessor::getProgramName (int) { return {}; }
void VoduveroDAVE11AudioProcessor::changeProgramName (int, const juce::String&) {}

void VoduveroDAVE11AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (core != nullptr)
        core->getStateInformation (destData);
}

void VoduveroDAVE11AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (core != nullptr)
        core->setStateInformation (data, sizeInBytes);
}

bool VoduveroDAVE11AudioProcessor::isBusesLayoutSupported (const BusesLayout&) const
{
    return true;
}

// JUCE's plug-in entry point, called by every wrapper.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VoduveroDAVE11AudioProcessor();
}
