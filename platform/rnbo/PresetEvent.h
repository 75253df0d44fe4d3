#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
/** Something happened to the patch's preset state. */
class PresetEvent
{
public:
    enum Type
    {
        Invalid = 0,
        /** A parameter changed, so the state no longer matches the last preset. */
        Touched = 1,
        Get = 2,
        /** Setting a preset begins; parameter events up to SettingEnd belong to it. */
        SettingBegin = 3,
        SettingEnd = 4
    };

    PresetEvent() = default;
    PresetEvent (Type eventType, MillisecondTime eventTime) noexcept
        : type (eventType)
        , time (eventTime)
    {
    }

    Type getType() const noexcept { return type; }
    MillisecondTime getTime() const noexcept { return time; }

private:
    Type type = Invalid;
    MillisecondTime time = 0.0;
};
} // namespace RNBO
