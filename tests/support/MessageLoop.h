#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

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
    /** Clicks the button as a user would and runs the loop until the click has
        been handled: JUCE delivers triggerClick through the message queue, which
        a loaded machine can leave waiting past any fixed pump. */
    inline bool clickAndWait (juce::Button& button, int watchdogMilliseconds = 10000)
    {
        struct Heard : juce::Button::Listener
        {
            void buttonClicked (juce::Button*) override { clicked = true; }
            bool clicked = false;
        } heard;

        juce::Component::SafePointer<juce::Button> target (&button);
        button.addListener (&heard);
        button.triggerClick();
        const auto handled = pumpMessagesUntil ([&heard] { return heard.clicked; }, watchdogMilliseconds);

        if (target != nullptr)
            target->removeListener (&heard);

        return handled;
    }
} // namespace testing_support
