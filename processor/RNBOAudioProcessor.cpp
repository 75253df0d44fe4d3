/*
 * Runs one rnbomatic patch for a plug-in instance and carries JUCE float blocks through it.
 * process turns each MIDI event's sample position into a time on the engine's millisecond clock.
 * It then copies each piece of audio into double buffers sized by prepareToProcess, runs the
 * engine and converts the result back, and finally maps the patch's MIDI output to sample
 * positions. Engine notices raised on the audio thread only set a flag; a timer polls the flag and
 * triggers an asynchronous update that drains the queue on the message thread. The synchronous
 * parameter interface forwards parameter events only between a preset's begin and end notices.
 */
#include "RNBOAudioProcessor.h"

#include "dsp/rnbomatic.h"

#include <algorithm>

namespace RNBO
{
    namespace
    {
        // Often enough that the runtime's outgoing queue (256 events, filled at
        // most every 15 ms) never backs up; the events themselves cause no action.
        constexpr int drainIntervalMs = 50;
    } // namespace

    RNBOAudioProcessor::RNBOAudioProcessor()
        : CoreObjectHolder (this)
    {
        rnboObject.adoptPatch (new rnbomatic());

        // Reserving here lets process fill the lists without allocating, up to the capacity the
        // loop in process stops at.
        midiInput.reserve (midiEventCapacity);
        midiOutput.reserve (midiEventCapacity);

        // Kept until the destructor resets it, which happens only after the drain timer has
        // stopped.
        syncParameterInterface = rnboObject.createParameterInterface (ParameterEventInterface::Synchronous, &syncEventHandler);
        drainTimer.startTimer (drainIntervalMs);
    }

    RNBOAudioProcessor::~RNBOAudioProcessor()
    {
        drainTimer.stopTimer();
        syncParameterInterface.reset();
    }

    void RNBOAudioProcessor::setParameterValue (const juce::String& parameterId, float value)
    {
        // toRawUTF8 hands out the string's own storage: no allocation on the audio thread.
        const auto index = rnboObject.findParameterIndex (parameterId.toRawUTF8());
        rnboObject.setParameterValue (index, (double) value, 0.0);
    }

    void RNBOAudioProcessor::prepareToProcess (double sampleRate, int maxBlockSize)
    {
        const auto blockSize = std::max (1, maxBlockSize);
        rnboObject.prepareToProcess (sampleRate, (Index) blockSize, false);

        // Each storage block is one flat array, channel after channel; at a block size of 512 it
        // holds 5 × 512 = 2560 doubles, and channel 2 starts at offset 1024.
        inputStorage.assign ((size_t) (maxChannels * blockSize), 0.0);
        outputStorage.assign ((size_t) (maxChannels * blockSize), 0.0);

        for (int channel = 0; channel < maxChannels; ++channel)
        {
            inputChannels[channel] = inputStorage.data() + channel * blockSize;
            outputChannels[channel] = outputStorage.data() + channel * blockSize;
        }

        preparedBlockSize = blockSize;
    }

    void RNBOAudioProcessor::convertToDouble (const float* source, double* destination, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            destination[i] = (double) source[i];
    }

    void RNBOAudioProcessor::convertToFloat (const double* source, float* destination, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            destination[i] = (float) source[i];
    }

    void RNBOAudioProcessor::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        const auto n = buffer.getNumSamples();
        const auto t0 = rnboObject.getCurrentTime();
        const auto* patch = rnboObject.getPatcher();
        // With no patcher or no sample rate, msPerSample is 0: every input event gets time t0, and
        // every output event maps to position 0.
        const auto sampleRate = patch != nullptr ? patch->getCurrentSampleRate() : 0.0;
        const auto msPerSample = sampleRate > 0.0 ? 1000.0 / sampleRate : 0.0;

        midiInput.clear();

        for (const auto metadata : midi)
        {
            if ((int) midiInput.size() >= midiEventCapacity)
                break;

            // Example: at 48 kHz a sample position of 480 becomes t0 + 10 ms.
            const auto time = t0 + metadata.samplePosition * msPerSample;
            midiInput.addEvent (MidiEvent (time, 0, metadata.data, (Index) std::max (0, metadata.numBytes)));
        }

        buffer.setNotClear();

        if (preparedBlockSize == 0)
        {
            // An engine that was never prepared gives silence.
            buffer.clear();
        }
        else
        {
            // Every event goes in with the first piece: its time already places it
            // within the whole block.
            int start = 0;

            // A do-while, so an empty buffer still makes one call with zero samples. A 1000-sample
            // block with a prepared size of 512 runs as two pieces, 512 and then 488.
            do
            {
                const auto piece = std::min (n - start, preparedBlockSize);
                runPiece (buffer, start, piece, start == 0);
                start += piece;
            } while (start < n);
        }

        midi.clear();

        for (const auto& event : midiOutput)
        {
            // Rounds to the nearest sample: an event 10.01 ms after t0 at 48 kHz gives 480.48 +
            // 0.5, which is position 480.
            const auto position = (int) ((event.getTime() - t0) * sampleRate / 1000.0 + 0.5);
            midi.addEvent (event.getData(), (int) event.getLength(), position);
        }

        // The list is cleared so that the next block reports only its own output events.
        midiOutput.clear();
    }

    void RNBOAudioProcessor::runPiece (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, bool withMidi)
    {
        // Host channels beyond maxChannels are neither read nor written.
        const auto numChannels = std::min (buffer.getNumChannels(), maxChannels);

        for (int channel = 0; channel < numChannels; ++channel)
            convertToDouble (buffer.getReadPointer (channel) + startSample, inputChannels[channel], numSamples);

        // Input and output use the same channel count. Only the first piece gets the MIDI list,
        // because the event times already span the whole block.
        rnboObject.process (inputChannels, (Index) numChannels, outputChannels, (Index) numChannels, (Index) numSamples,
                            withMidi ? &midiInput : nullptr, &midiOutput);

        for (int channel = 0; channel < numChannels; ++channel)
            convertToFloat (outputChannels[channel], buffer.getWritePointer (channel) + startSample, numSamples);
    }

    //==============================================================================
    void RNBOAudioProcessor::notifyEventsPending()
    {
        eventsPending.store (true);
    }

    void RNBOAudioProcessor::DrainTimer::timerCallback()
    {
        // exchange reads and clears the flag in one step, so a notice raised after it sets the
        // flag again and is handled on the next tick.
        if (adapter.eventsPending.exchange (false))
            adapter.triggerAsyncUpdate();
    }

    void RNBOAudioProcessor::handleAsyncUpdate()
    {
        // The events are received and dropped: draining only empties the runtime's queue.
        drainEvents();
    }

    //==============================================================================
    void RNBOAudioProcessor::SyncEventHandler::receivePresetEvent (const PresetEvent& event)
    {
        // Any other preset event type leaves the flag unchanged.
        if (event.getType() == PresetEvent::SettingBegin)
            isSettingPreset = true;
        else if (event.getType() == PresetEvent::SettingEnd)
            isSettingPreset = false;
    }

    void RNBOAudioProcessor::SyncEventHandler::receiveParameterEvent (const ParameterEvent& event)
    {
        if (isSettingPreset)
            adapter.receiveParameterEvent (event);
    }
} // namespace RNBO
