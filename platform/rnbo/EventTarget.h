#pragma once

#include "rnbo/Types.h"

#include <cstdint>

namespace RNBO
{
/** Receives the engine's timed events; times are engine times in ms. */
class EventTarget
{
public:
    virtual ~EventTarget() = default;

    virtual void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) = 0;
    virtual void processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) = 0;
    virtual void processMidiEvent (MillisecondTime time, int port, const std::uint8_t* data, Index length) = 0;
    virtual void processClockEvent (MillisecondTime time, ClockId index, bool hasValue, ParameterValue value) = 0;
};
} // namespace RNBO
