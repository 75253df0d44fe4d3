#pragma once

#include "MillisecondClock.h"

#include <juce_events/juce_events.h>

/** The falling peak of a Meter, in dB.

    A new maximum is held for 500 ms; after that every tick of the holder's
    30 ms timer lowers it by 0.1 dB (about 3.3 dB a second) until a higher level
    arrives. It stops at -100 dB, the meters' silence, so a meter left open for
    hours keeps a finite, meaningful value. The timer repaints nothing.
    Message thread only.
*/
class DecayingValueHolder : public juce::Timer
{
public:
    static constexpr float initialValueDb = -36.0f;
    static constexpr float floorDb = -100.0f;
    static constexpr float decayStepDb = 0.1f;
    static constexpr int holdTimeMs = 500;
    static constexpr int timerPeriodMs = 30;

    DecayingValueHolder();
    ~DecayingValueHolder() override;

    /** Takes the level when it is higher than the current peak and restarts
        the hold; a lower level changes nothing. Non-finite reads as -100 dB. */
    void setValue (float levelDb);
    float getValue() const noexcept { return value; }

    /** For tests: the source of the time that holds are measured with. */
    void setClock (MillisecondClock clockToUse) { clock = std::move (clockToUse); }

    void timerCallback() override;

private:
    MillisecondClock clock { monotonicMilliseconds };
    float value = initialValueDb;
    juce::int64 timeStamp = 0;
    // The stamp stays after the hold: the peak keeps falling until a new maximum.
    bool stamped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DecayingValueHolder)
};
