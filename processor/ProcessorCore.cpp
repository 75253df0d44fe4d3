#include "ProcessorCore.h"

#include "ParameterIDs.h"
#include "StateBlob.h"
#include "VoduveroDAVE11AudioProcessor.h"

#include <algorithm>
#include <cstring>

ProcessorCore::ProcessorCore (VoduveroDAVE11AudioProcessor& owner)
    : processor (owner)
{
    valueTreeHandler = std::make_unique<ValueTreeHandler> (processor, &rnboProcessor);
    bypassSwitch = valueTreeHandler->apvts.getRawParameterValue (ParameterIDs::bypassSwitch);
    loudnessSwitch = valueTreeHandler->apvts.getRawParameterValue (ParameterIDs::loudnessSwitch);

    presetManager = std::make_unique<PresetManager> (valueTreeHandler->apvts, &valueTreeHandler->undoManager);
    presetManager->onPresetLoaded = [this] { presetApplied(); };
}

ProcessorCore::~ProcessorCore()
{
    // The engine adapter goes first (it is declared last); a parameter change
    // during the rest of the teardown must not reach it.
    if (valueTreeHandler != nullptr)
        valueTreeHandler->detachEngine();
}

void ProcessorCore::presetApplied()
{
    if (valueTreeHandler == nullptr)
        return;

    valueTreeHandler->updateAllParametersAsync();
    stateRestored = true;
}

//==============================================================================
void ProcessorCore::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto blockSize = std::max (1, maximumBlockSize);

    rnboProcessor.prepareToProcess (sampleRate, blockSize);
    valueTreeHandler->updateAllParametersAsync();

    rnboBuffer.setSize (patchChannels, blockSize);
    rnboBuffer.clear();

    // Both measure the processed block, which the host takes from its output channels.
    loudness.prepare (sampleRate, blockSize, processor.getTotalNumOutputChannels());
    truePeak.prepare (sampleRate, blockSize, processor.getTotalNumOutputChannels());

    // Room for every block the host may send, so the audio thread only ever
    // shrinks these views and never allocates.
    preparedInputCopyChannels = std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
    inputCopy.setSize (preparedInputCopyChannels, blockSize);

    bypassLatency = VoduveroDAVE11AudioProcessor::latencyForSampleRate (sampleRate);

    for (auto& channel : bypassDelay)
        channel.assign ((size_t) (bypassLatency + blockSize), 0.0f);

    preparedBlockSize = blockSize;
    preparedInputChannels = processor.getTotalNumInputChannels();
}

bool ProcessorCore::hasOneInput (int numChannels) const noexcept
{
    return numChannels == 1 || preparedInputChannels == 1;
}

//==============================================================================
void ProcessorCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // A NaN counts as on: only an exact 0 is "off".
    runBlock (buffer, midi, bypassSwitch->load() != 0.0f);
}

void ProcessorCore::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    runBlock (buffer, midi, true);
}

void ProcessorCore::runBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    const auto n = buffer.getNumSamples();

    if (numChannels == 0 || preparedBlockSize == 0)
        return;

    const auto feedLoudness = loudnessSwitch->load() != 0.0f;
    BlockPeaks peaks;

    if (n <= preparedBlockSize)
    {
        if (bypassed)
        {
            runPatchOnly (buffer);
            return;
        }

        processChunk (buffer, midi, feedLoudness, peaks);
        publish (peaks);
        return;
    }

    // Longer than the host promised: chunks no longer than the prepared maximum
    // over the same channel memory (no copy, no allocation up to 32 channels).
    for (int start = 0; start < n; start += preparedBlockSize)
    {
        const auto length = std::min (preparedBlockSize, n - start);
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), numChannels, start, length);

        if (bypassed)
            runPatchOnly (chunk);
        else
            processChunk (chunk, start == 0 ? midi : emptyMidi, feedLoudness, peaks);
    }

    emptyMidi.clear();

    if (! bypassed)
        publish (peaks);
}

void ProcessorCore::processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi, bool feedLoudness, BlockPeaks& peaks)
{
    const auto numChannels = chunk.getNumChannels();
    const auto n = chunk.getNumSamples();
    const auto isMono = numChannels == 1;
    const auto oneInput = hasOneInput (numChannels);

    runBypassDelay (chunk, false);

    // The input as it arrived, for the input meters.
    const auto copiedChannels = std::min (numChannels, preparedInputCopyChannels);
    inputCopy.setSize (copiedChannels, n, false, false, true);

    for (int channel = 0; channel < copiedChannels; ++channel)
        inputCopy.copyFrom (channel, 0, chunk, channel, 0, n);

    rnboBuffer.setSize (patchChannels, n, false, false, true);
    rnboBuffer.clear();
    rnboBuffer.copyFrom (0, 0, chunk, 0, 0, n);
    rnboBuffer.copyFrom (1, 0, chunk, oneInput ? 0 : 1, 0, n);

    rnboProcessor.process (rnboBuffer, midi);

    // In a mono host both land on channel 0, which keeps patch output 1.
    chunk.copyFrom (0, 0, rnboBuffer, 0, 0, n);
    chunk.copyFrom (isMono ? 0 : 1, 0, rnboBuffer, 1, 0, n);

    if (feedLoudness)
    {
        loudness.process (chunk.getArrayOfReadPointers(), numChannels, n);
        truePeak.process (chunk.getArrayOfReadPointers(), numChannels, n);
    }

    const auto inputL = inputCopy.getMagnitude (0, 0, n);
    const auto inputR = oneInput ? inputL : inputCopy.getMagnitude (1, 0, n);
    const auto level = n > 0 ? juce::FloatVectorOperations::findMaximum (rnboBuffer.getReadPointer (2), n) : 0.0f;
    const auto gain = n > 0 ? juce::FloatVectorOperations::findMaximum (rnboBuffer.getReadPointer (3), n) : 0.0f;

    peaks.inputL = std::max (peaks.inputL, inputL);
    peaks.inputR = std::max (peaks.inputR, inputR);
    peaks.outputL = std::max (peaks.outputL, rnboBuffer.getMagnitude (0, 0, n));
    peaks.outputR = std::max (peaks.outputR, rnboBuffer.getMagnitude (1, 0, n));
    peaks.level = peaks.any ? std::max (peaks.level, level) : level;
    peaks.gain = peaks.any ? std::max (peaks.gain, gain) : gain;
    peaks.any = peaks.any || n > 0;

    inputCopyChannels.store (copiedChannels);
}

void ProcessorCore::runPatchOnly (juce::AudioBuffer<float>& chunk)
{
    const auto n = chunk.getNumSamples();
    const auto oneInput = hasOneInput (chunk.getNumChannels());

    // Keeps the patch's own delay line and gain state current, so leaving the
    // bypass plays no audio from before it.
    rnboBuffer.setSize (patchChannels, n, false, false, true);
    rnboBuffer.clear();
    rnboBuffer.copyFrom (0, 0, chunk, 0, 0, n);
    rnboBuffer.copyFrom (1, 0, chunk, oneInput ? 0 : 1, 0, n);
    rnboProcessor.process (rnboBuffer, emptyMidi);
    emptyMidi.clear();

    runBypassDelay (chunk, true);
}

void ProcessorCore::runBypassDelay (juce::AudioBuffer<float>& chunk, bool playDelayed)
{
    const auto n = (size_t) chunk.getNumSamples();
    const auto latency = (size_t) bypassLatency;
    const auto numDelayed = std::min (chunk.getNumChannels(), 2);
    const auto oneInput = hasOneInput (chunk.getNumChannels());

    // [0, latency) holds the previous input; the new input goes after it, the
    // oldest n samples are the delayed output, and the newest latency samples
    // stay for the next block. All input is taken before any output is written:
    // with one input channel both lines are fed from channel 0.
    for (int channel = 0; channel < numDelayed; ++channel)
        std::memcpy (bypassDelay[channel].data() + latency, chunk.getReadPointer (oneInput ? 0 : channel), sizeof (float) * n);

    for (int channel = 0; channel < numDelayed; ++channel)
    {
        auto* line = bypassDelay[channel].data();

        if (playDelayed)
            std::memcpy (chunk.getWritePointer (channel), line, sizeof (float) * n);

        std::memmove (line, line + n, sizeof (float) * latency);
    }
}

void ProcessorCore::publish (const BlockPeaks& peaks)
{
    inputPeakL = peaks.inputL;
    inputPeakR = peaks.inputR;
    outputPeakL = peaks.outputL;
    outputPeakR = peaks.outputR;
    levelDb = peaks.level;
    gainDb = peaks.gain;
}

//==============================================================================
namespace
{
    const char* const presetPathAttribute = "presetLastPathProperty";
    const char* const uiBypassedAttribute = "UI_BYPASSED";
} // namespace

void ProcessorCore::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState takes the parameter state's lock and flushes the current values.
    auto xml = valueTreeHandler->apvts.copyState().createXml();

    if (xml == nullptr)
        return;

    xml->setAttribute (presetPathAttribute, presetManager->getCurrentPresetPath().getFullPathName());

    // Blank items are skipped here rather than removed from the live list:
    // saving must not change the instance.
    juce::String bypassed;

    for (const auto& item : presetManager->uiBypassed)
        if (! item.trim().isEmpty())
            bypassed << item << ";";

    xml->setAttribute (uiBypassedAttribute, bypassed);

    juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

void ProcessorCore::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = StateBlob::read (data, sizeInBytes);

    if (xml == nullptr)
        return;

    const auto presetPath = xml->getStringAttribute (presetPathAttribute);
    xml->removeAttribute (presetPathAttribute);

    // Only an absolute path can name a preset file; anything else names none.
    presetManager->setLastPresetPath (juce::File::isAbsolutePath (presetPath) ? juce::File (presetPath) : juce::File());

    const auto bypassedText = xml->getStringAttribute (uiBypassedAttribute);
    xml->removeAttribute (uiBypassedAttribute);

    presetManager->uiBypassed.clear();

    for (const auto& item : juce::StringArray::fromTokens (bypassedText, ";", {}))
        if (! item.trim().isEmpty())
            presetManager->uiBypassed.add (item);

    if (valueTreeHandler == nullptr)
        return;

    // replaceState takes the parameter state's lock and clears the undo history.
    valueTreeHandler->apvts.replaceState (StateBlob::toParameterState (*xml, valueTreeHandler->apvts));
    valueTreeHandler->updateAllParametersAsync();
    stateRestored = true;
}
