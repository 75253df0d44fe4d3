// The built bundle as a host sees it through JUCE's own VST3 hosting.

#include "HostedPlugin.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace host_testing;

TEST (Vst3Host, DescribesThePlugin)
{
    // Reads the plug-in's description as a host lists it and checks each field, including that the
    // plug-in is an effect rather than an instrument.
    const auto description = describeBuiltPlugin();

    EXPECT_EQ (description.name, "Tolvane");
    EXPECT_EQ (description.manufacturerName, "Brenmoor Audio");
    EXPECT_EQ (description.version, "1.1");
    EXPECT_EQ (description.category, "Fx|Dynamics");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
}

TEST (Vst3Host, OffersStereoInAndOut)
{
    auto plugin = loadBuiltPlugin (48000.0, 512);
    // One stereo bus in each direction gives two channels in and two channels out.
    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST (Vst3Host, SeesTwelveParametersAndTheWrappersBypass)
{
    auto plugin = loadBuiltPlugin (48000.0, 512);
    const auto& params = plugin->getParameters();

    const char* expectedNames[] = { "Headroom", "Ceiling", "Release", "Type", "Clip", "Saturation", "Color",
                                    "DryWet", "Lookahead", "Mode", "BypassSwitch", "LoudnessSwitch", "Bypass" };
    // Twelve plug-in parameters plus the wrapper's Bypass at the end. The count is asserted first,
    // so the loop below never reads past the names.
    ASSERT_EQ (params.size(), (int) std::size (expectedNames));

    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ (params[i]->getName (100), expectedNames[i]) << "index " << i;

    // The automation flags carry through the wrapper: both switches are automatable except
    // LoudnessSwitch.
    EXPECT_TRUE (params[9]->isAutomatable());   // Mode
    EXPECT_TRUE (params[10]->isAutomatable());  // BypassSwitch
    EXPECT_FALSE (params[11]->isAutomatable()); // LoudnessSwitch
    EXPECT_EQ (plugin->getBypassParameter(), params[12]);

    // Units and texts travel through the wrapper.
    EXPECT_EQ (params[0]->getLabel(), " dB");
    // Headroom's default of -0.5 and Release's default of 150 both come out with two decimals.
    EXPECT_EQ (params[0]->getCurrentValueAsText(), "-0.50");
    EXPECT_EQ (params[2]->getCurrentValueAsText(), "150.00");
}

TEST (Vst3Host, ReportsFiveMillisecondsOfLatency)
{
    // Five milliseconds at each rate: 0.005 × 44100 = 220.5, reported as 220; 240 at 48 kHz; 480
    // at 96 kHz.
    const std::pair<double, int> rows[] = { { 44100.0, 220 }, { 48000.0, 240 }, { 96000.0, 480 } };

    for (const auto& [rate, samples] : rows)
    {
        SCOPED_TRACE (rate);
        auto plugin = loadBuiltPlugin (rate, 512);
        EXPECT_EQ (plugin->getLatencySamples(), samples);
    }
}

TEST (Vst3Host, AudioComesBackAtItsLevel)
{
    constexpr double rate = 48000.0;
    // A 1 kHz tone at 48 kHz repeats every 48 samples, so each 480-sample block holds exactly ten
    // cycles.
    constexpr int blockSize = 480;
    auto plugin = loadBuiltPlugin (rate, blockSize);

    // A -20 dBFS sine sits far below the default -0.5 dB ceiling and headroom,
    // so whatever the processing, it must come back at the same level.
    const float amplitude = juce::Decibels::decibelsToGain (-20.0f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;
    double sumIn = 0.0, sumOut = 0.0;

    for (int block = 0; block < 100; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto s = amplitude * (float) std::sin (phase);
            phase += juce::MathConstants<double>::twoPi * 1000.0 / rate;
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
            // Only the last 50 blocks are measured, which keeps the 240-sample delay and any early
            // settling out of both sums.
            if (block >= 50)
                sumIn += (double) s * s;
        }

        // The block is processed in place, so the buffer holds the output when the loop reads it
        // back.
        plugin->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s));
                if (block >= 50 && ch == 0)
                    sumOut += (double) s * s;
            }
    }

    // Energy rather than sample-by-sample comparison lets the delayed output match. 10·log10 of
    // the energy ratio is the level change in dB, allowed within half a decibel.
    EXPECT_NEAR (10.0 * std::log10 (sumOut / sumIn), 0.0, 0.5);
}
