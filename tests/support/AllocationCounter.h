#pragma once

#include <cstdint>

// Counts calls of the global operator new made on the calling thread. Linking
// AllocationCounter.cpp into a test executable replaces operator new for it.
namespace AllocationCounter
{
    int64_t allocationsOnThisThread() noexcept;
}
