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

    static constexpr double setDb = 5;
    static constexpr double clearDb = 0.5;

    /** Returns the onset (1 or 0) for this sample. */
    double process (double gapDb) noexcept
    {
        return process (gapDb >= setDb, gapDb <= clearDb);
    }

    /** The same from the two comparisons alone, for a caller that can decide them
        without computing the gap (only the one for the latch's state is read). */
    double process (bool gapReachesSet, bool gapReachesClear) noexcept
    {
        if (latch == 0)
        {
            if (gapReachesSet)
                latch = 1;
        }
        else if (latch == 1)
        {
            if (gapReachesClear)
                latch = 0;
        }

        const double onset = latch - onsetRecord > 0 ? 1.0 : 0.0;
        onsetRecord = latch;
        return onset;
    }
};
} // namespace RNBO
