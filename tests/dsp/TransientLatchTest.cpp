#include "dsp/TransientLatch.h"

#include <gtest/gtest.h>

namespace
{
TEST (TransientLatch, SetsAtFiveDbClearsAtHalfADbAndHoldsInBetween)
{
    struct Step
    {
        double gapDb, latch, onset;
    };
    const Step steps[] = {
        {0, 0, 0},
        {4.99, 0, 0}, // below the set level
        {5, 1, 1},    // sets: an onset
        {9, 1, 0},
        {3, 1, 0}, // between the levels: holds
        {0.51, 1, 0},
        {0.5, 0, 0}, // clears
        {3, 0, 0},   // between the levels: stays clear
        {-20, 0, 0},
        {6, 1, 1}, // a new onset
    };

    RNBO::TransientLatch t;
    for (const auto& s : steps)
    {
        EXPECT_EQ (t.process (s.gapDb), s.onset) << s.gapDb;
        EXPECT_EQ (t.latch, s.latch) << s.gapDb;
    }
}

TEST (TransientLatch, AForgottenOnsetRecordReportsTheHeldLatchAgain)
{
    RNBO::TransientLatch t;
    EXPECT_EQ (t.process (10), 1);
    EXPECT_EQ (t.process (10), 0);
    t.onsetRecord = 0; // what a new sample rate does
    EXPECT_EQ (t.process (3), 1);
}
} // namespace
