/*
 * Checks the table-driven sine shaper against a one-turn cosine table that the test builds itself,
 * the level and guard helpers of LimiterMath, and the scoped denormal flush. The shaper is
 * expected to follow sin(π/2·v), so one period spans 4 in v. Non-finite and huge inputs must still
 * give finite values within ±1.
 */
#include "dsp/SineShaper.h"
#include "dsp/LimiterMath.h"
#include "dsp/ScopedFlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Same constant as the production side uses, so the table entries and the expected sines come from
// identical arithmetic.
constexpr double pi = 3.14159265358979323846;

// One full turn of cosine spread over tableSize entries; the shaper reads this table, so its key
// points fall on exact entries.
std::vector<double> cosineTable()
{
    std::vector<double> t (RNBO::SineShaper::tableSize);
    for (size_t j = 0; j < t.size(); ++j)
        t[j] = std::cos ((double) j * pi * 2 / (double) t.size());
    return t;
}

TEST (SineShaper, HitsTheTableAtItsKeyPoints)
{
    const auto t = cosineTable();
    struct Row
    {
        double v, expected, tolerance;
    };
    const Row rows[] = {
        {0, 0, 1e-15}, // entry 12288
        {1, 1, 0},     // entry 0
        {-1, -1, 0},   // entry 8192
        {0.5, std::sqrt (0.5), 1e-15},
        {2, 0, 1e-15},
        {3, -1, 0},
        {4.5, std::sqrt (0.5), 1e-12}, // period 4
        {-3, 1, 0},
    };

    // A tolerance of 0 means the value must come straight from a table entry, with no
    // interpolation error at all.
    for (const auto& r : rows)
        EXPECT_NEAR (RNBO::SineShaper::shape (t.data(), r.v), r.expected, r.tolerance) << r.v;
}

TEST (SineShaper, FollowsTheSineBetweenEntries)
{
    const auto t = cosineTable();
    double worst = 0;
    for (double v = -6; v <= 6; v += 0.001237)
        worst = std::max (worst, std::abs (RNBO::SineShaper::shape (t.data(), v) - std::sin (pi / 2 * v)));

    // The bound holds only with linear interpolation between neighbouring entries over 16384
    // entries per turn.
    EXPECT_LT (worst, 1e-7); // linear interpolation over 16384 entries per turn
}

TEST (SineShaper, IsDefinedForEveryInput)
{
    const auto t = cosineTable();
    const double atZero = RNBO::SineShaper::shape (t.data(), 0);
    const double inf = std::numeric_limits<double>::infinity();

    // Non-finite inputs are taken as 0.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), inf, -inf})
        EXPECT_EQ (RNBO::SineShaper::shape (t.data(), v), atZero) << v;

    // Beyond the 64-bit range of the phase the whole turns are removed first,
    // giving what exact arithmetic gives: 1e10 and 1 - 1e10 are whole periods
    // away from 0 and 1.
    EXPECT_EQ (RNBO::SineShaper::shape (t.data(), 1e10), atZero);
    // 1e10 is 2.5e9 whole periods of 4, so 1 - 1e10 must land exactly on the value at 1.
    EXPECT_EQ (RNBO::SineShaper::shape (t.data(), 1 - 1e10), 1);

    // These inputs are too large to give a meaningful phase, so only a finite result within ±1 is
    // required.
    for (double v : {1e300, -1e300, 8.6e9, -8.6e9, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()})
    {
        const double y = RNBO::SineShaper::shape (t.data(), v);
        EXPECT_TRUE (std::isfinite (y)) << v;
        EXPECT_LE (std::abs (y), 1.0) << v;
    }
}

TEST (LimiterMath, LevelsAndGuards)
{
    using M = RNBO::LimiterMath;
    // Zero, negative and NaN inputs all map to the same -999 floor rather than to -inf or NaN.
    EXPECT_EQ (M::dB (0), -999);
    EXPECT_EQ (M::dB (-1), -999);
    EXPECT_EQ (M::dB (std::numeric_limits<double>::quiet_NaN()), -999);
    EXPECT_EQ (M::dB (1), 0);
    EXPECT_DOUBLE_EQ (M::dB (0.1), -20);
    EXPECT_EQ (M::gain (0), 1);
    EXPECT_DOUBLE_EQ (M::gain (-20), 0.1);
    // gain and dB must invert each other to within a few ulps.
    EXPECT_DOUBLE_EQ (M::gain (M::dB (0.3)), 0.3);

    EXPECT_EQ (M::signedSqrt (4), 2);
    EXPECT_EQ (M::signedSqrt (-4), -2);
    EXPECT_EQ (M::signedSqrt (0), 0);

    // guarded turns NaN and infinities into 0 but passes finite negatives through unchanged.
    EXPECT_EQ (M::guarded (std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ (M::guarded (-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ (M::guarded (-3.5), -3.5);
    EXPECT_EQ (M::guarded (M::signedSqrt (std::numeric_limits<double>::quiet_NaN())), 0);
}

#if defined(__SSE2__) || defined(__x86_64__)
TEST (ScopedFlushDenormals, FlushesInsideAndRestoresAfter)
{
    // volatile makes the multiply happen at run time under whatever mode is current; 1e-310 is
    // subnormal.
    volatile double tiny = 1e-310;
    volatile double one = 1.0;
    {
        RNBO::ScopedFlushDenormals guard;
        EXPECT_EQ (tiny * one, 0.0);
    }
    // Once the guard is destroyed, the subnormal survives again, which shows that the previous
    // mode was restored.
    EXPECT_EQ (tiny * one, 1e-310);
}
#endif
} // namespace
