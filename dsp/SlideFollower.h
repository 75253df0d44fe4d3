#pragma once

namespace RNBO
{
/** One-pole follower with separate rise and fall lengths in samples. A length of
    exactly 1 moves the value to the input at once. */
struct SlideFollower
{
    double value = 0;

    /** up and down must already be at least 1. */
    double process (double x, double up, double down) noexcept
    {
        if (x > value)
            value = value + (x - value) / up;
        else
            value = value + (x - value) / down;

        return value;
    }
};
} // namespace RNBO
