/*
 * Tests of RNBO::DelayLine on an 8-sample array it does not own, with a maximum delay of 6. The
 * fixture points the line at that array, and feed writes the ramp 1, 2, 3, ... so each read can be
 * checked against the exact sample it should return. readWhole is compared with read across whole
 * delays.
 */
#include "dsp/DelayLine.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
class DelayLineTest : public ::testing::Test
{
protected:
    DelayLineTest()
    {
        line.buffer = storage.data();
        line.capacity = (int) storage.size();
        // Requested delays above this read at this delay, as
        // DelaysBeyondTheMaximumReadAtTheMaximum checks.
        line.maxDelay = 6;
    }

    /** Writes 1, 2, ..., count, one per sample, advancing after each. */
    void feed (int count)
    {
        for (int i = 1; i <= count; ++i)
        {
            line.write (i);
            line.advance();
        }
    }

    std::array<double, 8> storage{};
    RNBO::DelayLine line;
};

TEST_F (DelayLineTest, WrittenFirstTheMinimumDelayIsZero)
{
    feed (3);
    line.write (4);
    EXPECT_EQ (line.read (0), 4);
    EXPECT_EQ (line.read (1), 3);
    EXPECT_EQ (line.read (-2), 4); // negative reads at the minimum
}

TEST_F (DelayLineTest, ReadBeforeTheWriteTheMinimumDelayIsOne)
{
    feed (3);
    EXPECT_EQ (line.read (0), 3);
    EXPECT_EQ (line.read (1), 3);
    EXPECT_EQ (line.read (2), 2);
    EXPECT_EQ (line.read (-5), 3);
    for (int d = -3; d <= 10; ++d)
        EXPECT_EQ (line.readWhole (d), line.read (d)) << d;
}

TEST_F (DelayLineTest, RightAfterAResetTheFirstReadMayBeAtZero)
{
    storage[0] = 42; // stale content at the read position
    EXPECT_EQ (line.read (0), 42);
    EXPECT_EQ (line.readWhole (0), 42);
}

TEST_F (DelayLineTest, DelaysBeyondTheMaximumReadAtTheMaximum)
{
    feed (20); // wraps the 8-sample ring twice
    line.write (21);
    // 21 was written last, so 6 samples back is 21 - 6 = 15; delays 7 and 1000 are clamped to 6
    // and also give 15.
    EXPECT_EQ (line.read (6), 15);
    EXPECT_EQ (line.read (7), 15);
    EXPECT_EQ (line.read (1000), 15);
}

TEST_F (DelayLineTest, ReadsAcrossTheWrapAndInterpolatesFractions)
{
    feed (13);
    line.write (14);
    for (int d = 0; d <= 6; ++d)
        EXPECT_EQ (line.read (d), 14 - d) << d;

    for (int d = -3; d <= 10; ++d)
        EXPECT_EQ (line.readWhole (d), line.read (d)) << d;

    // 1.5 samples back from 14 falls halfway between 13 and 12, giving 12.5; 0.25 back gives 14 -
    // 0.25 = 13.75, so fractions are interpolated linearly.
    EXPECT_DOUBLE_EQ (line.read (1.5), 12.5);
    EXPECT_DOUBLE_EQ (line.read (0.25), 13.75);
}

TEST (DelayLine, WithoutABufferReadsSilence)
{
    RNBO::DelayLine line;
    EXPECT_EQ (line.read (0), 0);
    EXPECT_EQ (line.read (3), 0);
    EXPECT_EQ (line.readWhole (3), 0);
}
} // namespace
