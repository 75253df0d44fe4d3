// Whole-loop behaviour of the limiter patch, checked on the production patch and,
// with the same tests, on the plain reference implementation: a property that
// holds for both confirms that the two readings of the patch agree on it.

#include "LimiterHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
int latencyAt (double sampleRate)
{
    return (int) std::trunc (sampleRate * 5 * 0.001);
}

template <typename Harness>
class LimiterLoopTest : public ::testing::Test
{
protected:
    static std::unique_ptr<LimiterHarness> make (double sampleRate, int maxBlock = 4096)
    {
        return std::make_unique<Harness> (sampleRate, maxBlock);
    }

    static LimiterOutputs silence (LimiterHarness& limiter, size_t n, int blockSize = 512)
    {
        const std::vector<double> zeros (n, 0.0);
        return runBlocks (limiter, zeros, zeros, blockSize);
    }

    /** The number of samples from the start of a loud step (after silence) until
        the gain output reaches its final value: the lookahead crossfade length,
        one less than the whole-sample lookahead. */
    static int crossfadeLength (LimiterHarness& limiter, double sampleRate)
    {
        const std::vector<double> loud (size_t (sampleRate * 0.05), 2.0);
        const auto out = runBlocks (limiter, loud, loud, 512);
        const double final = out.ch[3].back();
        for (size_t i = 0; i < out.ch[3].size(); ++i)
            if (std::abs (out.ch[3][i] - final) < 1e-9)
                return (int) i;
        return -1;
    }
};

using Implementations = ::testing::Types<ProductionHarness, ReferenceHarness>;

class ImplementationNames
{
public:
    template <typename T>
    static std::string GetName (int)
    {
        return std::is_same<T, ReferenceHarness>::value ? "Reference" : "Production";
    }
};

TYPED_TEST_SUITE (LimiterLoopTest, Implementations, ImplementationNames);

TYPED_TEST (LimiterLoopTest, AnImpulseComesOutAfterTheLatencyWhateverTheLookahead)
{
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
    {
        const int latency = latencyAt (rate);
        for (double lookahead : {0.0, 1.3, 3.0, 5.0})
        {
            for (int channel : {0, 1})
            {
                SCOPED_TRACE (std::to_string (rate) + " Hz, " + std::to_string (lookahead) + " ms, input " + std::to_string (channel));
                auto limiter = this->make (rate);
                limiter->setParameter (Param::lookahead, lookahead);
                this->silence (*limiter, size_t (rate * 0.2)); // the smoothed lookahead settles

                std::vector<double> impulse ((size_t) latency + 64, 0.0), zeros (impulse.size(), 0.0);
                impulse[0] = 0.5;
                const auto out = channel == 0 ? runBlocks (*limiter, impulse, zeros, 512)
                                              : runBlocks (*limiter, zeros, impulse, 512);

                for (size_t i = 0; i < impulse.size(); ++i)
                {
                    if ((int) i == latency)
                        EXPECT_GT (std::abs (out.ch[channel][i]), 0.1);
                    else
                        ASSERT_EQ (out.ch[channel][i], 0.0) << "sample " << i;
                    ASSERT_EQ (out.ch[1 - channel][i], 0.0) << "sample " << i;
                }
            }
        }
    }
}

TYPED_TEST (LimiterLoopTest, DryWetZeroPassesTheInputsDelayedBitExact)
{
    for (double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE (rate);
        const int latency = latencyAt (rate);
        auto limiter = this->make (rate);
        limiter->setParameter (Param::drywet, 0); // from the first block on
        limiter->setParameter (Param::saturation, 0.8);
        limiter->setParameter (Param::headroom, -12);

        const auto in0 = whiteNoise (size_t (rate * 0.5), 1.5, 1);
        const auto in1 = whiteNoise (in0.size(), 0.7, 2);
        const auto out = runBlocks (*limiter, in0, in1, 256);

        for (size_t i = size_t (rate * 0.2); i < in0.size(); ++i)
        {
            ASSERT_EQ (out.ch[0][i], in0[i - (size_t) latency]) << i;
            ASSERT_EQ (out.ch[1][i], in1[i - (size_t) latency]) << i;
        }
    }
}

// With "mode" 1 the detector reads the plain peak; with "mode" 0 a peak at or below
// the headroom enters as its square root (half as many dB below full scale).
TYPED_TEST (LimiterLoopTest, ASteadyPeakSettlesOnTheGainTable)
{
    struct Row
    {
        double mode, headroom, ceiling, peakDb, gainDb;
    };
    const Row rows[] = {
        {1, -6, -0.5, -10, 5.5}, // below the threshold: make-up ceiling - headroom
        {1, -6, -0.5, -3, 2.5},  // above it: brought to the ceiling
        {1, -6, -0.5, 0, -0.5},
        {1, -0.5, -0.5, -10, 0}, // headroom = ceiling: no make-up
        {1, -0.5, -0.5, -3, 0},
        {1, -0.5, -0.5, 0, -0.5},
        {0, -6, -0.5, -12, 5.5}, // read as -6 dB
        {0, -6, -0.5, -5, 4.5},  // above the threshold: read as itself
    };

    const double rate = 48000;
    for (const auto& r : rows)
    {
        SCOPED_TRACE ("mode " + std::to_string (r.mode) + ", headroom " + std::to_string (r.headroom) + ", peak " + std::to_string (r.peakDb));
        auto limiter = this->make (rate);
        limiter->setParameter (Param::mode, r.mode);
        limiter->setParameter (Param::headroom, r.headroom);
        limiter->setParameter (Param::ceiling, r.ceiling);

        // A square wave: its peak level is the same at every sample.
        const double amplitude = std::pow (10.0, r.peakDb / 20);
        // Type 2 restarts the level ramp as its release length moves with the
        // reduction, so the last few dB are approached with a time constant of
        // about 0.3 s.
        std::vector<double> in (size_t (rate * 6));
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = (i / 50) % 2 == 0 ? amplitude : -amplitude;

        const auto out = runBlocks (*limiter, in, in, 512);
        EXPECT_NEAR (out.ch[3].back(), r.gainDb, 1e-5);

        double peak = 0;
        for (size_t i = in.size() - 4800; i < in.size(); ++i)
            peak = std::max ({peak, std::abs (out.ch[0][i]), std::abs (out.ch[1][i])});
        EXPECT_NEAR (20 * std::log10 (peak), r.peakDb + r.gainDb, 1e-5);
    }
}

TYPED_TEST (LimiterLoopTest, HotNoiseStaysInsideTheCeiling)
{
    const double rate = 44100;
    const double ceilingDb = -3;
    const double bound = std::pow (10.0, ceilingDb / 20) + 1e-9;

    // Amplitude-modulated noise up to +12 dBFS, so transients, release and clip all work.
    auto in0 = whiteNoise (size_t (rate * 1.0), 4.0, 3);
    auto in1 = whiteNoise (in0.size(), 4.0, 4);
    for (size_t i = 0; i < in0.size(); ++i)
    {
        const double envelope = 0.1 + 0.9 * std::abs (std::sin (double (i) * 0.0007));
        in0[i] *= envelope;
        in1[i] *= envelope * envelope;
    }

    for (double type : {0.0, 1.0, 2.0, 3.0})
        for (double clip : {0.0, 50.0, 100.0})
            for (double saturation : {0.0, 0.5, 1.0})
                for (double colour : {0.0, 0.5, 1.0})
                {
                    SCOPED_TRACE ("type " + std::to_string (type) + ", clip " + std::to_string (clip) + ", saturation " + std::to_string (saturation) + ", colour " + std::to_string (colour));
                    auto limiter = this->make (rate);
                    limiter->setParameter (Param::headroom, -6);
                    limiter->setParameter (Param::ceiling, ceilingDb);
                    limiter->setParameter (Param::type, type);
                    limiter->setParameter (Param::clip, clip);
                    limiter->setParameter (Param::saturation, saturation);
                    limiter->setParameter (Param::color, colour);
                    const auto out = runBlocks (*limiter, in0, in1, 512);

                    // Once the smoothed dry/wet has reached 1 within 1e-10.
                    double worst = 0;
                    for (size_t i = 24000; i < in0.size(); ++i)
                    {
                        ASSERT_TRUE (std::isfinite (out.ch[0][i]) && std::isfinite (out.ch[1][i]));
                        worst = std::max ({worst, std::abs (out.ch[0][i]), std::abs (out.ch[1][i])});
                    }
                    EXPECT_LE (worst, bound);
                }
}

TYPED_TEST (LimiterLoopTest, SilenceGivesMinus999AndSettlesOnTheMakeUpGain)
{
    auto limiter = this->make (48000);
    limiter->setParameter (Param::headroom, -6);
    const auto out = this->silence (*limiter, 96000);

    for (size_t i = 0; i < out.ch[2].size(); ++i)
    {
        ASSERT_EQ (out.ch[2][i], -999.0);
        ASSERT_EQ (out.ch[0][i], 0.0);
        ASSERT_EQ (out.ch[1][i], 0.0);
    }
    EXPECT_NEAR (out.ch[3].back(), 5.5, 1e-9);
}

TYPED_TEST (LimiterLoopTest, AnEmptyBlockChangesNothing)
{
    auto a = this->make (48000);
    auto b = this->make (48000);
    for (auto* l : {a.get(), b.get()})
    {
        l->setParameter (Param::type, 3);
        l->setParameter (Param::saturation, 0.7);
    }

    const auto in0 = whiteNoise (20000, 1.5, 5);
    const auto in1 = whiteNoise (20000, 1.5, 6);
    const auto expected = runBlocks (*a, in0, in1, 100);

    LimiterOutputs got (in0.size());
    double sentinel[4] = {7, 7, 7, 7};
    double* sentinels[] = {&sentinel[0], &sentinel[1], &sentinel[2], &sentinel[3]};
    for (size_t start = 0; start < in0.size(); start += 100)
    {
        b->process (in0.data() + start, in1.data() + start, sentinels, 0);
        double* outs[] = {got.ch[0].data() + start, got.ch[1].data() + start, got.ch[2].data() + start, got.ch[3].data() + start};
        b->process (in0.data() + start, in1.data() + start, outs, 100);
    }

    for (double s : sentinel)
        EXPECT_EQ (s, 7);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (got.ch[c], expected.ch[c]) << "output " << c;
}

TYPED_TEST (LimiterLoopTest, TheBlockSizeDoesNotChangeTheResult)
{
    const auto in0 = whiteNoise (30000, 2.0, 7);
    const auto in1 = whiteNoise (30000, 0.5, 8);

    auto run = [&] (int blockSize)
    {
        auto limiter = this->make (48000);
        limiter->setParameter (Param::type, 3);
        limiter->setParameter (Param::saturation, 0.7);
        limiter->setParameter (Param::clip, 40);
        return runBlocks (*limiter, in0, in1, blockSize);
    };

    const auto expected = run (4096);
    for (int blockSize : {1, 7, 64})
    {
        const auto got = run (blockSize);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (got.ch[c], expected.ch[c]) << "block " << blockSize << ", output " << c;
    }
}

TYPED_TEST (LimiterLoopTest, WithoutSaturationTheWetSignalIsTheGainedDryWhateverTheColour)
{
    const double rate = 44100;
    const int latency = latencyAt (rate);
    const double lim = std::pow (10.0, -0.5 / 20);
    const auto in0 = whiteNoise (size_t (rate * 1.5), 1.2, 9);
    const auto in1 = whiteNoise (in0.size(), 0.3, 10);

    std::vector<LimiterOutputs> outs;
    for (double colour : {0.0, 0.5, 1.0})
    {
        auto limiter = this->make (rate);
        limiter->setParameter (Param::headroom, -6);
        limiter->setParameter (Param::lookahead, 0); // the dry signal is the input itself
        limiter->setParameter (Param::color, colour);
        outs.push_back (runBlocks (*limiter, in0, in1, 512));
    }

    for (size_t k = 1; k < outs.size(); ++k)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (outs[k].ch[c], outs[0].ch[c]) << "colour " << k << ", output " << c;

    // wet = gLin * dry * preGain * postGain, the two gains cancelling once settled,
    // then clipped at the ceiling.
    const auto& out = outs[0];
    double worst = 0;
    for (size_t i = 30000; i + (size_t) latency < in0.size(); ++i)
    {
        const double g = std::pow (10.0, out.ch[3][i] * 0.05);
        for (int c = 0; c < 2; ++c)
        {
            const double dry = c == 0 ? in0[i] : in1[i];
            const double wet = std::clamp (g * dry, -lim, lim);
            worst = std::max (worst, std::abs (out.ch[c][i + (size_t) latency] - wet));
        }
    }
    EXPECT_LT (worst, 1e-9);
}

TYPED_TEST (LimiterLoopTest, NonFiniteInputIsTakenAsSilence)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto in0 = whiteNoise (40000, 1.5, 11);
    auto in1 = whiteNoise (40000, 1.5, 12);
    auto clean0 = in0, clean1 = in1;

    struct Burst
    {
        size_t start;
        double value;
        bool left, right;
    };
    for (const Burst& b : {Burst{5000, nan, true, false}, Burst{9000, nan, false, true},
                           Burst{13000, inf, true, false}, Burst{17000, -inf, false, true},
                           Burst{21000, inf, true, true}, Burst{25000, -nan, true, true}})
    {
        for (size_t i = b.start; i < b.start + 10; ++i)
        {
            if (b.left)
                in0[i] = b.value, clean0[i] = 0;
            if (b.right)
                in1[i] = b.value, clean1[i] = 0;
        }
    }

    for (double type : {2.0, 3.0})
    {
        SCOPED_TRACE (type);
        auto a = this->make (48000);
        auto b = this->make (48000);
        for (auto* l : {a.get(), b.get()})
        {
            l->setParameter (Param::type, type);
            l->setParameter (Param::saturation, 0.7);
        }

        const auto got = runBlocks (*a, in0, in1, 512);
        const auto expected = runBlocks (*b, clean0, clean1, 512);
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ (got.ch[c], expected.ch[c]) << "output " << c;
            EXPECT_TRUE (std::all_of (got.ch[c].begin(), got.ch[c].end(), [] (double x)
                                      { return std::isfinite (x); }));
        }
    }
}

// By design: every smoothed control copy starts at 0 and rises
// toward its control. In silence with headroom 0 the gain output is the smoothed
// ceiling itself. An impulse on the first sample passes almost dry (the dry/wet
// copy is 0.001 then), and early: the output is read at latency - d(t) samples
// back while the whole-sample lookahead d(t) = trunc (132.3 (1 - 0.999^(t+1)))
// is still growing, so it leaves at the sample t where t + d(t) = 220, t = 197.
TYPED_TEST (LimiterLoopTest, StartUpFadesTheSmoothedControlsInFromZero)
{
    const double rate = 44100;
    auto limiter = this->make (rate);

    std::vector<double> in0 (3000, 0.0), in1 (3000, 0.0);
    in0[0] = 0.5;
    const auto out = runBlocks (*limiter, in0, in1, 512);

    EXPECT_NEAR (out.ch[3][0], -0.0005, 1e-15);
    for (size_t i = 1; i < 3000; ++i)
        ASSERT_NEAR (out.ch[3][i], -0.5 * (1 - std::pow (0.999, double (i + 1))), 1e-12) << i;

    for (size_t i = 0; i < out.ch[0].size(); ++i)
    {
        if (i == 197)
            EXPECT_NEAR (out.ch[0][i], 0.5 * 0.999, 1e-5);
        else
            ASSERT_EQ (out.ch[0][i], 0.0) << i;
    }
}

// By design: the lookahead in samples is converted when its
// parameter is set. After a new sample rate it keeps the old conversion (132.3
// samples of 44.1 kHz, now 1.4 ms) until the parameter is set again, which the
// processor's parameter push after preparing does. The latency follows the new
// rate at once.
TYPED_TEST (LimiterLoopTest, ANewRateKeepsTheOldLookaheadUntilItIsSetAgain)
{
    auto limiter = this->make (44100);
    this->silence (*limiter, 44100);
    EXPECT_EQ (this->crossfadeLength (*limiter, 44100), 131);

    limiter->prepare (96000);
    this->silence (*limiter, 96000);
    EXPECT_EQ (this->crossfadeLength (*limiter, 96000), 131);

    limiter->prepare (96000);
    std::vector<double> impulse (600, 0.0), zeros (600, 0.0);
    impulse[0] = 0.5;
    auto out = runBlocks (*limiter, impulse, zeros, 512);
    EXPECT_NE (out.ch[0][480], 0.0);
    EXPECT_EQ (std::count (out.ch[0].begin(), out.ch[0].end(), 0.0), 599);

    limiter->setParameter (Param::lookahead, 3);
    this->silence (*limiter, 96000);
    // 288 samples; the smoothed copy settles a few hundred ulp short of its target
    // when it rises, so its whole part may be one sample less.
    const int length = this->crossfadeLength (*limiter, 96000);
    EXPECT_TRUE (length == 287 || length == 286) << length;
}
// The transient latch inside the running loop, watched through the loop state
// sample by sample while level steps and bursts drive the two envelopes: it may
// only set at a gap of 5 dB or more, only clear at 0.5 dB or less, and must hold
// its value through gaps in between, in both states.
TEST (LimiterLoopLatch, HoldsThroughTheGapBetweenItsTwoLevels)
{
    ProductionHarness limiter (48000, 64);
    limiter.setParameter (Param::type, 3);
    const auto& state = limiter.patch().loopState;

    std::vector<double> in (48000 * 3);
    const auto noise = whiteNoise (in.size(), 1.0, 13);
    for (size_t i = 0; i < in.size(); ++i)
    {
        const size_t section = i / 4800; // 0.1 s sections at stepping levels
        const double level = std::pow (10.0, -double ((section * 7) % 40) / 20);
        in[i] = level * (section % 3 == 0 ? noise[i] : (i % 2 == 0 ? 1 : -1));
    }

    auto dB = [] (double x)
    { return x > 0 ? 20 * std::log10 (x) : -999.0; };
    int sets = 0, clears = 0, heldSet = 0, heldClear = 0;
    double out[4];
    double* outs[] = {&out[0], &out[1], &out[2], &out[3]};

    for (size_t i = 0; i < in.size(); ++i)
    {
        const double before = state.transient.latch;
        limiter.process (&in[i], &in[i], outs, 1);
        const double after = state.transient.latch;
        const double gap = dB (state.fastEnvelope.value) - dB (state.slowEnvelope.value);

        if (before == 0 && after == 1)
        {
            ++sets;
            ASSERT_GE (gap, 5.0) << i;
            ASSERT_NEAR (state.transientEnvelope.value, 1.0, 1e-12) << "an onset restarts the envelope";
        }
        else if (before == 1 && after == 0)
        {
            ++clears;
            ASSERT_LE (gap, 0.5) << i;
        }
        else
        {
            ASSERT_EQ (before, after) << i;
            if (before == 0)
                ASSERT_LT (gap, 5.0) << i;
            else
                ASSERT_GT (gap, 0.5) << i;

            if (gap > 0.5 && gap < 5)
                ++(before == 1 ? heldSet : heldClear);
        }
    }

    EXPECT_GT (sets, 5);
    EXPECT_GT (clears, 5);
    EXPECT_GT (heldSet, 100);   // the gap fell below 5 dB without clearing
    EXPECT_GT (heldClear, 100); // the gap rose above 0.5 dB without setting
}
} // namespace
