#pragma once

/** Counts calls of the global operator new on the calling thread. Linking
    HeapAllocationCounter.cpp into a test executable replaces operator new there;
    together with CountingPlatform it catches allocations that bypass the
    runtime's platform hook (a growing std::vector, a std::function). */
namespace HeapAllocationCounter
{
long allocationsOnThisThread() noexcept;
}
