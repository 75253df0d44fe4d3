#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
/** The engine ran its patch for the first time. */
class StartupEvent
{
public:
    StartupEvent() = default;
    explicit StartupEvent (MillisecondTime eventTime) noexcept
        : time (eventTime)
    {
    }

    MillisecondTime getTime() const noexcept { return time; }

private:
    MillisecondTime time = 0.0;
};
} // namespace RNBO
