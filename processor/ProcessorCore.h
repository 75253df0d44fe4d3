#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "PresetManager.h"
#include "RNBOAudioProcessor.h"
#include "ValueTreeHandler.h"
#include "dsp/LoudnessAnalyser.h"
#include "dsp/TruePeakDetector.h"

#include <atomic>
#include <memory>
#include <vector>

class VoduveroDAVE11AudioProcessor;

/** Everything one plug-in instance owns apart from the JUCE base class: the
    engine adapter with the limiter patch, the parameter state, the presets, the
    loudness measurements, the buffers of the audio road and the meter values
    that the editor reads.

    Members are declared in the order they are built; destruction runs the other
    way, so the engine adapter goes first and the parameter state last. */
class ProcessorCore
{
public:
    explicit ProcessorCore (VoduveroDAVE11AudioProcessor& owner);
    ~ProcessorCore();

    //==============================================================================
    // Message thread (as a rule), while the host is not processing
    void prepareToPlay (double sampleRate, int maximumBlockSize);

    //==============================================================================
    // Any host thread, the message thread as a rule; the audio thread and the
    // preset bar may run meanwhile

    /** Writes the state blob; changes nothing of the live state. */
    void getStateInformation (juce::MemoryBlock& destData);
    /** Applies a blob written by getStateInformation. Anything else (another
        format, a bad length, broken XML, another root, more than 1 MiB) is
        ignored and the current state stays as it was. */
    void setStateInformation (const void* data, int sizeInBytes);

    //==============================================================================
    // Audio thread

    /** The audio road: the limiter on host channels 0 and 1, meters published
        once per block. With "BypassSwitch" on, as processBlockBypassed. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** The host's own bypass: channels 0 and 1 leave dry but delayed by the
        reported latency, so bypassing never moves the track in time; meters and
        loudness keep their values. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    //==============================================================================
    // Read by the editor (any member may be read while the audio thread runs)

    /** 0 until the first block that was not bypassed, then the channel count
        of that block's input copy. */
    int getInputCopyChannelCount() const noexcept { return inputCopyChannels.load(); }

    /** The plug-in that owns this core; the editor asks it for its active editor. */
    VoduveroDAVE11AudioProcessor& getProcessor() const noexcept { return processor; }

    /** The patch buffer: two inputs, four outputs, one spare. */
    static constexpr int patchChannels = 5;

    std::atomic<bool> stateRestored { false };
    std::unique_ptr<ValueTreeHandler> valueTreeHandler;
    float uiScale = 1.0f;

private:
    juce::AudioBuffer<float> inputCopy;
    juce::AudioBuffer<float> rnboBuffer;

public:
    LoudnessAnalyser loudness;
    TruePeakDetector truePeak;

    std::atomic<float> inputPeakL { 0.0f };
    std::atomic<float> inputPeakR { 0.0f };
    std::atomic<float> outputPeakL { 0.0f };
    std::atomic<float> outputPeakR { 0.0f };
    std::atomic<float> levelDb { 0.0f };
    std::atomic<float> gainDb { 0.0f };

    std::unique_ptr<PresetManager> presetManager;

private:
    RNBO::RNBOAudioProcessor rnboProcessor;
    VoduveroDAVE11AudioProcessor& processor;

    //==============================================================================
    struct BlockPeaks
    {
        float inputL = 0.0f, inputR = 0.0f, outputL = 0.0f, outputR = 0.0f;
        float level = 0.0f, gain = 0.0f;
        bool any = false;
    };

    // Installed as PresetManager::onPresetLoaded; message thread.
    void presetApplied();

    void runBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    void processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi, bool feedLoudness, BlockPeaks& peaks);
    /** A bypassed chunk: the patch still runs (its output is dropped), so that on
        the way back its own delay line holds the current input, not audio from
        before the bypass. */
    void runPatchOnly (juce::AudioBuffer<float>& chunk);
    void runBypassDelay (juce::AudioBuffer<float>& chunk, bool playDelayed);
    void publish (const BlockPeaks& peaks);
    /** True when the block carries one channel of input: a mono host, or a host
        with one input channel whose other channels are outputs only (and hold
        whatever the wrapper left there). Both sides then take channel 0. */
    bool hasOneInput (int numChannels) const noexcept;

    std::atomic<int> inputCopyChannels { 0 };
    const std::atomic<float>* bypassSwitch = nullptr;
    const std::atomic<float>* loudnessSwitch = nullptr;

    int preparedBlockSize = 0;
    int preparedInputChannels = 0;
    int preparedInputCopyChannels = 0;

    // The dry signal of host channels 0 and 1, delayed by the reported latency:
    // per channel the last `bypassLatency` input samples, then room for one chunk.
    // It is fed on every block, bypassed or not, so switching either way plays
    // exactly the samples that belong at that moment and never stale ones.
    std::vector<float> bypassDelay[2];
    int bypassLatency = 0;

    // Stays empty: the MIDI of patch runs whose host events went elsewhere (the
    // later chunks of a long block) or nowhere (bypassed blocks).
    juce::MidiBuffer emptyMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorCore)
};
