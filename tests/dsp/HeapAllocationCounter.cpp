/*
 * Replaces the global operator new and delete for the whole test executable, so each allocation
 * bumps a per-thread counter that allocationsOnThisThread reads. Every new form uses malloc and
 * every delete form uses free, so the pairs always match.
 */
#include "HeapAllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// This is thread_local so that allocations on other threads leave a test's before/after difference
// unchanged.
thread_local long allocationCount = 0;

void* allocate (std::size_t bytes)
{
    ++allocationCount;

    // A zero-byte request still asks malloc for one byte, so a usable pointer can come back.
    if (void* block = std::malloc (bytes > 0 ? bytes : 1))
        return block;

    throw std::bad_alloc();
}

void* allocateNoThrow (std::size_t bytes) noexcept
{
    ++allocationCount;
    return std::malloc (bytes > 0 ? bytes : 1);
}
} // namespace

long HeapAllocationCounter::allocationsOnThisThread() noexcept
{
    return allocationCount;
}

void* operator new (std::size_t bytes)
{
    return allocate (bytes);
}
void* operator new[] (std::size_t bytes)
{
    return allocate (bytes);
}
void* operator new (std::size_t bytes, const std::nothrow_t&) noexcept
{
    return allocateNoThrow (bytes);
}
void* operator new[] (std::size_t bytes, const std::nothrow_t&) noexcept
{
    return allocateNoThrow (bytes);
}
void operator delete (void* block) noexcept
{
    std::free (block);
}
void operator delete[] (void* block) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::size_t) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::size_t) noexcept
{
    std::free (block);
}
void operator delete (void* block, const std::nothrow_t&) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, const std::nothrow_t&) noexcept
{
    std::free (block);
}
