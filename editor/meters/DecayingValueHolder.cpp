/*
 * Holds the highest sanitised level and, once the hold has passed, lowers it by one step on each
 * timer tick.
 */
#include "DecayingValueHolder.h"

#include "MeterLevel.h"

DecayingValueHolder::DecayingValueHolder()
{
    startTimer (timerPeriodMs);
}

DecayingValueHolder::~DecayingValueHolder() = default;

void DecayingValueHolder::setValue (float levelDb)
{
    const auto x = MeterLevel::sanitise (levelDb);

    // An equal level also returns here, so it does not restart the hold.
    if (x <= value)
        return;

    value = x;
    timeStamp = clock();
    stamped = true;
}

void DecayingValueHolder::timerCallback()
{
    if (stamped && clock() - timeStamp >= holdTimeMs)
        value = juce::jmax (floorDb, value - decayStepDb);
}
