#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace testing_support
{
    /** Runs the message loop for a while so posted async calls and timers fire. */
    inline void pumpMessages (int milliseconds = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop in short slices until the condition holds or the
        watchdog time has passed; returns whether the condition held. The
        watchdog is generous: it only ends a wait that would never succeed. */
    inline bool pumpMessagesUntil (const std::function<bool()>& condition, int watchdogMilliseconds = 10000)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + watchdogMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;

            pumpMessages (10);
        }

        return true;
    }
} // namespace testing_support
