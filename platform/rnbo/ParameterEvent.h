/*
 * Carries a parameter index, an engine time in ms and a value as read-only data.
 */
#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
/** A parameter's new value, as reported by a patch. */
class ParameterEvent
{
public:
    ParameterEvent() = default;
    // The arguments run index, time, value, unlike parameterChanged's index, value, time, so
    // callers reorder them.
    ParameterEvent (ParameterIndex parameterIndex, MillisecondTime eventTime, ParameterValue newValue) noexcept
        : index (parameterIndex)
        , time (eventTime)
        , value (newValue)
    {
    }

    ParameterIndex getIndex() const noexcept { return index; }
    MillisecondTime getTime() const noexcept { return time; }
    ParameterValue getValue() const noexcept { return value; }

private:
    ParameterIndex index = -1;
    MillisecondTime time = 0.0;
    ParameterValue value = 0.0;
};
} // namespace RNBO
