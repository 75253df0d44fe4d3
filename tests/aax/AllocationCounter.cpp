#include "AllocationCounter.h"

#include <cstddef>

#if TOLVANE_AAX_COUNT_ALLOCATIONS

// glibc's own allocator under its internal names.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);

namespace
{
    // Plain thread_locals of the executable live in static TLS: reading them
    // inside malloc cannot itself allocate.
    thread_local bool counting = false;
    thread_local long count = 0;

    inline void noteAllocation() noexcept
    {
        if (counting)
            ++count;
    }
} // namespace

extern "C" void* malloc (std::size_t bytes)
{
    noteAllocation();
    return __libc_malloc (bytes);
}

extern "C" void* calloc (std::size_t items, std::size_t bytes)
{
    noteAllocation();
    return __libc_calloc (items, bytes);
}

extern "C" void* realloc (void* block, std::size_t bytes)
{
    noteAllocation();
    return __libc_realloc (block, bytes);
}

namespace AllocationCounter
{
    bool isActive() noexcept { return true; }

    void start() noexcept
    {
        count = 0;
        counting = true;
    }

    long stop() noexcept
    {
        counting = false;
        return count;
    }
} // namespace AllocationCounter

#else

namespace AllocationCounter
{
    bool isActive() noexcept { return false; }
    void start() noexcept {}
    long stop() noexcept { return 0; }
} // namespace AllocationCounter

#endif
