/*
 * Tests for LoudnessAnalyser. Each test prepares an analyser for a sample rate, block size and
 * channel count, then feeds it synthesised tone programmes block by block and compares the
 * short-term, momentary, integrated and range readings with expected figures. The playThrough
 * helpers wrap play so that a callback can look at the readings after every block. They time each
 * reading by the programme's rendered position. The groups cover set-up lengths, K-weighting, the
 * conformance programmes, gating and reset edge cases, long programmes, independence from how
 * blocks are cut, allocation in process, and resets requested from another thread.
 */
#include "dsp/LoudnessAnalyser.h"

#include "support/AllocationCounter.h"
#include "LoudnessTestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace LoudnessTestSignals;

namespace
{
    // Most tests run at this rate, so one hop is 4800 samples and one 0.4 s span is 19200.
    constexpr double rate = 48000.0;
    // Both channels at 0 dB gain, so each carries the segment level unchanged.
    const std::vector<double> stereo { 0.0, 0.0 };

    /** Plays a programme through the analyser; after each block calls
        check (secondsPlayed).
    */
    template <typename Check>
    void playThrough (LoudnessAnalyser& analyser, ToneProgramme& programme, int blockSize, Check&& check)
    {
        // play renders the programme into its own block buffer, so the analyser sees exactly the
        // samples that were rendered.
        play (programme, blockSize, [&] (const float* const* channels, int numChannels, int n)
        {
            analyser.process (channels, numChannels, n);
            // position counts samples rendered so far, so the time is taken at the end of the
            // block just processed; ten blocks of 4800 at 48 kHz give 1.0 s.
            check ((double) programme.position() / analyser.getSampleRate());
        });
    }

    // Default block of 512 samples with a no-op check, for tests that only read the figures at the
    // end.
    void playThrough (LoudnessAnalyser& analyser, ToneProgramme& programme, int blockSize = 512)
    {
        playThrough (analyser, programme, blockSize, [] (double) {});
    }

    void playSilence (LoudnessAnalyser& analyser, double seconds)
    {
        // One silent segment with a 0 dB gain for each of the analyser's channels, so the channel
        // count matches what prepare was given; silence maps to amplitude 0.0, so every sample is
        // zero.
        ToneProgramme quiet (analyser.getSampleRate(), { { seconds, silence } }, std::vector<double> ((size_t) analyser.getNumChannels(), 0.0));
        playThrough (analyser, quiet);
    }
} // namespace

//==============================================================================
TEST (LoudnessAnalyserSetUp, WindowSpanAndHopFollowTheSampleRate)
{
    // Expected lengths in samples for one sample rate.
    struct Row
    {
        double sampleRate;
        int window, span, hop;
    };

    // Window is 3 s, span 0.4 s and hop 0.1 s of samples: at 44.1 kHz 3 × 44100 = 132300, 0.4 ×
    // 44100 = 17640 and 0.1 × 44100 = 4410.
    for (const Row& row : { Row { 44100.0, 132300, 17640, 4410 }, Row { 48000.0, 144000, 19200, 4800 }, Row { 96000.0, 288000, 38400, 9600 } })
    {
        SCOPED_TRACE (row.sampleRate);
        // A fresh analyser per row, so no earlier prepare can leave lengths behind.
        LoudnessAnalyser analyser;
        analyser.prepare (row.sampleRate, 512, 2);
        EXPECT_EQ (analyser.getWindowLength(), row.window);
        EXPECT_EQ (analyser.getSpanLength(), row.span);
        EXPECT_EQ (analyser.getHopLength(), row.hop);
    }
}

TEST (LoudnessAnalyserKWeighting, At48kHzTheCoefficientsAreThePublishedOnes)
{
    const auto k = LoudnessAnalyser::kWeightingFor (48000.0);
    const double published[2][5] = { { 1.5351249, -2.6916962, 1.1983929, -1.6906593, 0.7324808 },
                                      { 1.0, -2.0, 1.0, -1.9900475, 0.9900723 } };
    // Shelf first, then high-pass, in the same order as the rows of the published table.
    const LoudnessAnalyser::Coefficients* stages[2] = { &k.shelf, &k.highPass };

    for (int s = 0; s < 2; ++s)
    {
        const auto& c = *stages[s];
        // Gathered in the table's column order b0, b1, b2, a1, a2, so index i compares like with
        // like.
        const double derived[5] = { c.b0, c.b1, c.b2, c.a1, c.a2 };

        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (derived[i], published[s][i], 1.0e-7) << "stage " << s << " coefficient " << i;
    }
}

TEST (LoudnessAnalyserKWeighting, AFullScaleToneReadsTheSameAtEverySampleRate)
{
    // With coefficients fixed at their 48 kHz values this tone would read about
    // +0.2 at 44.1 kHz and -0.65 at 96 kHz. The bilinear transform itself moves
    // the 1 kHz gain by up to 0.03 dB between rates.
    for (double sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        // Two layouts: both channels at 0 dB, or the left alone with the right silenced to
        // amplitude zero.
        for (const auto& gains : { std::vector<double> { 0.0, 0.0 }, std::vector<double> { 0.0, silence } })
        {
            // Only the both-channels layout has a gain of exactly 0.0 on the second channel.
            const bool bothChannels = gains[1] == 0.0;
            SCOPED_TRACE (::testing::Message() << sampleRate << (bothChannels ? " Hz, both channels" : " Hz, left only"));
            LoudnessAnalyser analyser;
            analyser.prepare (sampleRate, 512, 2);
            // 3.5 s at 0 dBFS peak, longer than the 3 s window, so the final short-term value
            // covers the tone alone.
            ToneProgramme tone (sampleRate, { { 3.5, 0.0 } }, gains, 997.0);
            playThrough (analyser, tone);
            // With only one channel carrying the tone the energy halves: 10 log10 (0.5) ≈ -3.01.
            EXPECT_NEAR (analyser.getShortTermLoudness(), bothChannels ? 0.0 : -3.01, 0.04);
        }
    }
}

//==============================================================================
TEST (LoudnessAnalyserConformance, Tech3341ProgrammeLoudness)
{
    struct Row
    {
        const char* name;
        std::vector<Segment> segments;
        std::vector<double> channelGains;
        // Expected figures; shortTermAtEnd and momentaryAtEnd are only used when they differ from
        // unchecked.
        float integrated, shortTermAtEnd, momentaryAtEnd;
    };

    // A value no row expects as loudness, used to mark end readings that are not compared.
    const float unchecked = 1.0f;
    const std::vector<Row> rows {
        { "1: -23 dBFS", { { 20.0, -23.0 } }, stereo, -23.0f, -23.0f, -23.0f },
        { "2: -33 dBFS", { { 20.0, -33.0 } }, stereo, -33.0f, -33.0f, -33.0f },
        { "3: relative gate", { { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } }, stereo, -23.0f, unchecked, unchecked },
        { "4: absolute and relative gate", { { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } }, stereo, -23.0f, unchecked, unchecked },
        { "5: level steps", { { 20.0, -26.0 }, { 20.1, -20.0 }, { 20.0, -26.0 } }, stereo, -23.0f, unchecked, unchecked },
        { "6: five channels", { { 20.0, 0.0 } }, { -28.0, -28.0, -24.0, -30.0, -30.0 }, -23.0f, unchecked, unchecked },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        LoudnessAnalyser analyser;
        // Channel count comes from the gains, so row 6 runs with five channels.
        analyser.prepare (rate, 512, (int) row.channelGains.size());
        ToneProgramme programme (rate, row.segments, row.channelGains);
        playThrough (analyser, programme);

        EXPECT_NEAR (analyser.getIntegratedLoudness(), row.integrated, 0.1f);

        // Only the rows that end on the same level they hold throughout are checked at the end.
        if (row.shortTermAtEnd != unchecked)
        {
            EXPECT_NEAR (analyser.getShortTermLoudness(), row.shortTermAtEnd, 0.1f);
            EXPECT_NEAR (analyser.getMomentaryLoudness(), row.momentaryAtEnd, 0.1f);
        }
    }
}

TEST (LoudnessAnalyserConformance, Tech3341ShortTermAndMomentaryHoldSteady)
{
    // Case 9: each 3 s window holds 1.34 s at -20 and 1.66 s at -30 dBFS;
    // case 12: each 0.4 s span holds 0.18 s at -20 and 0.22 s at -30 dBFS.
    struct Row
    {
        const char* name;
        std::vector<Segment> pattern;
        // Seconds after which every window is filled by the repeating pattern alone.
        double steadyAfter;
        bool shortTerm;
    };

    for (const Row& row : { Row { "9: short-term", { { 1.34, -20.0 }, { 1.66, -30.0 } }, 3.0, true },
                            Row { "12: momentary", { { 0.18, -20.0 }, { 0.22, -30.0 } }, 1.0, false } })
    {
        SCOPED_TRACE (row.name);
        LoudnessAnalyser analyser;
        // A block size of one hop, matching the blocks playThrough is given below.
        analyser.prepare (rate, 4800, 2);
        // repeated keeps appending whole patterns until 20 s is reached, so case 9 runs 21 s (7 ×
        // 3 s).
        ToneProgramme programme (rate, repeated (row.pattern, 20.0), stereo);
        int readings = 0;

        // One callback per hop, so every short-term or momentary step is seen.
        playThrough (analyser, programme, analyser.getHopLength(), [&] (double seconds)
        {
            if (seconds < row.steadyAfter)
                return;

            ++readings;
            const float value = row.shortTerm ? analyser.getShortTermLoudness() : analyser.getMomentaryLoudness();
            // ASSERT inside the lambda ends only that call; later blocks are still played and
            // checked.
            ASSERT_NEAR (value, -23.0f, 0.1f) << "at " << seconds << " s";
        });

        // At one reading per 0.1 s after steadyAfter, roughly 180 and 190 readings are expected;
        // this proves the check actually ran.
        EXPECT_GT (readings, 100);
    }
}

TEST (LoudnessAnalyserConformance, Tech3342LoudnessRange)
{
    struct Row
    {
        const char* name;
        std::vector<double> levels;
        float range;
    };

    // Each level becomes a 20 s segment, and the expected range is given per row with a 1 LU
    // tolerance.
    for (const Row& row : { Row { "1", { -20.0, -30.0 }, 10.0f }, Row { "2", { -20.0, -15.0 }, 5.0f }, Row { "3", { -40.0, -20.0 }, 20.0f },
                            Row { "4", { -50.0, -35.0, -20.0, -35.0, -50.0 }, 15.0f } })
    {
        SCOPED_TRACE (row.name);
        std::vector<Segment> segments;

        for (double level : row.levels)
            segments.push_back ({ 20.0, level });

        LoudnessAnalyser analyser;
        analyser.prepare (rate, 512, 2);
        ToneProgramme programme (rate, segments, stereo);
        playThrough (analyser, programme);
        EXPECT_NEAR (analyser.getLoudnessRange(), row.range, 1.0f);
    }
}

//==============================================================================
TEST (LoudnessAnalyserEdgeCases, SilenceReadsTheFloor)
{
    LoudnessAnalyser analyser;
    analyser.prepare (rate, 512, 2);
    playSilence (analyser, 5.0);

    // Exact equality: silence must produce the floor constant itself, not merely a very low value.
    EXPECT_EQ (analyser.getShortTermLoudness(), LoudnessAnalyser::floorLoudness);
    EXPECT_EQ (analyser.getMomentaryLoudness(), LoudnessAnalyser::floorLoudness);
    EXPECT_EQ (analyser.getIntegratedLoudness(), LoudnessAnalyser::floorLoudness);
    EXPECT_EQ (analyser.getLoudnessRange(), 0.0f);
}

TEST (LoudnessAnalyserEdgeCases, SilenceAfterALoudProgrammeReadsTheFloorAgain)
{
    // The windows are summed as running sums; rounding left over from the loud
    // part must not keep the silent window above the floor.
    LoudnessAnalyser analyser;
    analyser.prepare (rate, 512, 2);
    // 10 s at 0 dBFS fills the running sums with large values before the silence.
    ToneProgramme loud (rate, { { 10.0, 0.0 } }, stereo);
    playThrough (analyser, loud);
    // 7 s of silence is longer than the 3 s window, so both windows hold only zeros at the end.
    playSilence (analyser, 7.0);

    EXPECT_EQ (analyser.getShortTermLoudness(), LoudnessAnalyser::floorLoudness);
    EXPECT_EQ (analyser.getMomentaryLoudness(), LoudnessAnalyser::floorLoudness);
    // Silent blocks fall below the absolute gate, so the integrated figure stays at the loud
    // part's level.
    EXPECT_NEAR (analyser.getIntegratedLoudness(), 0.0f, 0.1f);
}

TEST (LoudnessAnalyserEdgeCases, AGatingBlockOfExactlyMinus70IsNotCounted)
{
    // Only one full 0.4 s block is measured: find the tone level at which it
    // reads exactly -70, then check the block did not enter the integrated value.
    auto measure = [] (double amplitudeDb, float& momentary, float& integrated)
    {
        // A fresh analyser and exactly 0.4 s of tone, so only one gating block completes.
        LoudnessAnalyser analyser;
        analyser.prepare (rate, 512, 2);
        ToneProgramme tone (rate, { { 0.4, amplitudeDb } }, stereo);
        playThrough (analyser, tone);
        momentary = analyser.getMomentaryLoudness();
        integrated = analyser.getIntegratedLoudness();
    };

    // A bisection over tone level between -71 and -69 dB.
    double low = -71.0, high = -69.0;
    float momentary = 0.0f, integrated = 0.0f;
    bool found = false;

    // Up to 80 halvings; the 2 dB interval shrinks below double precision long before that.
    for (int i = 0; i < 80 && ! found; ++i)
    {
        const double mid = 0.5 * (low + high);
        measure (mid, momentary, integrated);
        // Exact float equality with the gate is required, not closeness.
        found = momentary == LoudnessAnalyser::absoluteGate;
        (momentary < LoudnessAnalyser::absoluteGate ? low : high) = mid;
    }

    ASSERT_TRUE (found) << "no tone level reads exactly -70";
    // A block at exactly the gate must be left out, so integrated stays at the floor.
    EXPECT_EQ (integrated, LoudnessAnalyser::floorLoudness);

    // When found, the last mid went to high, so this level lies just above the one that read
    // exactly -70 and its block must count.
    measure (high + 1.0e-4, momentary, integrated);
    ASSERT_GT (momentary, LoudnessAnalyser::absoluteGate);
    EXPECT_NEAR (integrated, -70.0f, 0.01f);
}

TEST (LoudnessAnalyserEdgeCases, RangeKeysRoundHalvesAwayFromZero)
{
    // The key is the value in tenths, rounded: -23.44 gives -234 and -23.46 gives -235, and -0.05
    // gives -1 rather than 0.
    const std::pair<float, int> rows[] = { { -23.45f, -235 }, { 23.45f, 235 }, { -23.44f, -234 }, { -23.46f, -235 }, { -0.05f, -1 }, { -23.0f, -230 } };

    for (const auto& [value, key] : rows)
        EXPECT_EQ (LoudnessAnalyser::rangeKeyOf (value), key) << value;
}

TEST (LoudnessAnalyserEdgeCases, ShortTermRisesWhileTheWindowFillsAfterAReset)
{
    LoudnessAnalyser analyser;
    // A block size of one hop, matching the blocks played below.
    analyser.prepare (rate, 4800, 2);
    ToneProgramme tone (rate, { { 4.0, -20.0 } }, stereo);
    // Starts at the floor, so the first reading can only rise.
    float previous = LoudnessAnalyser::floorLoudness;

    playThrough (analyser, tone, analyser.getHopLength(), [&] (double seconds)
    {
        const float now = analyser.getShortTermLoudness();
        // Fraction of the 3 s window holding tone; at 1.5 s this is 0.5, so the expected reading
        // is -20 + 10 log10 (0.5) ≈ -23.01.
        const double filled = std::min (seconds, 3.0) / 3.0;

        // The zeros left by the reset count: a third of a window reads 4.77 LU low.
        if (seconds > 0.25)
            ASSERT_NEAR (now, -20.0 + 10.0 * std::log10 (filled), 0.05) << "at " << seconds << " s";

        // The reading never falls while the window fills, within 1e-4 of float slack.
        ASSERT_GE (now, previous - 1.0e-4f) << "at " << seconds << " s";
        previous = now;
    });

    // After 4 s the window holds only tone, so the level reads in full.
    EXPECT_NEAR (analyser.getShortTermLoudness(), -20.0f, 0.05f);
}

TEST (LoudnessAnalyserEdgeCases, SurroundChannelsWeigh141Times)
{
    auto loudnessOfChannel = [] (int channel)
    {
        // All five channels are silent except the one under test, which is at 0 dB.
        std::vector<double> gains (5, silence);
        gains[(size_t) channel] = 0.0;
        LoudnessAnalyser analyser;
        analyser.prepare (rate, 512, 5);
        // 3 s of tone exactly fills one short-term window.
        ToneProgramme tone (rate, { { 3.0, -20.0 } }, gains);
        playThrough (analyser, tone);
        return analyser.getShortTermLoudness();
    };

    const float reference = loudnessOfChannel (0);
    // 10 log10 (1.41) ≈ 1.49 dB, the expected extra reading from a channel weighted by 1.41.
    const float surroundGain = (float) (10.0 * std::log10 (1.41));
    // Channels 1 and 2 read like channel 0; channels 3 and 4 read higher by surroundGain.
    const std::pair<int, float> rows[] = { { 1, 0.0f }, { 2, 0.0f }, { 3, surroundGain }, { 4, surroundGain } };

    for (const auto& [channel, gain] : rows)
        EXPECT_NEAR (loudnessOfChannel (channel) - reference, gain, 1.0e-3f) << "channel " << channel;
}

TEST (LoudnessAnalyserEdgeCases, ResetRestartsEveryFigure)
{
    LoudnessAnalyser analyser;
    analyser.prepare (rate, 512, 2);
    ToneProgramme before (rate, { { 10.0, -20.0 }, { 10.0, -30.0 } }, stereo);
    playThrough (analyser, before);
    // Shows there is a non-zero range for reset to clear, from the -20 and -30 steps.
    ASSERT_GT (analyser.getLoudnessRange(), 5.0f);

    analyser.reset();
    // The figures drop at once, before any further block is processed.
    EXPECT_EQ (analyser.getIntegratedLoudness(), LoudnessAnalyser::floorLoudness) << "the display sees the reset at once";
    EXPECT_EQ (analyser.getLoudnessRange(), 0.0f);

    // The filters keep ringing from the tone before the reset: a faint tail,
    // below the gates.
    playSilence (analyser, 0.5);
    // Only the short-term reading is bounded, since the ringing tail can lift it above the floor.
    EXPECT_LT (analyser.getShortTermLoudness(), LoudnessAnalyser::absoluteGate);
    EXPECT_EQ (analyser.getIntegratedLoudness(), LoudnessAnalyser::floorLoudness);
    EXPECT_EQ (analyser.getLoudnessRange(), 0.0f);

    ToneProgramme after (rate, { { 10.0, -40.0 } }, stereo);
    playThrough (analyser, after);
    // Three gating blocks straddle the start of the tone.
    EXPECT_NEAR (analyser.getIntegratedLoudness(), -40.0f, 0.1f);
    // A steady tone gives a range of about zero; a value left over from before the reset would
    // not.
    EXPECT_NEAR (analyser.getLoudnessRange(), 0.0f, 0.1f);
}

TEST (LoudnessAnalyserEdgeCases, NonFiniteSamplesDoNotStick)
{
    LoudnessAnalyser analyser;
    analyser.prepare (rate, 512, 2);
    ToneProgramme first (rate, { { 1.0, -20.0 } }, stereo);
    playThrough (analyser, first);

    // NaN, infinity and a huge finite value, two samples per channel.
    float bad[2][2] = { { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() }, { 1.0e30f, 0.0f } };
    const float* badChannels[2] = { bad[0], bad[1] };
    analyser.process (badChannels, 2, 2);

    ToneProgramme second (rate, { { 4.0, -20.0 } }, stereo);
    // 4 s, so the 3 s window no longer covers the bad samples.
    playThrough (analyser, second);
    EXPECT_NEAR (analyser.getShortTermLoudness(), -20.0f, 0.05f);
    // Both readings return to -20, so the non-finite input left nothing lasting behind.
    EXPECT_NEAR (analyser.getIntegratedLoudness(), -20.0f, 0.05f);
}

//==============================================================================
TEST (LoudnessAnalyserLongProgramme, TenMinutesKeepTheWholeProgrammeInTheFigures)
{
    // 6000 gating blocks: twice as many as a store of 3000 would keep.
    LoudnessAnalyser analyser;
    // 4096-sample blocks keep the ten-minute run short.
    analyser.prepare (rate, 4096, 2);
    // 300 s at -20 then 300 s at -30.
    ToneProgramme programme (rate, { { 300.0, -20.0 }, { 300.0, -30.0 } }, stereo);
    float atHalfTime = 0.0f;

    playThrough (analyser, programme, 4096, [&] (double seconds)
    {
        // atHalfTime == 0 marks "not yet taken", so the value is captured once at the end of the
        // first half.
        if (atHalfTime == 0.0f && seconds >= 299.9)
            atHalfTime = analyser.getIntegratedLoudness();
    });

    EXPECT_NEAR (atHalfTime, -20.0f, 0.05f);
    // Mean energy of the two halves: (1e-2 + 1e-3) / 2 = 0.0055, which is about -22.6. The
    // relative gate at about -32.6 keeps the -30 blocks.
    EXPECT_NEAR (analyser.getIntegratedLoudness(), 10.0 * std::log10 ((1.0e-2 + 1.0e-3) / 2.0), 0.05);
    // The two levels 10 LU apart give a range of about 10.
    EXPECT_NEAR (analyser.getLoudnessRange(), 10.0f, 0.15f);
}

TEST (LoudnessAnalyserBlocks, FiguresDoNotDependOnHowTheProgrammeIsCut)
{
    const std::vector<Segment> segments { { 5.0, -50.0 }, { 5.0, -35.0 }, { 5.0, -20.0 }, { 5.0, -35.0 } };
    LoudnessAnalyser whole, cut;
    whole.prepare (rate, 512, 2);
    cut.prepare (rate, 512, 2);

    ToneProgramme a (rate, segments, stereo);
    // Blocks of one second, far longer than the prepared 512.
    playThrough (whole, a, 48000);

    // Random lengths, many longer than the prepared block size.
    std::mt19937 random (7);
    // Random cuts from a single sample up to 9000.
    std::uniform_int_distribution<int> length (1, 9000);
    ToneProgramme b (rate, segments, stereo);
    // Capacity matches the largest length the distribution can draw.
    Block block (2, 9000);

    while (! b.finished())
    {
        const int n = b.render (block.pointers.data(), length (random));
        cut.process (block.pointers.data(), 2, n);
    }

    // Exact equality: cutting the programme differently must not change even the last bit.
    EXPECT_EQ (cut.getShortTermLoudness(), whole.getShortTermLoudness());
    EXPECT_EQ (cut.getMomentaryLoudness(), whole.getMomentaryLoudness());
    EXPECT_EQ (cut.getIntegratedLoudness(), whole.getIntegratedLoudness());
    EXPECT_EQ (cut.getLoudnessRange(), whole.getLoudnessRange());
}

TEST (LoudnessAnalyserBlocks, ProcessNeverAllocates)
{
    // Levels sweep through 60 dB so that many new histogram bins fill.
    std::vector<Segment> sweep;

    // Sixty 0.5 s steps from -60 up to -1 dBFS, 30 s in all.
    for (int i = 0; i < 60; ++i)
        sweep.push_back ({ 0.5, -60.0 + i });

    LoudnessAnalyser analyser;
    analyser.prepare (rate, 512, 2);
    ToneProgramme programme (rate, sweep, stereo);
    Block block (2, 2048);
    std::mt19937 random (3);
    std::uniform_int_distribution<int> length (1, 2048);
    int blocks = 0;
    int64_t allocations = 0;

    while (! programme.finished())
    {
        const int n = programme.render (block.pointers.data(), length (random));

        // Every 500th block resets first, so a process call that follows a reset is measured as
        // well.
        if (++blocks % 500 == 0)
            analyser.reset();

        // Only the allocations made by process on this thread are counted; rendering is excluded.
        const auto before = AllocationCounter::allocationsOnThisThread();
        analyser.process (block.pointers.data(), 2, n);
        allocations += AllocationCounter::allocationsOnThisThread() - before;
    }

    EXPECT_EQ (allocations, 0);
    // A positive range shows the histogram really was filled.
    EXPECT_GT (analyser.getLoudnessRange(), 0.0f);
}

//==============================================================================
TEST (LoudnessAnalyserThreads, ResetFromTheMessageThreadWhileBlocksRun)
{
    LoudnessAnalyser analyser;
    analyser.prepare (rate, 256, 2);
    std::atomic<bool> running { true };

    // The audio thread processes noise without pause until running is cleared.
    std::thread audio ([&]
    {
        std::mt19937 random (11);
        // Noise within ±0.5, so the readings stay well below the 10 upper bound checked below.
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        Block block (2, 256);

        while (running.load())
        {
            for (auto& channel : block.data)
                for (auto& sample : channel)
                    sample = noise (random);

            analyser.process (block.pointers.data(), 2, 256);
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        // Readings taken on this thread while blocks run must stay within the floor and 10.
        for (float value : { analyser.getShortTermLoudness(), analyser.getMomentaryLoudness(), analyser.getIntegratedLoudness() })
            ASSERT_TRUE (value >= LoudnessAnalyser::floorLoudness && value < 10.0f) << value;

        ASSERT_TRUE (analyser.getLoudnessRange() >= 0.0f);

        // A reset every tenth pass, 20 in all, each racing the audio thread.
        if (i % 10 == 0)
            analyser.reset();

        // 0.5 ms pauses let blocks run between readings.
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }

    running.store (false);
    // Joined before the single-threaded checks below.
    audio.join();

    // A request made while no block runs is carried out by the next block.
    analyser.reset();
    playSilence (analyser, 0.2);
    // 0.2 s of silence is shorter than one gating block, so nothing is counted after the reset.
    EXPECT_EQ (analyser.getIntegratedLoudness(), LoudnessAnalyser::floorLoudness);
    EXPECT_EQ (analyser.getLoudnessRange(), 0.0f);
}

TEST (LoudnessAnalyserThreads, AResetDuringABlockIsNeverOverwrittenByThatBlock)
{
    // One long block on the audio thread, and a reset from the display while it
    // runs. What the block measures after that point still comes from audio
    // before the reset, so none of it may reach the display: the figures stay
    // at the floor until a block that starts after the reset.
    const auto length = (int) rate * 60;
    // 60 s of samples, processed below as a single block.
    std::vector<float> tone ((size_t) length);

    // Amplitude 0.1 is -20 dBFS peak, at 997 Hz.
    for (int i = 0; i < length; ++i)
        tone[(size_t) i] = 0.1f * (float) std::sin (2.0 * 3.141592653589793 * 997.0 * i / rate);

    // Both channels read the same buffer.
    const float* channels[] { tone.data(), tone.data() };

    // Up to 20 attempts, because the block can finish before the reset lands.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        LoudnessAnalyser analyser;
        // Prepared for the whole length as one block.
        analyser.prepare (rate, length, 2);
        std::atomic<bool> finished { false };

        std::thread audio ([&]
        {
            analyser.process (channels, 2, length);
            finished = true;
        });

        // The block has published its first hop, so it is under way.
        while (analyser.getShortTermLoudness() == LoudnessAnalyser::floorLoudness && ! finished)
            std::this_thread::yield();

        // The reset races the block still running on the audio thread.
        analyser.reset();
        // Read after the reset, so a false finished means the reset fell inside the block.
        const bool duringTheBlock = ! finished;
        audio.join();

        if (! duringTheBlock)
            continue; // the block ended first: nothing was shown

        EXPECT_EQ (analyser.getShortTermLoudness(), LoudnessAnalyser::floorLoudness);
        EXPECT_EQ (analyser.getMomentaryLoudness(), LoudnessAnalyser::floorLoudness);
        EXPECT_EQ (analyser.getIntegratedLoudness(), LoudnessAnalyser::floorLoudness);
        EXPECT_EQ (analyser.getLoudnessRange(), 0.0f);

        // The next block starts after the reset and is shown again: a -20 dBFS
        // tone on both channels, once the window has filled.
        analyser.process (channels, 2, (int) rate * 4);
        // Four seconds fill the 3 s window, so short-term reads the full -20.
        EXPECT_NEAR (analyser.getShortTermLoudness(), -20.0f, 0.1f);
        EXPECT_NEAR (analyser.getIntegratedLoudness(), -20.0f, 0.1f);
        // One attempt with the reset inside the block is enough.
        return;
    }

    // Reached only if all 20 blocks ended before their reset.
    FAIL() << "the block always ended before the reset came";
}
