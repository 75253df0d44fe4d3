#pragma once

// What a host hears from one parameter: its gestures and its value changes, in
// order. Judged as a host in touch or latch mode would: a begin without its end
// keeps it writing automation, and a change outside a gesture is recorded as
// the host sees fit.

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{
    class GestureLog : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit GestureLog (juce::AudioProcessorParameter& p)
            : parameter (p)
        {
            parameter.addListener (this);
        }

        ~GestureLog() override { stop(); }

        /** Hears nothing more (before an undo that would add its own changes). */
        void stop()
        {
            if (listening)
                parameter.removeListener (this);

            listening = false;
        }

        void parameterValueChanged (int, float) override { events.add ("change"); }
        void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

        int count (const char* event) const
        {
            int n = 0;
            for (const auto& e : events)
                n += e == event ? 1 : 0;
            return n;
        }

        /** Every begin has its end, and no gesture opens inside another. */
        bool balanced() const
        {
            int open = 0;

            for (const auto& e : events)
            {
                if (e == "begin" && ++open > 1)
                    return false;

                if (e == "end" && --open < 0)
                    return false;
            }

            return open == 0;
        }

        /** A change made while no gesture was open. */
        bool changeOutsideGestures() const
        {
            bool open = false;

            for (const auto& e : events)
            {
                if (e == "change" && ! open)
                    return true;

                if (e == "begin" || e == "end")
                    open = (e == "begin");
            }

            return false;
        }

        /** How many gestures hold at least one change. */
        int gesturesWithChanges() const
        {
            int gestures = 0;
            bool open = false, changed = false;

            for (const auto& e : events)
            {
                if (e == "begin")
                {
                    open = true;
                    changed = false;
                }
                else if (e == "change" && open && ! changed)
                {
                    changed = true;
                    ++gestures;
                }
                else if (e == "end")
                {
                    open = false;
                }
            }

            return gestures;
        }

        juce::String text() const { return events.joinIntoString (" "); }

        juce::StringArray events;

    private:
        juce::AudioProcessorParameter& parameter;
        bool listening = true;
    };
} // namespace testing_support
