// The engine adapter on its own: conversion, routing, engine time, MIDI and IDs.

#include "processor/RNBOAudioProcessor.h"

#include "dsp/rnbomatic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Engine time in these tests is in milliseconds, so one block of 512 samples at this rate is
    // 512 * 1000 / 44100, about 11.61 ms. blockSize is also the largest block passed to
    // prepareToProcess.
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;

    // Builds a block of sines that can be reproduced, one per channel. Each channel's frequency
    // grows with ch + 1, and the amplitude of 0.7 stays inside ±1. The offset carries the phase
    // on, so the blocks made with b * blockSize join into one continuous signal.
    juce::AudioBuffer<float> patchBlock (int offset)
    {
        // Fills every channel up to maxChannels, including the fifth one, index 4, which the
        // adapter must hand back silent.
        juce::AudioBuffer<float> buffer (RNBO::RNBOAudioProcessor::maxChannels, blockSize);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.7f * (float) std::sin (0.01 * (offset + i) * (ch + 1)));

        return buffer;
    }
} // namespace

TEST (RNBOAudioProcessor, RunsTheBlockThroughTheEngineInDoublePrecision)
{
    // The same patch run directly on double buffers is the reference.
    RNBO::RNBOAudioProcessor adapter;
    adapter.prepareToProcess (rate, blockSize);

    // The reference is a second core with the same patch and the same preparation, so the two
    // start from the same state.
    RNBO::CoreObject reference;
    reference.adoptPatch (new RNBO::rnbomatic());
    reference.prepareToProcess (rate, blockSize);

    constexpr int channels = RNBO::RNBOAudioProcessor::maxChannels;
    // Both vectors are contiguous and are cut into per-channel views of blockSize samples each,
    // which is the layout the double-precision process call takes.
    std::vector<double> in ((size_t) (channels * blockSize)), out ((size_t) (channels * blockSize));
    double* inputs[channels];
    double* outputs[channels];

    for (int ch = 0; ch < channels; ++ch)
    {
        inputs[ch] = in.data() + ch * blockSize;
        outputs[ch] = out.data() + ch * blockSize;
    }

    juce::MidiBuffer midi;

    for (int b = 0; b < 20; ++b)
    {
        auto buffer = patchBlock (b * blockSize);

        // The samples are copied out before adapter.process, because that call overwrites the
        // buffer in place.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                inputs[ch][i] = buffer.getSample (ch, i);

        adapter.process (buffer, midi);
        reference.process (inputs, channels, outputs, channels, blockSize);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), (float) outputs[ch][i]) << b << " " << ch << " " << i;
    }

    // The spare fifth channel comes back silent.
    auto last = patchBlock (0);
    adapter.process (last, midi);
    EXPECT_EQ (last.getMagnitude (4, 0, blockSize), 0.0f);
}

TEST (RNBOAudioProcessor, EngineTimeFollowsTheSamplesProcessed)
{
    RNBO::RNBOAudioProcessor adapter;
    adapter.prepareToProcess (rate, blockSize);
    juce::MidiBuffer midi;
    auto& core = adapter.getRnboObject();

    // A block of zero samples must leave engine time at 0.
    juce::AudioBuffer<float> empty (RNBO::RNBOAudioProcessor::maxChannels, 0);
    adapter.process (empty, midi);
    EXPECT_EQ (core.getCurrentTime(), 0.0);

    auto block = patchBlock (0);
    adapter.process (block, midi);
    EXPECT_NEAR (core.getCurrentTime(), blockSize * 1000.0 / rate, 1.0e-9);

    // Three times the prepared maximum runs in pieces, all counted.
    juce::AudioBuffer<float> big (RNBO::RNBOAudioProcessor::maxChannels, blockSize * 3);
    big.clear();
    adapter.process (big, midi);
    // After 512 + 3 * 512 = 2048 samples, the time should be about 46.44 ms. Stopping after the
    // first prepared-size piece would give 23.22 ms.
    EXPECT_NEAR (core.getCurrentTime(), 4 * blockSize * 1000.0 / rate, 1.0e-9);
}

TEST (RNBOAudioProcessor, HostMidiIsReplacedByThePatchesEmptyOutput)
{
    RNBO::RNBOAudioProcessor adapter;
    adapter.prepareToProcess (rate, blockSize);

    juce::MidiBuffer midi;
    const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
    // Sample position 441 is 10 ms into the block at 44100 Hz. It is still inside the 512-sample
    // block.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 441);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 441);
    // A short system-exclusive message, so that a variable-length event is mixed in with the
    // channel messages.
    midi.addEvent (sysex, (int) sizeof (sysex), 10);

    // More events than the adapter holds without allocating: the rest are dropped.
    for (int i = 0; i < RNBO::RNBOAudioProcessor::midiEventCapacity + 10; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, i % 128), i % blockSize);

    auto block = patchBlock (0);
    adapter.process (block, midi);
    // The host's events, including those past the capacity, are all gone after process.
    EXPECT_TRUE (midi.isEmpty());
}

TEST (RNBOAudioProcessor, UnknownParameterIdsChangeNothing)
{
    RNBO::RNBOAudioProcessor adapter;
    adapter.prepareToProcess (rate, blockSize);
    auto& core = adapter.getRnboObject();
    // The raw values are read straight from the patcher, so any change the adapter forwards shows
    // up.
    auto* patch = core.getPatcher();

    std::vector<double> before;
    for (int i = 0; i < core.getNumParameters(); ++i)
        before.push_back (patch->getParameterValue (i));

    // These cover an ID that exists only on the plug-in side, an empty ID, an unknown ID, and a
    // valid ID with NaN. None of them may touch any parameter.
    adapter.setParameterValue ("Headroom", -20.0f); // the plug-in's ID, not the patch's
    adapter.setParameterValue ("", 1.0f);
    adapter.setParameterValue ("nothing", 1.0f);
    adapter.setParameterValue ("release", std::nanf (""));

    juce::MidiBuffer midi;
    auto block = patchBlock (0);
    // Processing runs before the check, so a change that is only applied during process would
    // still be caught.
    adapter.process (block, midi);

    for (int i = 0; i < core.getNumParameters(); ++i)
        EXPECT_EQ (patch->getParameterValue (i), before[(size_t) i]) << patch->getParameterId (i);

    // A valid ID with a finite value does get through, which shows the check above is not vacuous.
    adapter.setParameterValue ("release", 250.0f);
    adapter.process (block, midi);
    EXPECT_EQ (patch->getParameterValue (core.findParameterIndex ("release")), 250.0);
}
