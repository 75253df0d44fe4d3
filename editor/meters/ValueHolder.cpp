/*
 * Tracks a maximum above a floor, and a 30 ms timer drops it back to the floor once 500 ms pass
 * with no level above the floor.
 */
#include "ValueHolder.h"

#include "MeterLevel.h"

ValueHolder::ValueHolder()
{
    startTimer (timerPeriodMs);
}

ValueHolder::~ValueHolder() = default;

void ValueHolder::setValue (float levelDb)
{
    const auto x = MeterLevel::sanitise (levelDb);

    if (x <= floor)
        return;

    timeStamp = clock();
    stamped = true;

    if (x > value)
        value = x;
}

void ValueHolder::timerCallback()
{
    if (stamped && clock() - timeStamp >= holdTimeMs)
    {
        value = floor;
        stamped = false;
    }
}
