/*
 * Scripts the two level holders against a fake clock: each step sets the clock, then either pushes
 * a level or runs the timer callback by hand, and checks the value read afterwards. The expected
 * values pin down the behaviour. ValueHolder holds the maximum above a -50 floor for 500 ms after
 * the last such level. DecayingValueHolder starts at -36, holds a new peak for 500 ms, then falls
 * 0.1 dB per tick down to -100. Both read non-finite input as silence.
 */
#include "editor/meters/ValueHolder.h"
#include "FakeClock.h"
#include "editor/meters/DecayingValueHolder.h"

#include <gtest/gtest.h>

#include <limits>

using editor_testing::FakeClock;

namespace
{
    // One step of a holder's life: at time ms, either a level arrives or the
    // timer ticks; then the holder reads `expected`.
    struct Step
    {
        // Absolute clock time for the step, not a delay since the previous one.
        juce::int64 ms;
        bool tick;
        // Ignored on tick steps.
        float level;
        float expected;
        const char* why;
    };

    // Works with any holder that offers stopTimer, setClock-driven timing, timerCallback, setValue
    // and getValue.
    template <typename Holder>
    void play (Holder& holder, FakeClock& clock, std::initializer_list<Step> steps)
    {
        holder.stopTimer(); // the test is the only one that ticks

        for (const auto& s : steps)
        {
            SCOPED_TRACE (juce::String (s.ms) + " ms: " + s.why);
            // Set before the action, so a level is stamped with this time and a tick measures its
            // hold against it.
            clock.now = s.ms;

            if (s.tick)
                holder.timerCallback();
            else
                holder.setValue (s.level);

            // The tolerance absorbs float round-off from repeated 0.1 dB steps, such as -6.0
            // lowered three times to -6.3.
            EXPECT_NEAR (holder.getValue(), s.expected, 1.0e-4f);
        }
    }

    // Named so that each step row reads as a tick or a level.
    constexpr bool tick = true;
    constexpr bool level = false;
} // namespace

TEST (ValueHolder, HoldsTheMaximumWhileLevelsAboveTheFloorKeepComing)
{
    FakeClock clock;
    ValueHolder holder;
    holder.setClock (clock.source());

    // At 1200 the -10 from 600 still shows, because the -30 at 800 restarted the 500 ms hold
    // without replacing the maximum.
    play (holder, clock,
          {
              { 0, tick, 0, -50.0f, "nothing held yet" },
              { 0, level, -20.0f, -20.0f, "first level above the floor, at clock 0" },
              { 499, tick, 0, -20.0f, "held for 499 ms" },
              { 500, tick, 0, -50.0f, "500 ms after it: back to the floor" },
              { 600, level, -10.0f, -10.0f, "a new level is held" },
              { 800, level, -30.0f, -10.0f, "a lower level above the floor renews the hold" },
              { 1200, tick, 0, -10.0f, "600 ms after the maximum, 400 ms after the renewal" },
              { 1250, level, -60.0f, -10.0f, "a level under the floor neither counts nor renews" },
              { 1300, tick, 0, -50.0f, "500 ms after the last level above the floor" },
              { 5000, tick, 0, -50.0f, "stays at the floor" },
              { 5001, level, -50.0f, -50.0f, "a level at the floor is not above it" },
              { 5600, tick, 0, -50.0f, "and started no hold" },
          });
}

TEST (DecayingValueHolder, HoldsThenFallsByATenthOfADecibelPerTick)
{
    FakeClock clock;
    DecayingValueHolder holder;
    holder.setClock (clock.source());

    // The first fall comes at 10500, 500 ms after the peak at 10000. After that each tick lowers
    // the value by 0.1 whatever the spacing between ticks.
    play (holder, clock,
          {
              { 0, tick, 0, -36.0f, "no peak yet: no decay" },
              { 10000, tick, 0, -36.0f, "still none" },
              { 10000, level, -40.0f, -36.0f, "lower than the start value" },
              { 10000, level, -6.0f, -6.0f, "a new peak" },
              { 10490, tick, 0, -6.0f, "held for 490 ms" },
              { 10500, tick, 0, -6.1f, "first fall at 500 ms" },
              { 10530, tick, 0, -6.2f, "one step per tick" },
              { 10560, tick, 0, -6.3f, "" },
              { 10570, level, -8.0f, -6.3f, "a lower level changes nothing" },
              { 10590, tick, 0, -6.4f, "and restarts no hold" },
              { 10600, level, -3.0f, -3.0f, "a higher level restarts the hold" },
              { 11000, tick, 0, -3.0f, "held again" },
              { 11100, tick, 0, -3.1f, "" },
          });
}

TEST (DecayingValueHolder, StopsAtTheSilenceFloor)
{
    FakeClock clock;
    DecayingValueHolder holder;
    // This test does not go through play, so it stops the timer itself.
    holder.stopTimer();
    holder.setClock (clock.source());
    holder.setValue (-6.0f);
    // 1000 ms is past the 500 ms hold, so every callback below falls.
    clock.now = 1000;

    // 94 dB at 0.1 dB a tick, and a good many ticks to spare.
    for (int i = 0; i < 2000; ++i)
        holder.timerCallback();

    // An exact comparison: the fall must stop at -100 itself, not just near it.
    EXPECT_EQ (holder.getValue(), -100.0f);
}

TEST (Holders, NonFiniteLevelsReadAsSilence)
{
    const float inputs[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };

    for (auto x : inputs)
    {
        SCOPED_TRACE (x);
        // Fresh clock and holders for each input, so no state carries from one input to the next.
        FakeClock clock;
        ValueHolder held;
        DecayingValueHolder peak;
        held.setClock (clock.source());
        peak.setClock (clock.source());

        held.setValue (x);
        peak.setValue (x);

        // -100 dB is under both the holder's floor and the peak's start value.
        EXPECT_EQ (held.getValue(), -50.0f);
        EXPECT_FALSE (held.isHolding());
        EXPECT_EQ (peak.getValue(), -36.0f);
    }
}
