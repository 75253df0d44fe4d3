#pragma once

namespace RNBO
{
/** A linear ramp toward its input that restarts whenever the input, or one of its
    two lengths, changes.

    The change test stops at the first difference: the input record is updated
    every sample, the up record only when the input held still, and the down
    record only when input and up both held still. A record whose test was skipped
    keeps its old value, so a ramp whose input changes every sample never updates
    its length records; once the input holds still, a differing length restarts
    the ramp one more time. That quirk is part of the sound and is kept. */
struct ChangeTriggeredRamp
{
    double value = 0;
    double increment = 0;
    double direction = 0;
    double counter = 0;

    double lastInput = 0;
    double lastUp = 0;
    double lastDown = 0;

    /** up and down are lengths in samples; a length of 0 gives an increment of 0,
        so the value jumps to the input one sample after the change. A fractional
        length runs to the next whole number of steps before snapping. */
    double process (double x, double up, double down) noexcept
    {
        bool changed = x != lastInput;
        lastInput = x;

        if (!changed)
        {
            changed = up != lastUp;
            lastUp = up;

            if (!changed)
            {
                changed = down != lastDown;
                lastDown = down;
            }
        }

        if (changed)
        {
            // Selects rather than branches: the direction of a change is
            // unpredictable on noise.
            const double delta = x - value;
            const bool rising = delta > 0;
            const double length = rising ? up : down;
            increment = length != 0 ? delta / length : 0.0;
            direction = rising ? 1.0 : -1.0;
            value = value + increment;
            counter = 1;
        }
        else if (counter < (direction > 0 ? up : down))
        {
            value = value + increment;
            counter = counter + 1;
        }
        else
        {
            value = x;
        }

        return value;
    }

    /** Forgets the three change records (a new sample rate); the ramp itself carries on. */
    void resetChangeRecords() noexcept
    {
        lastInput = 0;
        lastUp = 0;
        lastDown = 0;
    }
};
} // namespace RNBO
