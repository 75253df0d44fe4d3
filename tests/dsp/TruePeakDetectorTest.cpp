/*
 * Exercises TruePeakDetector through tone programmes rendered into blocks and passed to process,
 * reading the held peak from its atomic member. That peak only rises while blocks run; a display
 * resets it by storing -300, after which the next block's true peak replaces it. The tests cover
 * the oversampling factor chosen by prepare, the true-peak cases of EBU Tech 3341, holding and
 * resetting, rate changes, blocks longer than prepared, allocation-free processing and a reset
 * from another thread.
 */
#include "dsp/TruePeakDetector.h"

#include "support/AllocationCounter.h"
#include "LoudnessTestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace LoudnessTestSignals;

namespace
{
    const std::vector<double> stereo { 0.0, 0.0 };

    float toDb (float linear)
    {
        // A linear value of 0 gives -inf, so this is read only for nonzero peaks.
        return 20.0f * std::log10 (linear);
    }

    // Feeds the whole programme to the detector in blocks of blockSize.
    void playInto (TruePeakDetector& detector, ToneProgramme programme, int blockSize = 512)
    {
        play (programme, blockSize, [&] (const float* const* channels, int numChannels, int n)
        {
            detector.process (channels, numChannels, n);
        });
    }

    ToneProgramme tone (double rate, double seconds, double levelDb, double frequency = 997.0, double phaseDegrees = 0.0)
    {
        // Converts degrees to radians for ToneProgramme; a single segment of the given length and
        // level.
        return ToneProgramme (rate, { { seconds, levelDb } }, stereo, frequency, phaseDegrees * M_PI / 180.0);
    }
} // namespace

//==============================================================================
TEST (TruePeakDetectorSetUp, UpsamplingFactorFollowsTheSampleRate)
{
    // The factor is 192000 / rate rounded down to a power of two, e.g. 44100 gives 4.35, so 4;
    // 22050 gives 8.7, so 8.
    const std::pair<double, int> rows[] = { { 22050.0, 8 }, { 32000.0, 4 }, { 44100.0, 4 }, { 48000.0, 4 }, { 88200.0, 2 }, { 96000.0, 2 }, { 176400.0, 1 }, { 192000.0, 1 },
                                            // 192000 / rate asks for five or more stages here; four is the most the upsampler has.
                                            { 8000.0, 16 },
                                            { 6000.0, 16 },
                                            { 4000.0, 16 } };

    // A fresh detector per rate, so no state from an earlier prepare carries over.
    for (const auto& [rate, factor] : rows)
    {
        TruePeakDetector detector;
        detector.prepare (rate, 512, 2);
        EXPECT_EQ (detector.getOversamplingFactor(), factor) << rate << " Hz";
    }
}

TEST (TruePeakDetectorConformance, Tech3341TruePeakCases)
{
    // Sines at 48 kHz whose samples miss the crest by up to 3 dB; the expected
    // true peak is the level of the sine, within +0.2 / -0.4 dB. The peak is
    // taken once the sine runs: an abrupt start overshoots in any band-limited
    // reconstruction.
    struct Row
    {
        const char* name;
        double frequency, phaseDegrees, levelDb;
    };

    const Row rows[] = { { "15: fs/4, 0 degrees", 12000.0, 0.0, -6.0 },
                         { "16: fs/4, 45 degrees", 12000.0, 45.0, -6.0 },
                         { "17: fs/6, 60 degrees", 8000.0, 60.0, -6.0 },
                         { "18: fs/8, 67.5 degrees", 6000.0, 67.5, -6.0 },
                         { "19: fs/4, 45 degrees, samples at 0 dBFS", 12000.0, 45.0, 3.0 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        TruePeakDetector detector;
        detector.prepare (48000.0, 512, 2);
        // Renders two halves of 24000 samples: the first lets the sine start up, then the peak is
        // reset so that only the steady second half counts.
        auto sine = tone (48000.0, 1.0, row.levelDb, row.frequency, row.phaseDegrees);
        Block block (2, 24000);
        sine.render (block.pointers.data(), 24000);
        detector.process (block.pointers.data(), 2, 24000);
        detector.peak.store (-300.0f);
        sine.render (block.pointers.data(), 24000);
        detector.process (block.pointers.data(), 2, 24000);

        const float measured = toDb (detector.peak.load());
        EXPECT_GE (measured, row.levelDb - 0.4);
        EXPECT_LE (measured, row.levelDb + 0.2);
    }
}

//==============================================================================
TEST (TruePeakDetectorEdgeCases, AtHighRatesThePeakIsTheSamplePeak)
{
    // At these rates the factor is 1, so the held peak must equal the largest absolute sample
    // exactly.
    for (double rate : { 176400.0, 192000.0 })
    {
        TruePeakDetector detector;
        detector.prepare (rate, 256, 2);
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-0.7f, 0.7f);
        Block block (2, 256);
        float samplePeak = 0.0f;

        for (auto& channel : block.data)
            for (auto& sample : channel)
            {
                sample = noise (random);
                samplePeak = std::max (samplePeak, std::abs (sample));
            }

        detector.process (block.pointers.data(), 2, 256);
        EXPECT_EQ (detector.peak.load(), samplePeak) << rate << " Hz";
    }
}

TEST (TruePeakDetectorEdgeCases, ThePeakHoldsUntilTheDisplayResetsIt)
{
    TruePeakDetector detector;
    detector.prepare (48000.0, 512, 2);
    playInto (detector, tone (48000.0, 0.2, -1.0));
    // The upsampler's filters delay the end of the loud part into the next block.
    playInto (detector, tone (48000.0, 0.1, -20.0));
    // Read after the quiet block, which has carried the delayed end of the loud tone through the
    // filters.
    const float loud = detector.peak.load();
    EXPECT_NEAR (toDb (loud), -1.0f, 0.2f);

    playInto (detector, tone (48000.0, 1.0, -20.0));
    // A full second of quieter signal must not lower the held value.
    EXPECT_EQ (detector.peak.load(), loud);

    // Silence before the reset clears the filter tails, so nothing from the -20 dB tone remains
    // afterwards.
    playInto (detector, tone (48000.0, 0.1, silence));
    detector.peak.store (-300.0f);
    playInto (detector, tone (48000.0, 0.1, silence));
    // The -300 reset value is replaced even by a peak of 0.
    EXPECT_EQ (detector.peak.load(), 0.0f) << "silence after a reset holds 0";

    playInto (detector, tone (48000.0, 0.2, -6.0));
    EXPECT_NEAR (toDb (detector.peak.load()), -6.0f, 0.2f);
}

TEST (TruePeakDetectorEdgeCases, ASampleRateChangeKeepsTheHeldPeak)
{
    TruePeakDetector detector;
    detector.prepare (48000.0, 512, 2);
    EXPECT_EQ (detector.getOversamplingFactor(), 4);
    playInto (detector, tone (48000.0, 0.2, -3.0));
    const float held = detector.peak.load();

    // The held value survives prepare even though the factor changes from 4 to 2.
    detector.prepare (96000.0, 512, 2);
    EXPECT_EQ (detector.getOversamplingFactor(), 2);
    EXPECT_EQ (detector.peak.load(), held);

    playInto (detector, tone (96000.0, 0.2, -12.0));
    EXPECT_EQ (detector.peak.load(), held);
}

TEST (TruePeakDetectorEdgeCases, BlocksLongerThanPreparedAreMeasuredInPieces)
{
    // One detector gets 1000-sample blocks against a prepared 64; the other gets slices of at most
    // 64 (15 of 64 and one of 40); both must end with the same peak.
    TruePeakDetector inPieces, byHost;
    inPieces.prepare (44100.0, 64, 2);
    byHost.prepare (44100.0, 64, 2);

    auto programme = tone (44100.0, 0.05, -2.0, 11025.0, 45.0);
    play (programme, 1000, [&] (const float* const* channels, int numChannels, int n)
    {
        inPieces.process (channels, numChannels, n);

        for (int start = 0; start < n; start += 64)
        {
            const float* piece[2] = { channels[0] + start, channels[1] + start };
            byHost.process (piece, numChannels, std::min (64, n - start));
        }
    });

    EXPECT_EQ (inPieces.peak.load(), byHost.peak.load());
    // At fs/4 with a 45° phase the samples sit about 3 dB below the crest, near -5 dB, so a
    // reading above -2.4 dB means the crest between samples was found.
    EXPECT_GT (toDb (inPieces.peak.load()), -2.4f) << "the crest between the samples is found";
}

TEST (TruePeakDetectorEdgeCases, ProcessNeverAllocates)
{
    TruePeakDetector detector;
    detector.prepare (44100.0, 512, 2);
    auto programme = tone (44100.0, 2.0, -6.0);
    std::mt19937 random (9);
    // Lengths up to 1500, beyond the prepared 512, so the splitting path is counted too.
    std::uniform_int_distribution<int> length (1, 1500);
    Block block (2, 1500);
    int64_t allocations = 0;

    while (! programme.finished())
    {
        const int n = programme.render (block.pointers.data(), length (random));
        // Only process is counted; rendering the tone stays outside the window.
        const auto before = AllocationCounter::allocationsOnThisThread();
        detector.process (block.pointers.data(), 2, n);
        allocations += AllocationCounter::allocationsOnThisThread() - before;
    }

    EXPECT_EQ (allocations, 0);
}

//==============================================================================
TEST (TruePeakDetectorThreads, TheDisplayResetsWhileBlocksRun)
{
    TruePeakDetector detector;
    detector.prepare (48000.0, 256, 2);
    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        auto programme = tone (48000.0, 1000.0, -6.0);
        Block block (2, 256);

        while (running.load())
        {
            programme.render (block.pointers.data(), 256);
            detector.process (block.pointers.data(), 2, 256);
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        const float held = detector.peak.load();
        // Either just reset, or a magnitude from the -6 dB tone (about 0.501) plus reconstruction
        // overshoot, but below 0.6.
        ASSERT_TRUE (held == -300.0f || (held >= 0.0f && held < 0.6f)) << held;

        // A reset every tenth iteration, about every 5 ms, while the audio thread writes.
        if (i % 10 == 0)
            detector.peak.store (-300.0f);

        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }

    running.store (false);
    audio.join();

    const float silent[2][256] = {};
    const float* channels[2] = { silent[0], silent[1] };
    // The first silent block flushes the tone's filter tails, so the block after the reset
    // measures exactly 0.
    detector.process (channels, 2, 256);
    detector.peak.store (-300.0f);
    detector.process (channels, 2, 256);
    EXPECT_EQ (detector.peak.load(), 0.0f);
}
