#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Where the meters' value holders read the time, in milliseconds.

    Holds are timed against a monotonic source: a wall clock that the user or
    NTP sets back would freeze a hold, and one set forward would cut it short.
    Tests swap in a clock of their own so that holds run without waiting.
*/
using MillisecondClock = std::function<juce::int64()>;

/** Milliseconds since an arbitrary start (the system's boot), never going back. */
inline juce::int64 monotonicMilliseconds() noexcept
{
    return (juce::int64) juce::Time::getMillisecondCounterHiRes();
}
