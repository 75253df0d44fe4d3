#pragma once

#include "TolvaneAAXStandIn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** One plug-in instance as the stand-in module's caller sees it: the processor
    in the layouts of one component, with the buffers that carry the caller's
    audio in and out of it. */
class AAXStandInInstance
{
public:
    /** Takes ownership of a processor that already runs in its component's layouts. */
    explicit AAXStandInInstance (std::unique_ptr<juce::AudioProcessor> processorToUse);
    ~AAXStandInInstance();

    //==============================================================================
    // Message thread
    TolvaneAAXResult prepare (double sampleRate, int maximumBlockSize);
    TolvaneAAXResult getChunk (void* destination, uint32_t capacity, uint32_t& size);
    TolvaneAAXResult setChunk (const void* data, uint32_t size);

    //==============================================================================
    // Audio thread: no allocation once prepared, for any block up to the maximum.
    TolvaneAAXResult process (const float* const* inputs, float* const* outputs, int numSamples) noexcept;

    /** The largest block prepare accepts; bounds what a caller can make us allocate. */
    static constexpr int maximumSupportedBlockSize = 65536;

private:
    std::unique_ptr<juce::AudioProcessor> processor;
    const int numInputChannels;
    const int numOutputChannels;

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int preparedBlockSize = 0; // 0 until the first prepare

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AAXStandInInstance)
};
