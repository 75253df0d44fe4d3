#pragma once

namespace RNBO
{
/** Flags a transient from the gap between the fast and the slow envelope (in dB)
    with hysteresis: it sets at a gap of 5 dB or more and clears only at 0.5 dB or
    less, so a gap in between keeps it as it was. An onset is the sample at which
    the latch was found set after having been clear. */
struct TransientLatch
{
    double latch = 0;
    double onsetRecord = 0;

    /** Returns the onset (1 or 0) for this sample. */
    double process (double gapDb) noexcept
    {
        if (latch == 0)
        {
            if (gapDb >= 5)
                latch = 1;
        }
        else if (latch == 1)
        {
            if (gapDb <= 0.5)
                latch = 0;
        }

        const double onset = latch - onsetRecord > 0 ? 1.0 : 0.0;
        onsetRecord = latch;
        return onset;
    }
};
} // namespace RNBO
