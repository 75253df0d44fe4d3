#include "AAXStandInInstance.h"

#include <cmath>
#include <cstring>
#include <limits>

AAXStandInInstance::AAXStandInInstance (std::unique_ptr<juce::AudioProcessor> processorToUse)
    : processor (std::move (processorToUse))
    , numInputChannels (processor->getTotalNumInputChannels())
    , numOutputChannels (processor->getTotalNumOutputChannels())
{
}

AAXStandInInstance::~AAXStandInInstance()
{
    processor->releaseResources();
}

TolvaneAAXResult AAXStandInInstance::prepare (double sampleRate, int maximumBlockSize)
{
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0
        || maximumBlockSize < 1 || maximumBlockSize > maximumSupportedBlockSize)
        return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    // Like JUCE's wrappers: the processor sees one buffer with as many channels
    // as the wider of its two sides, and works in place.
    buffer.setSize (juce::jmax (numInputChannels, numOutputChannels), maximumBlockSize);
    buffer.clear();
    // Room for a generous burst of events, so that a processor writing MIDI into
    // the buffer does not make it grow on the audio thread.
    midi.ensureSize (4096);

    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);

    preparedBlockSize = maximumBlockSize;
    return TOLVANE_AAX_OK;
}

TolvaneAAXResult AAXStandInInstance::process (const float* const* inputs, float* const* outputs, int numSamples) noexcept
{
    if (preparedBlockSize == 0)
        return TOLVANE_AAX_ERROR_NOT_PREPARED;

    if (numSamples < 0 || numSamples > preparedBlockSize)
        return TOLVANE_AAX_ERROR_OUT_OF_RANGE;

    if ((numInputChannels > 0 && inputs == nullptr) || (numOutputChannels > 0 && outputs == nullptr))
        return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    for (int ch = 0; ch < numInputChannels; ++ch)
        if (inputs[ch] == nullptr)
            return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    for (int ch = 0; ch < numOutputChannels; ++ch)
        if (outputs[ch] == nullptr)
            return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    if (numSamples == 0)
        return TOLVANE_AAX_OK;

    // Shrinking within the prepared size only moves the channel pointers.
    buffer.setSize (buffer.getNumChannels(), numSamples, false, false, true);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        if (ch < numInputChannels)
            buffer.copyFrom (ch, 0, inputs[ch], numSamples);
        else
            buffer.clear (ch, 0, numSamples);
    }

    midi.clear();

    {
        const juce::ScopedLock callbackLock (processor->getCallbackLock());

        if (processor->isSuspended())
            buffer.clear();
        else
            processor->processBlock (buffer, midi);
    }

    // Copied out only after all inputs were read, so in-place callers are safe.
    for (int ch = 0; ch < numOutputChannels; ++ch)
        std::memcpy (outputs[ch], buffer.getReadPointer (ch), sizeof (float) * (size_t) numSamples);

    return TOLVANE_AAX_OK;
}

TolvaneAAXResult AAXStandInInstance::getChunk (void* destination, uint32_t capacity, uint32_t& size)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    if (state.getSize() > std::numeric_limits<uint32_t>::max())
        return TOLVANE_AAX_ERROR_FAILED;

    size = (uint32_t) state.getSize();

    if (size == 0)
        return TOLVANE_AAX_OK;

    if (destination == nullptr || capacity < size)
        return TOLVANE_AAX_ERROR_BUFFER_TOO_SMALL;

    std::memcpy (destination, state.getData(), size);
    return TOLVANE_AAX_OK;
}

TolvaneAAXResult AAXStandInInstance::setChunk (const void* data, uint32_t size)
{
    if ((data == nullptr && size > 0) || size > (uint32_t) std::numeric_limits<int>::max())
        return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    // Whether the bytes make sense is the processor's call: it ignores a blob it
    // cannot read and keeps its current state.
    processor->setStateInformation (data, (int) size);
    return TOLVANE_AAX_OK;
}
