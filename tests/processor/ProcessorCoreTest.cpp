// The audio road through a whole plug-in instance: routing, bypass timing,
// meters, loudness feed, block lengths, real-time safety and lifetime.

#include "support/AllocationCounter.h"
#include "AudioRoadFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace
{
    /** A long test signal, cut into whatever blocks a test needs. */
    std::vector<float> testSignal (int length, float amplitude, unsigned seed = 1)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
        std::vector<float> signal ((size_t) length);

        for (int i = 0; i < length; ++i)
            signal[(size_t) i] = amplitude * (float) std::sin (0.05 * i) + noise (random) * amplitude;

        return signal;
    }

    struct Meters
    {
        float values[6];

        explicit Meters (const ProcessorCore& core)
            : values { core.inputPeakL.load(), core.inputPeakR.load(), core.outputPeakL.load(),
                       core.outputPeakR.load(), core.levelDb.load(), core.gainDb.load() }
        {
        }

        bool operator== (const Meters& other) const { return std::equal (std::begin (values), std::end (values), other.values); }
    };
} // namespace

using ProcessorCoreTest = AudioRoadFixture;

TEST_F (ProcessorCoreTest, BypassPlaysTheDryInputDelayedByTheLatencyAndFreezesTheMeters)
{
    // Both ways of bypassing go through the same checks: the dry input comes out exactly, delayed
    // by latency, and the meters stay frozen.
    enum class Bypass { switchParameter, wrapper };

    // Each pass builds a fresh instance, so the wrapper pass does not inherit the bypass switch
    // set during the first pass.
    for (const auto way : { Bypass::switchParameter, Bypass::wrapper })
    {
        SCOPED_TRACE (way == Bypass::wrapper ? "wrapper bypass" : "BypassSwitch");
        processor = std::make_unique<VoduveroDAVE11AudioProcessor>();
        prepare (rate, maxBlock);

        // One processed block first gives the meters non-zero figures, so a later check that they
        // are frozen cannot pass just because they are zero.
        auto block = sineBlock (2, 0, maxBlock);
        processor->processBlock (block, midi);
        const Meters before (core());
        ASSERT_GT (before.values[0], 0.0f);

        // Only the parameter route sets the switch. The wrapper route leaves it off and calls
        // processBlockBypassed instead.
        if (way == Bypass::switchParameter)
            setParameter (ParameterIDs::bypassSwitch, 1.0f);

        // From here the output must be the input, latency samples late.
        std::vector<float> inL, outL, inR, outR;

        for (int b = 0; b < 6; ++b)
        {
            // Start positions continue from the first block at (b + 1) * maxBlock, so the six
            // bypassed blocks form one unbroken stretch of signal.
            auto bypassed = sineBlock (2, (b + 1) * maxBlock, maxBlock, 0.9f);
            inL.insert (inL.end(), bypassed.getReadPointer (0), bypassed.getReadPointer (0) + maxBlock);
            inR.insert (inR.end(), bypassed.getReadPointer (1), bypassed.getReadPointer (1) + maxBlock);

            if (way == Bypass::wrapper)
                processor->processBlockBypassed (bypassed, midi);
            else
                processor->processBlock (bypassed, midi);

            outL.insert (outL.end(), bypassed.getReadPointer (0), bypassed.getReadPointer (0) + maxBlock);
            outR.insert (outR.end(), bypassed.getReadPointer (1), bypassed.getReadPointer (1) + maxBlock);
        }

        // The first latency output samples come from audio held in the delay before bypass began,
        // so the comparison starts there. After that, sample i must equal input i - latency bit
        // for bit, with no gain or smoothing on the dry path.
        for (size_t i = latency; i < outL.size(); ++i)
        {
            ASSERT_EQ (outL[i], inL[i - latency]) << i;
            ASSERT_EQ (outR[i], inR[i - latency]) << i;
        }

        // Six louder bypassed blocks must leave all six figures identical to the snapshot, so
        // bypassed blocks publish nothing.
        EXPECT_TRUE (Meters (core()) == before);
    }
}

TEST_F (ProcessorCoreTest, SwitchingBypassEitherWayKeepsOneContinuousTimeline)
{
    // With DryWet 0 the patch plays its delayed dry path, so processed and
    // bypassed blocks must join into the input, delayed, with no sample
    // repeated or lost at any switch, whatever the block lengths.
    setParameter (ParameterIDs::dryWet, 0.0f);
    // Pumping the message loop lets the queued parameter change arrive before any audio runs.
    testing_support::pumpMessages (20);

    const int total = 96000;
    const auto input = testSignal (total, 0.4f);
    std::vector<float> output;
    std::mt19937 random (3);
    int position = 0;

    for (int b = 0; position < total; ++b)
    {
        // Block lengths run from 1 to maxBlock, never zero. The min keeps the last block from
        // running past total.
        const auto length = std::min (total - position, 1 + (int) (random() % maxBlock));
        juce::AudioBuffer<float> block (2, length);

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input.data() + position, length);

        // Blocks 300 to 309 and 400 to 404 under the switch, 500 to 509 under the wrapper.
        setParameter (ParameterIDs::bypassSwitch, (b >= 300 && b < 310) || (b >= 400 && b < 405) ? 1.0f : 0.0f);

        // The wrapper blocks come while the switch is off, so entering and leaving each kind of
        // bypass is crossed at least once.
        if (b >= 500 && b < 510)
            processor->processBlockBypassed (block, midi);
        else
            processor->processBlock (block, midi);

        // Only the right channel is kept, because both channels carry the same input.
        output.insert (output.end(), block.getReadPointer (1), block.getReadPointer (1) + length);
        position += length;
    }

    // After the first half second, in which the patch's controls settle.
    for (int i = 24000; i < total; ++i)
        ASSERT_NEAR (output[(size_t) i], input[(size_t) (i - latency)], 1.0e-6f) << i;
}

TEST_F (ProcessorCoreTest, MonoHostGetsLimitedAudioInItsOneChannel)
{
    // Headroom and ceiling are both at -6 dB against a 0.9 input, so the limiter must pull the
    // settled peak down to the ceiling.
    setParameter (ParameterIDs::headroom, -6.0f);
    setParameter (ParameterIDs::ceiling, -6.0f);
    testing_support::pumpMessages (20);
    const auto ceiling = juce::Decibels::decibelsToGain (-6.0f);
    float settledPeak = 0.0f;

    for (int b = 0; b < 200; ++b)
    {
        auto block = sineBlock (1, b * maxBlock, maxBlock, 0.9f);
        processor->processBlock (block, midi);

        // Only blocks from 100 on count, once the gain has settled. The peak must land within 0.1
        // percent above the ceiling and above 90 percent of it.
        if (b >= 100)
            settledPeak = std::max (settledPeak, block.getMagnitude (0, 0, maxBlock));

        // With a single input channel, the right input meter mirrors the left on every block.
        EXPECT_EQ (core().inputPeakR.load(), core().inputPeakL.load());
    }

    EXPECT_NEAR (core().inputPeakL.load(), 0.9f, 0.01f);
    EXPECT_LE (settledPeak, ceiling * 1.001f);
    EXPECT_GT (settledPeak, ceiling * 0.9f);
    // The input copy follows the host's channel count: 1 here, 2 after stereo blocks, and 0 before
    // any block.
    EXPECT_EQ (core().getInputCopyChannelCount(), 1);
}

TEST_F (ProcessorCoreTest, OneInputChannelFeedsBothSidesAndEveryOutputIsMeasured)
{
    // A -20 dBFS 1 kHz sine, as a stereo host sends it on both channels and as
    // a mono-in, stereo-out host sends it: on channel 0, with the output-only
    // channel 1 holding whatever the wrapper left there.
    const auto run = [this] (const juce::AudioChannelSet& input)
    {
        float loudness = 0.0f;
        // A fresh instance per layout keeps the stereo run's loudness history out of the mono run.
        processor = std::make_unique<VoduveroDAVE11AudioProcessor>();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        EXPECT_TRUE (processor->setBusesLayout (layout));
        prepare (rate, maxBlock);

        const auto amplitude = juce::Decibels::decibelsToGain (-20.0f);
        juce::Random leftovers (3);
        juce::AudioBuffer<float> block (2, maxBlock);
        bool centred = true;
        // This is four seconds of blocks, after which the figures are read and bypass is switched
        // on for the last four blocks.
        const auto blocks = 4 * (int) rate / maxBlock;

        // The last blocks bypassed: the dry signal, delayed, stays centred too.
        for (int b = 0; b < blocks + 4; ++b)
        {
            // The check runs before block number blocks is filled, so it reads the figures of
            // fully processed audio only.
            if (b == blocks)
            {
                EXPECT_EQ (core().inputPeakR.load(), core().inputPeakL.load());
                EXPECT_NEAR (core().inputPeakL.load(), amplitude, 0.001f);
                loudness = core().loudness.getShortTermLoudness();
                setParameter (ParameterIDs::bypassSwitch, 1.0f);
            }

            for (int i = 0; i < maxBlock; ++i)
            {
                const auto s = sine (b * maxBlock + i, amplitude, 1000.0);
                block.setSample (0, i, s);
                // For mono input, channel 1 gets noise in [-0.5, 0.5), standing in for whatever
                // the wrapper left there. The output must still match channel 0 exactly, so that
                // noise must be ignored.
                block.setSample (1, i, input.size() == 2 ? s : leftovers.nextFloat() - 0.5f);
            }

            processor->processBlock (block, midi);

            // Centring is checked on every block, processed and bypassed alike.
            for (int i = 0; i < maxBlock; ++i)
                centred = centred && block.getSample (0, i) == block.getSample (1, i);
        }

        EXPECT_TRUE (centred);
        return loudness;
    };

    const auto stereo = run (juce::AudioChannelSet::stereo());
    const auto monoIn = run (juce::AudioChannelSet::mono());

    EXPECT_NEAR (stereo, -20.0f, 0.3f);
    // Mono input must read as loud as the same sine sent on both channels, so the one channel is
    // measured as both sides.
    EXPECT_NEAR (monoIn, stereo, 0.01f);
}

TEST_F (ProcessorCoreTest, ChannelsFromTwoOnPassUntouchedAndUndelayed)
{
    for (int b = 0; b < 4; ++b)
    {
        auto block = sineBlock (4, b * maxBlock, maxBlock);
        const auto original = block;

        processor->processBlock (block, midi);

        // Channels 2 and 3 must come back sample-identical to the copy: no processing and no
        // latency beyond the first two channels.
        for (int ch = 2; ch < 4; ++ch)
            for (int i = 0; i < maxBlock; ++i)
                ASSERT_EQ (block.getSample (ch, i), original.getSample (ch, i)) << ch << " " << i;
    }
}

TEST_F (ProcessorCoreTest, MetersDescribeTheLastBlock)
{
    EXPECT_EQ (core().getInputCopyChannelCount(), 0);
    setParameter (ParameterIDs::headroom, -12.0f);
    setParameter (ParameterIDs::ceiling, -1.0f);

    for (int b = 0; b < 400; ++b)
    {
        auto block = sineBlock (2, b * maxBlock, maxBlock, 0.5f);
        processor->processBlock (block, midi);
    }

    EXPECT_EQ (core().getInputCopyChannelCount(), 2);
    EXPECT_NEAR (core().inputPeakL.load(), 0.5f, 0.01f);
    // The right input peak is half the left, which shows sineBlock gives the right channel half
    // the amplitude. The output therefore keeps that 1:2 ratio at the ceiling.
    EXPECT_NEAR (core().inputPeakR.load(), 0.25f, 0.01f);
    // A -6 dB peak above a -12 dB headroom is brought up to the -1 dB ceiling:
    // +5 dB on both channels.
    const auto ceiling = juce::Decibels::decibelsToGain (-1.0f);
    EXPECT_NEAR (core().outputPeakL.load(), ceiling, 0.02f);
    EXPECT_NEAR (core().outputPeakR.load(), ceiling / 2.0f, 0.02f);
    // The level follows the louder left input: gainToDecibels (0.5) is about -6.02 dB.
    EXPECT_NEAR (core().levelDb.load(), juce::Decibels::gainToDecibels (0.5f), 0.1f);
    EXPECT_NEAR (core().gainDb.load(), 5.0f, 0.5f);

    // An empty block runs and publishes zeros; a buffer without channels is left alone.
    juce::AudioBuffer<float> empty (2, 0);
    processor->processBlock (empty, midi);

    for (const auto value : Meters (core()).values)
        EXPECT_EQ (value, 0.0f);

    // There is no assertion here. A buffer with no channels only has to pass through the call.
    juce::AudioBuffer<float> noChannels (0, 64);
    processor->processBlock (noChannels, midi);
}

TEST_F (ProcessorCoreTest, LoudnessSwitchOffFreezesTheFiguresAndOnResumes)
{
    auto run = [this] (int blocks, float amplitude)
    {
        for (int b = 0; b < blocks; ++b)
        {
            auto block = sineBlock (2, b * maxBlock, maxBlock, amplitude);
            processor->processBlock (block, midi);
        }
    };

    // Each run starts its sine at position 0, so runs differ only in amplitude.
    run (400, 0.3f); // 2 s: figures are up
    const auto shortTerm = core().loudness.getShortTermLoudness();
    const auto peak = core().truePeak.peak.load();
    // The test stops unless short-term loudness has risen above -300, so the freeze check below
    // compares a measured figure.
    ASSERT_GT (shortTerm, -300.0f);

    setParameter (ParameterIDs::loudnessSwitch, 0.0f);
    run (400, 0.9f);
    // Exact equality: with the switch off, a tripled amplitude leaves both the loudness and the
    // true peak untouched.
    EXPECT_EQ (core().loudness.getShortTermLoudness(), shortTerm);
    EXPECT_EQ (core().truePeak.peak.load(), peak);

    setParameter (ParameterIDs::loudnessSwitch, 1.0f);
    run (400, 0.9f);
    // A 0.9 sine is about 9.5 dB louder than 0.3. Requiring more than 3 dB leaves room for a
    // window that still holds some of the quieter audio.
    EXPECT_GT (core().loudness.getShortTermLoudness(), shortTerm + 3.0f);
    EXPECT_GT (core().truePeak.peak.load(), peak);
}

TEST_F (ProcessorCoreTest, OversizedBlocksEqualTheSameSamplesInLegalBlocks)
{
    // Two instances with the same history; then one gets blocks of three times
    // the prepared maximum, the other the same samples in blocks of the maximum.
    setParameter (ParameterIDs::headroom, -12.0f);
    auto legal = std::make_unique<VoduveroDAVE11AudioProcessor>();
    legal->prepareToPlay (rate, maxBlock);
    // The legal instance gets the headroom through its own parameter, matching the setting made on
    // the fixture's processor above.
    auto* parameter = legal->getCore()->valueTreeHandler->apvts.getParameter (ParameterIDs::headroom);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (-12.0f));
    testing_support::pumpMessages (20);

    const auto input = testSignal (maxBlock * 3 * 40, 0.8f);

    for (int b = 0; b < 40; ++b)
    {
        // Each big block covers three legal blocks, read at offsets 0, maxBlock and 2 * maxBlock
        // of the same source.
        const auto* source = input.data() + b * maxBlock * 3;
        juce::AudioBuffer<float> big (2, maxBlock * 3);

        for (int ch = 0; ch < 2; ++ch)
            big.copyFrom (ch, 0, source, maxBlock * 3);

        processor->processBlock (big, midi);

        for (int piece = 0; piece < 3; ++piece)
        {
            juce::AudioBuffer<float> small (2, maxBlock);

            for (int ch = 0; ch < 2; ++ch)
                small.copyFrom (ch, 0, source + piece * maxBlock, maxBlock);

            legal->processBlock (small, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < maxBlock; ++i)
                    ASSERT_EQ (big.getSample (ch, piece * maxBlock + i), small.getSample (ch, i)) << b << " " << ch << " " << i;
        }
    }

    EXPECT_EQ (core().getInputCopyChannelCount(), 2);
    EXPECT_GT (core().inputPeakL.load(), 0.0f);
}

TEST_F (ProcessorCoreTest, ChangingBlockLengthsKeepTheLatencyAndNeverAllocate)
{
    // DryWet 0: the output is the input, latency samples late, whatever the
    // sequence of block lengths; and no block allocates, from the first one on.
    setParameter (ParameterIDs::dryWet, 0.0f);
    processor->prepareToPlay (rate, maxBlock);
    testing_support::pumpMessages (20);

    const int total = 96000;
    const auto input = testSignal (total, 0.3f);
    std::vector<float> output;
    std::mt19937 random (11);
    int position = 0;
    int64_t allocations = 0;
    juce::AudioBuffer<float> block (2, maxBlock);
    // This is a note-on for note 60, velocity 100. Reserving 1024 bytes of MIDI space up front
    // keeps adding one event per block from growing the buffer.
    const juce::uint8 noteOn[] = { 0x90, 60, 100 };
    midi.ensureSize (1024);
    // The id is built once, outside the counted window, because constructing a juce::String could
    // itself allocate.
    const juce::String releaseId (ParameterIDs::release);

    while (position < total)
    {
        // Lengths run from 0 to maxBlock inclusive, so empty blocks occur too.
        const auto length = std::min (total - position, (int) (random() % (maxBlock + 1)));
        // The last argument, avoidReallocating, keeps the maxBlock storage, so resizing the test's
        // own buffer never allocates.
        block.setSize (2, length, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input.data() + position, length);

        midi.addEvent (noteOn, 3, 0);

        // The counter brackets only this thread's processBlock and parameterChanged calls, so
        // allocations made by other threads are not counted.
        const auto before = AllocationCounter::allocationsOnThisThread();
        processor->processBlock (block, midi);
        // Automation on the audio thread goes through the mapping without allocating.
        core().valueTreeHandler->parameterChanged (releaseId, 0.0f);
        allocations += AllocationCounter::allocationsOnThisThread() - before;

        // processBlock must consume the MIDI each time; otherwise a note-on would pile up in the
        // buffer every block.
        EXPECT_TRUE (midi.isEmpty());
        output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + length);
        position += length;
    }

    EXPECT_EQ (allocations, 0);

    for (int i = 24000; i < total; ++i)
        ASSERT_NEAR (output[(size_t) i], input[(size_t) (i - latency)], 1.0e-6f) << i;
}

TEST (ProcessorCoreLifetime, CreatePrepareDestroyAtOnce)
{
    // Each instance leaves a parameter push (and possibly a drain) queued behind it.
    for (int i = 0; i < 50; ++i)
    {
        auto processor = std::make_unique<VoduveroDAVE11AudioProcessor>();
        // Each instance gets a different rate and maximum block length.
        processor->prepareToPlay (44100.0 + i, 64 + i);

        // Even-numbered instances also process one block, so some are destroyed with that extra
        // work queued and some without.
        if (i % 2 == 0)
        {
            juce::AudioBuffer<float> block (2, 64);
            block.clear();
            juce::MidiBuffer midi;
            processor->processBlock (block, midi);
        }
    }

    // The queued work of all fifty destroyed instances runs only here, after every instance is
    // gone.
    testing_support::pumpMessages (100);
}

// The host saves and restores the project on the message thread while its audio
// thread keeps processing and the editor reads the meters: ThreadSanitizer's case.
TEST (ProcessorCoreThreads, StateSavedAndRestoredWhileTheAudioRuns)
{
    VoduveroDAVE11AudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    auto& core = *processor.getCore();
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;

        // There are 600 blocks of 128 samples. Every fiftieth block, starting at block 25, goes
        // through the wrapper bypass instead.
        for (int block = 0; block < 600; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (ch, i, 0.8f * (float) std::sin (0.02 * (block * 128 + i)));

            if (block % 50 == 25)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);
        }

        done = true;
    });

    juce::MemoryBlock state;
    float sink = 0.0f;

    // The message thread keeps saving, restoring and reading for as long as the audio thread runs,
    // so every step overlaps processing.
    for (int round = 0; ! done; ++round)
    {
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        // Clearing stateRestored and flipping headroomLinked each round makes these writes race
        // with audio-thread reads too.
        core.stateRestored = false;
        core.valueTreeHandler->headroomLinked = (round % 2) == 0;
        // Summing the readings into sink keeps the reads from being dropped. The final check that
        // sink is finite also catches a torn or NaN value.
        sink += core.inputPeakL + core.outputPeakR + core.levelDb + core.gainDb
              + core.loudness.getShortTermLoudness() + core.truePeak.peak.load() + (float) core.getInputCopyChannelCount();
        testing_support::pumpMessages (1);
    }

    audio.join();
    EXPECT_TRUE (std::isfinite (sink));
    // After the stereo blocks, the input copy holds two channels, so the state restores left the
    // channel count intact.
    EXPECT_EQ (core.getInputCopyChannelCount(), 2);
}
