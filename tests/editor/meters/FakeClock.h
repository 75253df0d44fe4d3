#pragma once

#include "editor/meters/MillisecondClock.h"

namespace editor_testing
{
    /** A clock that moves only when a test moves it. It starts at 0 on purpose:
        a hold must not mistake a reading of 0 for "no stamp". */
    struct FakeClock
    {
        juce::int64 now = 0;

        MillisecondClock source()
        {
            return [this]
            { return now; };
        }
    };
} // namespace editor_testing
