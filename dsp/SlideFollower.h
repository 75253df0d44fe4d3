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
        // One division on a selected length rather than a branch per side: on
        // noise the direction is a coin toss the branch predictor cannot learn.
        const double length = x > value ? up : down;
        value = value + (x - value) / length;
        return value;
    }
};
} // namespace RNBO
