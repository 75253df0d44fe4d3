#pragma once

#include <cmath>

namespace RNBO
{
/** Level conversions and guards of the limiter path, all in double. */
struct LimiterMath
{
    /** Level of a linear magnitude in dB; -999 for zero or a negative value, so
        that silence stays a finite level on the meters and in the level path. */
    static double dB (double x) noexcept
    {
        return x > 0 ? 20 * std::log10 (x) : -999.0;
    }

    /** Linear gain of a level in dB. */
    static double gain (double db) noexcept
    {
        return std::pow (10.0, db * 0.05);
    }

    /** sqrt (x) for x > 0, -sqrt (-x) otherwise (so NaN stays NaN for the guard). */
    static double signedSqrt (double x) noexcept
    {
        return x > 0 ? std::sqrt (x) : -std::sqrt (-x);
    }

    /** x, or 0 when x is infinite or not a number. */
    static double guarded (double x) noexcept
    {
        return std::isfinite (x) ? x : 0.0;
    }

    static double clamp (double x, double low, double high) noexcept
    {
        return x > high ? high : (x < low ? low : x);
    }
};
} // namespace RNBO
