#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
    /** The engine ran its patch for the first time. */
    class StartupEvent
    {
    public:
        StartupEvent() = default;
        explicit StartupEvent (MillisecondTime time) noexcept : time (time) {}

        MillisecondTime getTime() const noexcept { return time; }

    private:
        MillisecondTime time = 0.0;
    };
} // namespace RNBO
