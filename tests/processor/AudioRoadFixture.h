/*
 * Gives each test a new processor, prepared in SetUp at 48 kHz with 256-sample blocks. Tests set
 * parameters in their own units through the value tree state that the core holds, then read back
 * the raw atomic values the audio side reads. Calling prepare again re-prepares the same instance
 * at another rate or block size. sineBlock builds input whose phase continues from any start
 * sample, with the right channel at half the left's amplitude.
 */
#pragma once

#include "processor/ParameterIDs.h"
#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

/** A whole plug-in instance, prepared, with its first parameter push delivered. */
class AudioRoadFixture : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int maxBlock = 256;
    /* 240 samples is five milliseconds at the 48 kHz rate above. */
    static constexpr int latency = 240;

    void SetUp() override
    {
        prepare (rate, maxBlock);
    }

    void prepare (double sampleRate, int blockSize)
    {
        processor->prepareToPlay (sampleRate, blockSize);
        testing_support::pumpMessages (20);
    }

    ProcessorCore& core() { return *processor->getCore(); }
    juce::AudioProcessorValueTreeState& state() { return core().valueTreeHandler->apvts; }

    /** Sets a parameter in its own units, as the host's automation would. */
    void setParameter (const char* id, float value)
    {
        auto* parameter = state().getParameter (id);
        /* Converts to the normalised range first, so a host-style call is given, for example,
           Release at 150 ms as about 0.334. */
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float rawValue (const char* id) { return state().getRawParameterValue (id)->load(); }

    /** A sine of the amplitude and frequency from sample `offset` on. */
    static float sine (int index, float amplitude = 0.5f, double frequency = 997.0, double sampleRate = rate)
    {
        /* Phase is zero at index 0, so a block built from start = n follows on sample for sample
           from one that ended at n - 1. */
        return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * index / sampleRate);
    }

    static juce::AudioBuffer<float> sineBlock (int channels, int start, int length, float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> buffer (channels, length);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, sine (start + i, amplitude * (ch == 1 ? 0.5f : 1.0f)));

        return buffer;
    }

    std::unique_ptr<VoduveroDAVE11AudioProcessor> processor = std::make_unique<VoduveroDAVE11AudioProcessor>();
    juce::MidiBuffer midi;
};
