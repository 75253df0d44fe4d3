#include "LimiterHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
/** The production loop flushes denormals; the reference runs under the same mode. */
struct FlushDenormals
{
#if defined(__SSE2__) || defined(__x86_64__)
    FlushDenormals() : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
    ~FlushDenormals() { _mm_setcsr (saved); }
    unsigned int saved;
#endif
};

double relativeError (double a, double b)
{
    return a == b ? 0.0 : std::abs (a - b) / std::max ({std::abs (a), std::abs (b), 1e-3});
}
} // namespace

// Once every control has come to rest the loop takes its quickest path for the
// rest of a run; it must give the reference's outputs there too, block after
// block, for every lookahead (0 included, where the level line's minimum delay
// decides the read) and across a new sample rate that resets the delay lines.
TEST (SettledLimiter, AgreesWithTheReferenceAtEveryLookahead)
{
    struct Row
    {
        double lookaheadMs, rate, secondRate;
    };

    const Row rows[] = { { 0.0, 48000, 44100 }, { 1.0, 44100, 48000 }, { 5.0, 48000, 96000 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("lookahead " + std::to_string (row.lookaheadMs) + " ms");
        constexpr int maxBlock = 700;
        ProductionHarness production (row.rate, maxBlock);
        ReferenceHarness reference (row.rate, maxBlock);

        for (LimiterHarness* limiter : { (LimiterHarness*) &production, (LimiterHarness*) &reference })
        {
            limiter->setParameter (Param::lookahead, row.lookaheadMs);
            limiter->setParameter (Param::headroom, -10);
            limiter->setParameter (Param::type, 3);
            limiter->setParameter (Param::clip, 40);
        }

        std::mt19937 random (3);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        std::uniform_int_distribution<int> blockLength (1, maxBlock);
        std::vector<double> in0 (maxBlock), in1 (maxBlock);
        LimiterOutputs a (maxBlock), b (maxBlock);
        double* outsA[] = { a.ch[0].data(), a.ch[1].data(), a.ch[2].data(), a.ch[3].data() };
        double* outsB[] = { b.ch[0].data(), b.ch[1].data(), b.ch[2].data(), b.ch[3].data() };

        // 3 s to settle, 2 s compared, the second rate, then 3 s more compared.
        const long total = (long) (row.rate * 8);
        bool switched = false;

        for (long done = 0; done < total;)
        {
            const int n = blockLength (random);
            const double level = std::pow (10.0, -0.05 * (double) (random() % 30));

            for (int i = 0; i < n; ++i)
            {
                in0[(size_t) i] = level * noise (random);
                in1[(size_t) i] = level * noise (random);
            }

            production.process (in0.data(), in1.data(), outsA, n);
            {
                FlushDenormals flush;
                reference.process (in0.data(), in1.data(), outsB, n);
            }

            if (done >= (long) (row.rate * 3))
                for (int ch = 0; ch < 4; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_LE (relativeError (a.ch[ch][(size_t) i], b.ch[ch][(size_t) i]), 1e-12)
                            << "output " << ch << " at sample " << done + i;

            done += n;

            if (! switched && done >= (long) (row.rate * 5))
            {
                production.prepare (row.secondRate);
                reference.prepare (row.secondRate);
                switched = true;
            }
        }
    }
}
