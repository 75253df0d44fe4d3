/*
 * Tests the processor's fixed answers and its latency handling. Latency is checked both as a pure
 * function of the sample rate and as what prepareToPlay reports to a listener. The remaining tests
 * cover name, MIDI flags, programs and buses, which layouts are accepted, and what the plug-in
 * factory function builds. The only state the tests share is what each test creates for itself.
 */
#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // Counts only the change callbacks whose details carry latencyChanged; parameter callbacks and
    // other kinds of change are ignored, so the count measures latency notifications alone.
    struct LatencyListener : juce::AudioProcessorListener
    {
        int latencyNotifications = 0;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyNotifications;
        }
    };
} // namespace

// The rows pin the latency at 5 ms in whole samples with the fraction dropped: 88200 gives 441,
// 44100.9 gives 220 (not 220.5), 199.9 gives 0, and zero or negative rates give 0 rather than a
// negative latency.
TEST (ProcessorLatency, FiveMillisecondsOfTheTruncatedRate)
{
    struct Row
    {
        double rate;
        int samples;
    };
    const Row rows[] = {
        { 22050.0, 110 }, { 44100.0, 220 }, { 44100.9, 220 }, { 48000.0, 240 },
        { 88200.0, 441 }, { 96000.0, 480 }, { 192000.0, 960 }, { 8000.0, 40 },
        { 199.9, 0 },     { 0.0, 0 },       { -48000.0, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.rate);
        EXPECT_EQ (VoduveroDAVE11AudioProcessor::latencyForSampleRate (row.rate), row.samples);
    }

    // The static function alone does not show that the value reaches the host, so this checks that
    // prepareToPlay stores it as the processor's reported latency (96000 gives 480).
    VoduveroDAVE11AudioProcessor processor;
    processor.prepareToPlay (96000.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 480);
}

// The latency starts at 0, so the first prepare (0 to 220) notifies once. A new block size, or
// 44100.9 (still 220), must not notify again. Moving to 48000 (220 to 240) is the second
// notification.
TEST (ProcessorLatency, HostIsNotifiedOnlyWhenTheLatencyChanges)
{
    VoduveroDAVE11AudioProcessor processor;
    LatencyListener listener;
    processor.addListener (&listener);

    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (listener.latencyNotifications, 1); // latency starts at 0
    processor.prepareToPlay (44100.0, 256);
    processor.prepareToPlay (44100.9, 512);
    EXPECT_EQ (listener.latencyNotifications, 1);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (listener.latencyNotifications, 2);
    EXPECT_EQ (processor.getLatencySamples(), 240);

    processor.removeListener (&listener);
}

TEST (ProcessorIdentity, FixedAnswers)
{
    VoduveroDAVE11AudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tolvane");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // There is a single program: selecting index 3 leaves the current program at 0, every index
    // names an empty string, and a rename is dropped.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (5), "");
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getProgramName (0), "");

    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // Stereo and active from the start: hosts that honour the default-active
    // flag send audio without asking for a layout first.
    for (const bool isInput : { true, false })
    {
        EXPECT_EQ (processor.getBus (isInput, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (processor.getBus (isInput, 0)->isEnabledByDefault());
        EXPECT_EQ (processor.getChannelCountOfBus (isInput, 0), 2);
    }
    EXPECT_EQ (processor.getLatencySamples(), 0); // only prepareToPlay sets it
}

// Every input/output pair from mono, stereo, 5.1 and disabled must be accepted, mismatched channel
// counts included. Applying a mono layout afterwards must then actually leave one output channel.
TEST (ProcessorIdentity, AcceptsEveryBusLayout)
{
    VoduveroDAVE11AudioProcessor processor;
    const juce::AudioChannelSet sets[] = { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(),
                                           juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::disabled() };

    for (const auto& in : sets)
        for (const auto& out : sets)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            EXPECT_TRUE (processor.checkBusesLayoutSupported (layout)) << in.getDescription() << " -> " << out.getDescription();
        }

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor.setBusesLayout (mono));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
}

// The factory must return this processor type with its core already built, at UI scale 1, not yet
// marked as restored from state, and with twelve parameters.
TEST (ProcessorIdentity, CreatePluginFilterMakesAWholeInstance)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    auto* ours = dynamic_cast<VoduveroDAVE11AudioProcessor*> (processor.get());
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->getCore(), nullptr);
    EXPECT_EQ (ours->getCore()->uiScale, 1.0f);
    EXPECT_FALSE (ours->getCore()->stateRestored);
    EXPECT_EQ (processor->getParameters().size(), 12);
}
