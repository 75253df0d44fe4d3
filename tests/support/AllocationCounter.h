#pragma once

#include <cstdint>

/** Counts heap allocations per thread, for the tests that show an audio path
    allocates nothing. Linking AllocationCounter.cpp into a test executable
    makes it count every allocation made in the process, the code of modules it
    loads included:

    - In plain builds it takes over the C allocation functions (malloc, calloc,
      realloc, aligned_alloc, posix_memalign, memalign) and hands each call on
      to the next definition, the C library's. operator new, JUCE's HeapBlock
      (inside AudioBuffer, MidiBuffer, Array) and containers all end up there.
    - Sanitizer builds keep the sanitizer's allocator in place, so there only
      operator new is counted. */
namespace AllocationCounter
{
    /** Allocations made on the calling thread since it started. */
    int64_t allocationsOnThisThread() noexcept;

    /** False in sanitizer builds, where malloc and its kin go uncounted. */
    bool countsCAllocations() noexcept;
} // namespace AllocationCounter
