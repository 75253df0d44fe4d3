#pragma once

#include "MillisecondClock.h"

#include <juce_events/juce_events.h>

/** Holds the highest level (dB) seen while levels above a floor keep coming.

    Every level above the floor renews the hold, not only a new maximum; 500 ms
    after the last of them the held value drops back to the floor, so a
    TextMeter shows its latest level again. The holder's own 30 ms timer makes
    that drop; it repaints nothing. Message thread only.
*/
class ValueHolder : public juce::Timer
{
public:
    static constexpr float defaultFloorDb = -50.0f;
    static constexpr int holdTimeMs = 500;
    static constexpr int timerPeriodMs = 30;

    ValueHolder();
    ~ValueHolder() override;

    /** A non-finite level counts as silence (-100 dB). */
    void setValue (float levelDb);

    /** The held maximum, or the floor when nothing is held. */
    float getValue() const noexcept { return value; }
    float getFloor() const noexcept { return floor; }
    /** True while a level above the floor is held. */
    bool isHolding() const noexcept { return value > floor; }

    /** For tests: the source of the time that holds are measured with. */
    void setClock (MillisecondClock clockToUse) { clock = std::move (clockToUse); }

    void timerCallback() override;

private:
    MillisecondClock clock { monotonicMilliseconds };
    float value = defaultFloorDb;
    float floor = defaultFloorDb;
    juce::int64 timeStamp = 0;
    // A flag rather than a zero stamp: an injected (or freshly booted) clock may read 0.
    bool stamped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueHolder)
};
