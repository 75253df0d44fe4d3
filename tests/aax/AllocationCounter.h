#pragma once

/** Counts heap allocations made on the calling thread while counting is on,
    whoever makes them: the test executable replaces malloc, calloc and realloc,
    so the dlopened module's calls (and operator new, which calls malloc) land
    here too. Sanitizer builds keep their own allocator and count nothing. */
namespace AllocationCounter
{
    /** False when this build does not count (sanitizers). */
    bool isActive() noexcept;

    void start() noexcept;

    /** Stops counting and gives the number of allocations since start(). */
    long stop() noexcept;
} // namespace AllocationCounter
