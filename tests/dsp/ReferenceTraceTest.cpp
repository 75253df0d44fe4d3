// The production patch against the plain reference implementation over minutes
// of varied stimulus and parameter automation. Two independent readings of the
// same description catch misreadings that golden files would only freeze.

#include "LimiterHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer each case runs a tenth as long; compareOver multiplies this by the rate,
// e.g. 48000 × 6 = 288000 samples.
constexpr double secondsPerCase = 6;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The same shortening for compilers that report the sanitizer through __has_feature instead of a
// macro.
constexpr double secondsPerCase = 6;
#else
// The full minute per case: 48000 × 60 = 2880000 samples at the default rate.
constexpr double secondsPerCase = 60;
#endif
#else
constexpr double secondsPerCase = 60;
#endif

/** The production loop flushes denormals; the reference runs under the same mode
    so that the two agree in the last bits of decaying states as well. */
class ReferenceFlushGuard
{
public:
#if defined(__SSE2__) || defined(__x86_64__)
    // Keeps the current control/status register so that the destructor can put it back exactly.
    ReferenceFlushGuard()
        : saved (_mm_getcsr())
    {
        // ORing into the saved value adds the flush bits and leaves rounding and exception masks
        // as they were.
        _mm_setcsr (saved | 0x8040u);
    }
    ~ReferenceFlushGuard()
    {
        // Restored before the next production block, so the guard only ever covers the reference's
        // processing.
        _mm_setcsr (saved);
    }

private:
    // Without SSE2 the class has no members and the guard does nothing.
    unsigned int saved;
#endif
};

/** A stimulus that visits what a limiter meets: silence, noise at every level,
    tones with fast and slow level changes, isolated impulses, DC and hard
    transients, one-channel passages, all in one deterministic stream. */
class Stimulus
{
public:
    // The rate scales the tone phase and section lengths; the fixed seed makes the stream
    // identical on every run.
    explicit Stimulus (double sampleRate, unsigned seed)
        : rate (sampleRate)
        , rng (seed)
    {
    }

    // remaining starts at 0, so the first call picks a section; t counts every sample ever
    // produced, so phase and the impulse grid run on across sections.
    void next (double& left, double& right)
    {
        if (remaining == 0)
            pickSection();
        --remaining;
        ++t;

        // Both noise values are drawn on every sample whatever the kind, so the generator's
        // position, and thus every later section choice, depends only on the sample count.
        const double noiseL = uniform (rng), noiseR = uniform (rng);
        const double phase = 2 * 3.14159265358979323846 * frequency * double (t) / rate;
        // Lies in [0, 1]; with modulation up to 0.01 rad per sample it swings at most once every
        // ~628 samples.
        const double wobble = 0.5 + 0.5 * std::sin (double (t) * modulation);

        switch (kind)
        {
            case 0:
                left = right = 0;
                break;
            case 1:
                left = level * noiseL;
                right = level * noiseR;
                break;
            case 2:
                left = level * wobble * std::sin (phase);
                // The right channel is detuned by 1%, so the two channels drift in and out of
                // phase.
                right = level * std::sin (phase * 1.01);
                break;
            case 3:
                // One impulse every 997 samples of the global count, on both channels.
                left = right = (t % 997 == 0) ? level : 0;
                break;
            case 4:
                // DC, with the right channel at half the level and opposite sign.
                left = level;
                right = -level * 0.5;
                break;
            case 5:
                // 40 loud samples out of every 4000, the rest at 0.05 of the level; right follows
                // left at 0.7.
                left = level * noiseL * (t % 4000 < 40 ? 1 : 0.05);
                right = left * 0.7;
                break;
            case 6:
                left = level * noiseL;
                right = 0;
                break;
            default:
                left = 0;
                right = level * wobble * noiseR;
                break;
        }
    }

private:
    void pickSection()
    {
        // unit lies in [0, 1), so this gives 0 to 7; 7 reaches the default branch.
        kind = (int) (unit (rng) * 8);
        // Example: unit 0.5 gives -30 dB, i.e. a level of about 0.0316.
        level = std::pow (10.0, (unit (rng) * 84 - 72) / 20); // -72 .. +12 dBFS
        frequency = 20 + unit (rng) * 8000;
        modulation = unit (rng) * 0.01;
        // At least 200 samples and up to 0.7 s per section, e.g. up to 33800 samples at 48 kHz.
        remaining = 200 + (long) (unit (rng) * rate * 0.7);
    }

    double rate;
    std::mt19937 rng;
    std::uniform_real_distribution<double> uniform{-1.0, 1.0};
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    int kind = 0;
    double level = 0, frequency = 0, modulation = 0;
    long remaining = 0, t = 0;
};

// The settings are applied to both harnesses before the first block; a secondRate of 0 disables
// the halfway switch.
struct TraceCase
{
    const char* name;
    double sampleRate;
    std::vector<std::pair<int, double>> settings;
    /** Parameter automation: called every `automationPeriod` samples with a running count. */
    std::function<void (LimiterHarness&, int)> automate;
    /** A second sample rate switched to halfway through; 0 for none. */
    double secondRate = 0;
};

// The 1e-3 floor makes near-silent samples compare by absolute difference (1e-6 vs 2e-6 gives
// 1e-3); the equality test keeps equal infinities from producing NaN.
double relativeError (double a, double b)
{
    if (a == b)
        return 0;
    return std::abs (a - b) / std::max ({std::abs (a), std::abs (b), 1e-3});
}

// Both harnesses receive the same inputs, block lengths and parameter calls in the same order, so
// any difference in output comes from the implementations themselves.
void compareOver (const TraceCase& c)
{
    SCOPED_TRACE (c.name);
    const int maxBlock = 1024;
    ProductionHarness production (c.sampleRate, maxBlock);
    ReferenceHarness reference (c.sampleRate, maxBlock);

    auto setBoth = [&] (int index, double value)
    {
        production.setParameter (index, value);
        reference.setParameter (index, value);
    };
    for (const auto& [index, value] : c.settings)
        setBoth (index, value);

    Stimulus stimulus (c.sampleRate, 1234);
    std::mt19937 blockSizes (99);
    std::vector<double> in0 (maxBlock), in1 (maxBlock);
    LimiterOutputs a (maxBlock), b (maxBlock);
    double* outsA[] = {a.ch[0].data(), a.ch[1].data(), a.ch[2].data(), a.ch[3].data()};
    double* outsB[] = {b.ch[0].data(), b.ch[1].data(), b.ch[2].data(), b.ch[3].data()};

    const long total = long (c.sampleRate * secondsPerCase);
    const long automationPeriod = 4096;
    long done = 0, nextAutomation = automationPeriod;
    int automationCount = 0;
    bool switched = false;
    double worst[4] = {};

    while (done < total)
    {
        // Block lengths run from 1 to 1024, so the tests cover single-sample blocks as well as
        // full ones.
        const int n = 1 + (int) (blockSizes() % (unsigned) maxBlock);
        for (int i = 0; i < n; ++i)
            stimulus.next (in0[(size_t) i], in1[(size_t) i]);

        production.process (in0.data(), in1.data(), outsA, n);
        {
            ReferenceFlushGuard flush;
            reference.process (in0.data(), in1.data(), outsB, n);
        }

        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const double e = relativeError (a.ch[ch][(size_t) i], b.ch[ch][(size_t) i]);
                // Written as a negation so that a NaN error fails too; FAIL returns from
                // compareOver at the first mismatch.
                if (!(e <= 1e-12))
                    FAIL() << "output " << ch << " differs at sample " << done + i << ": production "
                           << a.ch[ch][(size_t) i] << ", reference " << b.ch[ch][(size_t) i];
                worst[ch] = std::max (worst[ch], e);
            }

        done += n;
        // Automation runs between blocks and takes effect from the next one; since no block is
        // longer than 4096 samples, no period is skipped.
        if (c.automate && done >= nextAutomation)
        {
            c.automate (production, automationCount);
            c.automate (reference, automationCount);
            ++automationCount;
            nextAutomation += automationPeriod;
        }

        // Runs once, after the block that crosses the midpoint; both sides are re-prepared and no
        // parameters are sent again.
        if (c.secondRate > 0 && !switched && done >= total / 2)
        {
            production.prepare (c.secondRate);
            reference.prepare (c.secondRate);
            switched = true;
        }
    }

    // Only the largest error over the four outputs is recorded as a test property.
    std::ostringstream text;
    text << std::scientific << std::max ({worst[0], worst[1], worst[2], worst[3]});
    ::testing::Test::RecordProperty ("worstRelativeError", text.str());
}

/** A slow sweep through a parameter's range, with jumps now and then. */
double sweep (int count, double low, double high, int period)
{
    // x climbs from 0 to 1 across each period and tri rises then falls; on counts where count % 7
    // == 3 the value is mirrored, e.g. period 40, count 3 gives tri ≈ 0.154, mirrored to 0.846, so
    // headroom jumps to about -3.7 instead of -20.3.
    const double x = double (count % period) / double (period - 1);
    const double tri = x < 0.5 ? 2 * x : 2 - 2 * x;
    return low + (high - low) * ((count % 7 == 3) ? 1 - tri : tri);
}

TEST (ReferenceTrace, DefaultsWithAutomatedHeadroomCeilingAndRelease)
{
    compareOver ({"defaults", 48000, {}, [] (LimiterHarness& l, int count)
                  {
                      l.setParameter (Param::headroom, sweep (count, -24, 0, 40));
                      l.setParameter (Param::ceiling, sweep (count, -6, 0, 23));
                      l.setParameter (Param::release, sweep (count, 1, 1500, 17));
                  }});
}

TEST (ReferenceTrace, Type3WithSaturationAndColour)
{
    // The type is swept from 0 to 3 even though it starts at 3, so this case also passes through
    // type changes.
    compareOver ({"type 3, saturation 0.7, colour 0.2", 44100, {{Param::type, 3}, {Param::saturation, 0.7}, {Param::color, 0.2}, {Param::headroom, -9}}, [] (LimiterHarness& l, int count)
                  {
                      l.setParameter (Param::type, sweep (count, 0, 3, 31));
                      l.setParameter (Param::saturation, sweep (count, 0, 1, 19));
                      l.setParameter (Param::color, sweep (count, 0, 1, 13));
                      l.setParameter (Param::clip, sweep (count, 0, 100, 11));
                      l.setParameter (Param::drywet, sweep (count, 0.3, 1, 29));
                  }});
}

TEST (ReferenceTrace, LimiterModeWithAutomatedLookahead)
{
    compareOver ({"mode 0", 96000, {{Param::mode, 0}, {Param::headroom, -12}, {Param::type, 1}}, [] (LimiterHarness& l, int count)
                  {
                      l.setParameter (Param::lookahead, sweep (count, 0, 5, 21));
                      l.setParameter (Param::mode, sweep (count, 0, 1, 37));
                      l.setParameter (Param::clip, sweep (count, 0, 60, 9));
                  }});
}

TEST (ReferenceTrace, ARateChangeHalfwayWithoutAParameterPush)
{
    // No automation at all: after the switch the new rate alone must bring both sides to the same
    // outputs.
    compareOver ({"44.1 kHz then 96 kHz", 44100, {{Param::type, 3}, {Param::saturation, 0.4}, {Param::clip, 30}}, nullptr, 96000});
}
} // namespace
