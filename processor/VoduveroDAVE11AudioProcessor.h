#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ProcessorCore;

/** The object a host wrapper creates for each plug-in instance. It answers the
    host's fixed questions and forwards everything else to its ProcessorCore. */
class VoduveroDAVE11AudioProcessor : public juce::AudioProcessor
{
public:
    VoduveroDAVE11AudioProcessor();
    ~VoduveroDAVE11AudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    /** The wrapper's bypass: the dry signal, delayed by the reported latency. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The latency the limiter patch adds at this rate: 5 ms, with the rate
        truncated to whole hertz first (44100.9 Hz gives 220 samples). */
    static int latencyForSampleRate (double sampleRate) noexcept;

    ProcessorCore* getCore() const noexcept { return core.get(); }

private:
    std::unique_ptr<ProcessorCore> core;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoduveroDAVE11AudioProcessor)
};
