// The loudness analyser and the true-peak detector against libebur128 on the
// same generated programmes, at 44.1, 48 and 96 kHz.

#include "dsp/LoudnessAnalyser.h"
#include "dsp/TruePeakDetector.h"

#include "LoudnessTestSignals.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <random>

using namespace LoudnessTestSignals;

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // True when the compiler reports an address or thread sanitizer, by either GCC's macros or
    // clang's __has_feature; the tests then use fewer rates and shorter programmes.
    constexpr bool underSanitizer = true;
#elif defined(__has_feature)
  #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    constexpr bool underSanitizer = true;
  #else
    constexpr bool underSanitizer = false;
  #endif
#else
    constexpr bool underSanitizer = false;
#endif

    const std::vector<double> stereo { 0.0, 0.0 };

    // Both meters' results for one programme; truePeakDb is -300 when the true peak is not
    // measured.
    struct Figures
    {
        double integrated, shortTerm, range, truePeakDb;
    };

    /** Runs one programme through our meters and through libebur128. */
    void measure (ToneProgramme programme, double rate, bool withTruePeak, Figures& ours, Figures& reference)
    {
        const int numChannels = programme.numChannels();
        // Integrated, short-term and range are always requested; true-peak is added only when it
        // is compared.
        const int mode = EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_LRA | (withTruePeak ? EBUR128_MODE_TRUE_PEAK : 0);
        ebur128_state* state = ebur128_init ((unsigned) numChannels, (unsigned long) rate, mode);
        // An ASSERT here returns from measure alone, leaving both Figures as the caller set them.
        ASSERT_NE (state, nullptr);

        LoudnessAnalyser analyser;
        // Both meters get the same 1024-sample blocks that play hands to libebur128.
        analyser.prepare (rate, 1024, numChannels);
        TruePeakDetector truePeak;
        truePeak.prepare (rate, 1024, numChannels);
        std::vector<float> interleaved;

        play (programme, 1024, [&] (const float* const* channels, int nc, int n)
        {
            analyser.process (channels, nc, n);

            if (withTruePeak)
                truePeak.process (channels, nc, n);

            // libebur128 takes interleaved frames, so each block is copied sample by sample into
            // one buffer of n × nc values.
            interleaved.resize ((size_t) (n * nc));

            for (int i = 0; i < n; ++i)
                for (int c = 0; c < nc; ++c)
                    interleaved[(size_t) (i * nc + c)] = channels[c][i];

            ebur128_add_frames_float (state, interleaved.data(), (size_t) n);
        });

        ebur128_loudness_global (state, &reference.integrated);
        ebur128_loudness_shortterm (state, &reference.shortTerm);
        ebur128_loudness_range (state, &reference.range);
        // -300 dB marks a true peak that was not measured.
        reference.truePeakDb = -300.0;

        if (withTruePeak)
        {
            // The largest linear per-channel peak across all channels, converted to dB once at the
            // end.
            double largest = 0.0;

            for (int c = 0; c < numChannels; ++c)
            {
                double channelPeak = 0.0;
                ebur128_true_peak (state, (unsigned) c, &channelPeak);
                largest = std::max (largest, channelPeak);
            }

            reference.truePeakDb = 20.0 * std::log10 (largest);
        }

        ebur128_destroy (&state);

        // Our true peak is read as a linear value, so it is converted with the same 20 log10.
        ours = { analyser.getIntegratedLoudness(), analyser.getShortTermLoudness(), analyser.getLoudnessRange(),
                 withTruePeak ? 20.0 * std::log10 (truePeak.peak.load()) : -300.0 };
    }

    struct Programme
    {
        const char* name;
        std::vector<Segment> segments;
        std::vector<double> channelGains;
        double frequency;
        bool truePeak = false;
    };

    // One segment of the given length for each level, in order.
    std::vector<Segment> steps (const std::vector<double>& levels, double seconds)
    {
        std::vector<Segment> out;

        for (double level : levels)
            out.push_back ({ seconds, level });

        return out;
    }
} // namespace

//==============================================================================
class LoudnessCrossCheckAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (LoudnessCrossCheckAtRate, Tech3341And3342ProgrammesAgreeWithLibebur128)
{
    const double rate = GetParam();

    // Under a sanitizer only 48 kHz runs, to keep run time down.
    if (underSanitizer && rate != 48000.0)
        GTEST_SKIP() << "48 kHz only under a sanitizer";

    const std::vector<Programme> programmes {
        { "3341-1", { { 20.0, -23.0 } }, stereo, 1000.0, true },
        { "3341-2", { { 20.0, -33.0 } }, stereo, 1000.0, true },
        { "3341-3", { { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } }, stereo, 1000.0 },
        { "3341-4", { { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } }, stereo, 1000.0 },
        { "3341-5", { { 20.0, -26.0 }, { 20.1, -20.0 }, { 20.0, -26.0 } }, stereo, 1000.0 },
        { "3341-6", { { 20.0, 0.0 } }, { -28.0, -28.0, -24.0, -30.0, -30.0 }, 1000.0, true },
        { "3342-1", steps ({ -20.0, -30.0 }, 20.0), stereo, 1000.0 },
        { "3342-2", steps ({ -20.0, -15.0 }, 20.0), stereo, 1000.0 },
        { "3342-3", steps ({ -40.0, -20.0 }, 20.0), stereo, 1000.0 },
        { "3342-4", steps ({ -50.0, -35.0, -20.0, -35.0, -50.0 }, 20.0), stereo, 1000.0 },
        // Away from 1 kHz the K-weighting curve itself is compared.
        { "40 Hz steps", steps ({ -20.0, -30.0 }, 10.0), stereo, 40.0 },
        { "150 Hz steps", steps ({ -12.0, -24.0 }, 10.0), stereo, 150.0 },
        { "6 kHz steps", steps ({ -18.0, -28.0 }, 10.0), stereo, 6000.0 },
        { "15 kHz steps", steps ({ -18.0, -25.0 }, 10.0), stereo, 15000.0 },
    };

    for (const auto& p : programmes)
    {
        SCOPED_TRACE (::testing::Message() << p.name << " at " << rate << " Hz");
        Figures ours {}, reference {};
        // The same segments, gains and frequency drive both meters through measure.
        measure (ToneProgramme (rate, p.segments, p.channelGains, p.frequency), rate, p.truePeak, ours, reference);

        // Integrated and short-term must match within 0.05 LU, range within 0.1.
        EXPECT_NEAR (ours.integrated, reference.integrated, 0.05);
        EXPECT_NEAR (ours.shortTerm, reference.shortTerm, 0.05);
        EXPECT_NEAR (ours.range, reference.range, 0.1);

        if (p.truePeak)
        {
            // Tech 3341's true-peak tolerance, +0.2 / -0.4 dB, taken around libebur128.
            EXPECT_GE (ours.truePeakDb, reference.truePeakDb - 0.4);
            EXPECT_LE (ours.truePeakDb, reference.truePeakDb + 0.2);
        }
    }
}

// Every programme runs at 44.1, 48 and 96 kHz.
INSTANTIATE_TEST_SUITE_P (Rates, LoudnessCrossCheckAtRate, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (LoudnessCrossCheck, TenMinuteProgrammeWithLevelsEverywhere)
{
    // Random levels and lengths spread the gating blocks over 45 LU, so the
    // relative gate falls among them: the 0.01 LU histogram against
    // libebur128's exact list of blocks.
    const double seconds = underSanitizer ? 120.0 : 600.0;
    // A fixed seed, so every run gets the same programme.
    std::mt19937 random (1770);
    std::uniform_real_distribution<double> level (-50.0, -5.0), length (0.3, 2.5);
    std::vector<Segment> segments;

    // Lengths in whole hops, so that both meters end on the same short-term window.
    for (double t = 0.0; t < seconds - 0.05;)
    {
        // Lengths are rounded to 0.1 s, and the last one is clipped to the time that remains.
        segments.push_back ({ std::min (std::round (length (random) * 10.0) / 10.0, seconds - t), level (random) });
        t += segments.back().seconds;
    }

    Figures ours {}, reference {};
    measure (ToneProgramme (48000.0, segments, stereo, 1000.0), 48000.0, false, ours, reference);

    // A tighter integrated tolerance than in the per-rate test, since the gate falls among many
    // blocks.
    EXPECT_NEAR (ours.integrated, reference.integrated, 0.01);
    EXPECT_NEAR (ours.shortTerm, reference.shortTerm, 0.05);
    // libebur128 takes one short-term value per second, this analyser ten.
    EXPECT_NEAR (ours.range, reference.range, 0.5);
}
