#pragma once

#include <juce_events/juce_events.h>

namespace testing_support
{
    /** Runs the message loop for a while so posted async calls and timers fire. */
    inline void pumpMessages (int milliseconds = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
} // namespace testing_support
