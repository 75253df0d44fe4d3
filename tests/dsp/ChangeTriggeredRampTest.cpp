#include "dsp/ChangeTriggeredRamp.h"
#include "dsp/ControlSmoother.h"
#include "dsp/SlideFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct RampStep
{
    double x, up, down, expected;
};

struct RampCase
{
    const char* name;
    double startValue;
    bool recordsMatchFirstStep; // else all three change records start at 0
    std::vector<RampStep> steps;
};

// Every expected value is exact in binary, so the table compares with ==.
const std::vector<RampCase> rampCases = {
    {"rises linearly over up samples, then holds",
     0,
     true,
     {{1, 4, 1, 0.25}, {1, 4, 1, 0.5}, {1, 4, 1, 0.75}, {1, 4, 1, 1}, {1, 4, 1, 1}}},
    {"falls linearly over down samples",
     1,
     true,
     {{0, 1, 4, 0.75}, {0, 1, 4, 0.5}, {0, 1, 4, 0.25}, {0, 1, 4, 0}, {0, 1, 4, 0}}},
    {"length 0 holds one sample, then jumps",
     0,
     true,
     {{1, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}}},
    {"fractional length 2.5 takes three steps, overshoots, then snaps",
     0,
     true,
     {{1, 2.5, 1, 0.4}, {1, 2.5, 1, 0.8}, {1, 2.5, 1, 1.2000000000000002}, {1, 2.5, 1, 1}}},
    {"a new up length while the input holds restarts the ramp",
     0,
     true,
     {{1, 4, 0, 0.25}, {1, 4, 0, 0.5}, {1, 2, 0, 0.75}, {1, 2, 0, 1}, {1, 2, 0, 1}}},
    // The input changes every sample, so the up record stays at 0. When the input
    // then holds, up (4) differs from that stale record and restarts the ramp once
    // more: 1.265625 + (3 - 1.265625) / 4. With the record kept up to date it would
    // have continued the running ramp to 1.84375 instead.
    {"a changing input leaves the length records stale",
     0,
     false,
     {{1, 4, 0, 0.25}, {2, 4, 0, 0.6875}, {3, 4, 0, 1.265625}, {3, 4, 0, 1.69921875}, {3, 4, 0, 2.1328125}}},
};

TEST (ChangeTriggeredRamp, FollowsTheTableOfSteps)
{
    for (const auto& c : rampCases)
    {
        SCOPED_TRACE (c.name);
        RNBO::ChangeTriggeredRamp ramp;
        ramp.value = c.startValue;
        ramp.lastInput = c.startValue;

        if (c.recordsMatchFirstStep)
        {
            ramp.lastUp = c.steps.front().up;
            ramp.lastDown = c.steps.front().down;
        }

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& s = c.steps[i];
            EXPECT_EQ (ramp.process (s.x, s.up, s.down), s.expected) << "step " << i;
        }
    }
}

TEST (ChangeTriggeredRamp, ForgettingTheRecordsRestartsOnceButKeepsTheValue)
{
    RNBO::ChangeTriggeredRamp ramp;
    for (int i = 0; i < 8; ++i)
        ramp.process (1, 4, 4);
    ASSERT_EQ (ramp.value, 1);

    ramp.resetChangeRecords();
    EXPECT_EQ (ramp.value, 1);
    EXPECT_EQ (ramp.process (1, 4, 4), 1); // a restart with a zero delta
    EXPECT_EQ (ramp.counter, 1);
}

TEST (SlideFollower, MovesByTheGapOverTheSideLength)
{
    struct Row
    {
        double y, x, up, down, expected;
    };
    const Row rows[] = {
        {0, 0.75, 1, 8, 0.75},    // up side 1: at once
        {0.75, 0.25, 8, 1, 0.25}, // down side 1: at once
        {0, 1, 4, 1, 0.25},
        {1, 0, 1, 4, 0.75},
        {0.5, 0.5, 4, 2, 0.5}, // equal takes the down side, no move
    };

    for (const auto& r : rows)
    {
        RNBO::SlideFollower s;
        s.value = r.y;
        EXPECT_EQ (s.process (r.x, r.up, r.down), r.expected) << r.y << " -> " << r.x;
    }
}

TEST (ControlSmoother, SettlesOnAFixedPointNextToItsTarget)
{
    for (double target : {-0.5, 1.0592537251772889, 132.3, 5587.5})
    {
        RNBO::ControlSmoother s;
        EXPECT_NEAR (s.step (target), target * 0.001, 1e-15 * std::abs (target));

        int steps = 1;
        while (!s.isSettled (target) && steps < 100000)
        {
            s.step (target);
            ++steps;
        }

        ASSERT_TRUE (s.isSettled (target)) << target;
        EXPECT_GT (steps, 1000) << target; // a time constant of about 1000 samples
        // The fixed point is where a thousandth of the gap no longer moves the
        // sum: up to about 500 ulp short of the target, approached from 0.
        EXPECT_NEAR (s.value, target, 1.2e-13 * std::abs (target)) << target;

        const double settled = s.value;
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ (s.step (target), settled);
    }
}
} // namespace
