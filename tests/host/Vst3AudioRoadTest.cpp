// The limiter as a host hears it, through JUCE's own VST3 hosting of the built
// bundle: level at the ceiling, the reported latency, automation, project state.

#include "HostedPlugin.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace host_testing;

namespace
{
    // Parameter indices in the plug-in's order.
    enum Index
    {
        headroom, ceiling, release, type, clip, drive, color, dryWet, lookahead, mode, bypassSwitch, loudnessSwitch
    };

    struct Range
    {
        float start, end;
    };

    // The plain ranges of the float parameters; the switches are 0 or 1.
    constexpr Range ranges[] = { { -36, 0 }, { -36, 0 }, { 1, 4000 }, { 0, 3 }, { 0, 100 }, { 0, 1 },
                                 { 0, 1 },   { 0, 1 },   { 0, 5 },    { 0, 1 }, { 0, 1 },   { 0, 1 } };

    /** Sets a parameter in its own units, as host automation: it reaches the
        plug-in with the next block. Ranges are linear except Release and Clip. */
    void set (juce::AudioPluginInstance& plugin, Index index, float value)
    {
        jassert (index != release && index != clip);
        const auto& range = ranges[index];
        plugin.getParameters()[index]->setValueNotifyingHost ((value - range.start) / (range.end - range.start));
    }

    /** Renders a mono signal on both channels in blocks; returns channel 0. */
    std::vector<float> render (juce::AudioPluginInstance& plugin, const std::vector<float>& input, int blockSize)
    {
        std::vector<float> output;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
            buffer.setSize (2, n, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input.data() + start, n);

            plugin.processBlock (buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }

        return output;
    }

    std::vector<float> sineAt (float dbfs, double frequency, double rate, int length)
    {
        std::vector<float> signal ((size_t) length);
        const auto amplitude = juce::Decibels::decibelsToGain (dbfs);

        for (int i = 0; i < length; ++i)
            signal[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate);

        return signal;
    }
} // namespace

TEST (Vst3AudioRoad, LimitsToTheCeilingWithExactlyTheReportedLatency)
{
    const std::pair<double, int> rows[] = { { 44100.0, 220 }, { 48000.0, 240 }, { 96000.0, 480 } };

    for (const auto& [rate, latency] : rows)
    {
        SCOPED_TRACE (rate);
        const auto length = (int) rate * 2;
        const auto settled = (int) rate; // the second second
        const auto input = sineAt (-3.0f, 441.0, rate, length);
        const auto ceilingGain = juce::Decibels::decibelsToGain (-0.5f);

        // Wet: a -3 dBFS sine above a -6 dB headroom is brought to the -0.5 dB ceiling.
        auto wet = loadBuiltPlugin (rate, 512);
        ASSERT_EQ (wet->getLatencySamples(), latency);
        set (*wet, headroom, -6.0f);
        set (*wet, ceiling, -0.5f);
        const auto limited = render (*wet, input, 512);
        const auto peak = *std::max_element (limited.begin() + settled, limited.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_NEAR (std::abs (peak), ceilingGain, ceilingGain * 0.01f);
        EXPECT_LE (std::abs (peak), ceilingGain * 1.0001f);

        // Dry: the same input, delayed by exactly the latency the host was told.
        auto dry = loadBuiltPlugin (rate, 512);
        set (*dry, headroom, -6.0f);
        set (*dry, ceiling, -0.5f);
        set (*dry, dryWet, 0.0f);
        const auto delayed = render (*dry, input, 512);

        for (int i = settled; i < length; ++i)
            ASSERT_NEAR (delayed[(size_t) i], input[(size_t) (i - latency)], 1.0e-6f) << i;
    }
}

TEST (Vst3AudioRoad, AFreshInstanceOffersActiveStereoBusesAndPassesAudio)
{
    // A host that honours the buses' default-active flag touches no layout
    // before it plays; whatever the plug-in declares is what it gets.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int latency = 240;
    auto plugin = createBuiltPlugin (rate, blockSize);

    for (const bool isInput : { true, false })
    {
        SCOPED_TRACE (isInput ? "input" : "output");
        ASSERT_EQ (plugin->getBusCount (isInput), 1);
        const auto* bus = plugin->getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_TRUE (bus->isEnabled());
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    }

    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // DryWet 0: the output is the input, exactly the latency late; a plug-in
    // that saw no channels would leave the buffer as it came.
    prepareHosted (*plugin, rate, blockSize);
    set (*plugin, dryWet, 0.0f);
    const auto input = sineAt (-20.0f, 1000.0, rate, (int) rate);
    const auto output = render (*plugin, input, blockSize);

    for (int i = (int) rate / 2; i < (int) rate; ++i)
        ASSERT_NEAR (output[(size_t) i], input[(size_t) (i - latency)], 1.0e-6f) << i;
}

TEST (Vst3AudioRoad, AutomationNeverGivesNanOrPassesTheCeiling)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    auto plugin = loadBuiltPlugin (rate, blockSize);
    auto& parameters = plugin->getParameters();
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int sample = 0;

    auto renderBlock = [&] (float& blockPeak)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 2.0f * (float) std::sin (0.03 * (sample + i) * (ch + 1)) + (unit (random) - 0.5f));

        sample += blockSize;
        plugin->processBlock (buffer, midi);
        blockPeak = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s)) << ch << " " << i;
                blockPeak = std::max (blockPeak, std::abs (s));
            }
    };

    // Everything moves, the wrapper's bypass included: only finite samples.
    for (int block = 0; block < 400; ++block)
    {
        parameters[(int) (unit (random) * (float) parameters.size()) % parameters.size()]->setValueNotifyingHost (unit (random));
        float peak = 0.0f;
        renderBlock (peak);
    }

    // DryWet 1, no bypass, a fixed ceiling: everything else moves every block,
    // and after the ceiling has settled no sample passes it.
    plugin->getBypassParameter()->setValueNotifyingHost (0.0f);
    set (*plugin, bypassSwitch, 0.0f);
    set (*plugin, dryWet, 1.0f);
    set (*plugin, ceiling, -1.0f);
    const auto ceilingGain = juce::Decibels::decibelsToGain (-1.0f);
    const Index moving[] = { headroom, release, type, clip, drive, color, lookahead, mode, loudnessSwitch };

    for (int block = 0; block < 1200; ++block)
    {
        for (const auto index : moving)
            if (unit (random) < 0.3f)
                parameters[index]->setValueNotifyingHost (unit (random));

        float peak = 0.0f;
        renderBlock (peak);

        if (block >= 200)
            ASSERT_LE (peak, ceilingGain * 1.000001f) << "block " << block;
    }
}

TEST (Vst3AudioRoad, StateFromOneInstanceGivesAFreshOneTheSameParametersAndAudio)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 441;
    auto original = loadBuiltPlugin (rate, blockSize);
    auto& parameters = original->getParameters();
    const float values[] = { 0.7f, 0.9f, 0.2f, 0.1f, 0.3f, 0.4f, 0.6f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f };

    for (int i = 0; i < (int) std::size (values); ++i)
        parameters[i]->setValueNotifyingHost (values[i]);

    // The first block hands the changes to the plug-in; then its state is saved.
    const auto input = sineAt (-1.0f, 1000.0, rate, (int) rate);
    auto reference = render (*original, { input.begin(), input.begin() + blockSize }, blockSize);
    juce::MemoryBlock state;
    original->getStateInformation (state);

    auto restored = loadBuiltPlugin (rate, blockSize);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    testing_support::pumpMessages();

    for (int i = 0; i < (int) std::size (values); ++i)
        EXPECT_NEAR (restored->getParameters()[i]->getValue(), parameters[i]->getValue(), 1.0e-6f) << i;

    // A second fresh instance, given the same state, renders what the restored one does.
    auto twin = loadBuiltPlugin (rate, blockSize);
    twin->setStateInformation (state.getData(), (int) state.getSize());
    testing_support::pumpMessages();

    const auto a = render (*restored, input, blockSize);
    const auto b = render (*twin, input, blockSize);
    ASSERT_EQ (a.size(), b.size());

    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;

    // And the restored instance is limited the way the original was set up:
    // well below the input's -1 dBFS once settled (ceiling at normalised 0.9 = -3.6 dB).
    const auto peak = std::abs (*std::max_element (a.begin() + (int) rate / 2, a.end(), [] (float x, float y) { return std::abs (x) < std::abs (y); }));
    EXPECT_LE (peak, juce::Decibels::decibelsToGain (-3.6f) * 1.0001f);
}
