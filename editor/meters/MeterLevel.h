#pragma once

#include <cmath>

/** Levels as the meters take them in. */
namespace MeterLevel
{
    /** The reading of silence; the main panel floors every peak here. */
    constexpr float silenceDb = -100.0f;

    /** A NaN or infinite level (a broken block upstream) reads as silence, so
        no "nan" text or NaN geometry ever reaches the screen. */
    inline float sanitise (float levelDb) noexcept
    {
        return std::isfinite (levelDb) ? levelDb : silenceDb;
    }
} // namespace MeterLevel
