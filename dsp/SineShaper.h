#pragma once

#include <cmath>
#include <cstdint>

namespace RNBO
{
/** sin (pi / 2 * v) read from the patch's 16384-entry cosine table with linear
    interpolation; periodic in v with period 4, so inputs far beyond +-1 fold back
    rather than being clamped. */
struct SineShaper
{
    static constexpr int tableSize = 16384;

    /** table must hold tableSize entries, entry j = cos (2 pi j / tableSize). */
    static double shape (const double* table, double v) noexcept
    {
        double phase = v * 0.25 + 0.75;
        double scaled = phase * 4294967296.0;

        // The phase is reduced to its low 32 bits through a 64-bit integer. Outside
        // the 64-bit range that conversion is undefined, so there the phase is
        // reduced modulo 1 first, which keeps the same low 32 bits; a non-finite
        // input is taken as 0.
        if (!(std::abs (scaled) < 9223372036854775808.0))
        {
            if (!std::isfinite (phase))
                phase = 0.75;

            scaled = std::fmod (phase, 1.0) * 4294967296.0;
        }

        const auto p = (std::uint32_t) (std::int64_t) scaled;
        const auto i = (int) (p >> 18);
        const double f = (double) (p & 262143u) * 3.81471181759574e-6;
        const double a = table[i];
        return a + (table[(i + 1) & (tableSize - 1)] - a) * f;
    }
};
} // namespace RNBO
