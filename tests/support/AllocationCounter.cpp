/*
 * Counts heap allocations per thread, in a thread_local counter that only ever rises; frees and
 * deletes never lower it. In plain builds it defines the C allocation functions itself. On first
 * use it looks up the next definitions with dlsym(RTLD_NEXT) and forwards every call to them.
 * Requests that arrive while that lookup is still running are served from a static bootstrap
 * buffer that is never given back. In sanitizer builds malloc is left alone; the global operator
 * new and delete are replaced instead, counting in new and forwarding to std::malloc or
 * std::aligned_alloc.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Set when GCC's macros or Clang's __has_feature report an address, thread or memory
    // sanitizer. If neither does, the macro stays undefined, and #if reads an undefined name as 0,
    // so the interposing path is compiled.
    #define TOLVANE_SANITIZED 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        #define TOLVANE_SANITIZED 1
    #endif
#endif

namespace
{
    // A plain thread_local of the executable lives in static TLS: reaching it
    // from inside malloc cannot itself allocate.
    thread_local int64_t allocationCount = 0;
} // namespace

int64_t AllocationCounter::allocationsOnThisThread() noexcept
{
    // Reads only the calling thread's counter, so allocations made on other threads never show up
    // in the result.
    return allocationCount;
}

#if ! TOLVANE_SANITIZED

#include <dlfcn.h>

namespace
{
    // These pointers stay null until haveNext has finished its lookup; every forwarding call below
    // relies on that lookup having completed.
    struct CAllocator
    {
        void* (*malloc) (std::size_t) = nullptr;
        void* (*calloc) (std::size_t, std::size_t) = nullptr;
        void* (*realloc) (void*, std::size_t) = nullptr;
        void (*free) (void*) = nullptr;
        void* (*alignedAlloc) (std::size_t, std::size_t) = nullptr;
        int (*posixMemalign) (void**, std::size_t, std::size_t) = nullptr;
        void* (*memalign) (std::size_t, std::size_t) = nullptr;
    };

    CAllocator next;

    // The running state makes a nested allocation work. If dlsym allocates during the lookup, that
    // call sees running and is served from the bootstrap buffer, instead of starting the lookup
    // again and recursing.
    enum class Lookup { notYet, running, done };
    Lookup lookup = Lookup::notYet;

    // The dynamic linker may allocate while it looks the C library's functions
    // up (the first allocation of the process comes before main, on one thread).
    // Those few requests are served from here and never given back.
    alignas (std::max_align_t) char bootstrap[65536];
    // This is a bump offset that only grows, because bootstrap blocks are never reused.
    std::size_t bootstrapUsed = 0;

    // Each bootstrap block is preceded by its requested size, so realloc knows how many bytes to
    // copy out of it. The alignas keeps the header a whole multiple of the maximum alignment.
    struct alignas (std::max_align_t) BootstrapHeader
    {
        std::size_t size;
    };

    bool isBootstrap (const void* p) noexcept
    {
        return p >= bootstrap && p < bootstrap + sizeof (bootstrap);
    }

    // The first free aligned address is placed after room for the header. With 16-byte alignment,
    // 16-byte headers and an aligned buffer: the first block starts at 16. After a 10-byte request
    // the used offset is 26, so the next block starts at (26+16+15)/16*16 = 48.
    void* bootstrapAllocate (std::size_t size, std::size_t alignment = alignof (std::max_align_t)) noexcept
    {
        alignment = std::max (alignment, alignof (std::max_align_t));
        const auto base = reinterpret_cast<std::uintptr_t> (bootstrap);
        const auto address = (base + bootstrapUsed + sizeof (BootstrapHeader) + alignment - 1) / alignment * alignment;
        const auto start = (std::size_t) (address - base);

        // The first test also keeps start + size from wrapping around on a huge request. Running
        // out of buffer aborts rather than returning null.
        if (size > sizeof (bootstrap) || start + size > sizeof (bootstrap))
            std::abort();

        reinterpret_cast<BootstrapHeader*> (bootstrap + start - sizeof (BootstrapHeader))->size = size;
        bootstrapUsed = start + size;
        return bootstrap + start;
    }

    std::size_t bootstrapSize (const void* p) noexcept
    {
        return reinterpret_cast<const BootstrapHeader*> (static_cast<const char*> (p) - sizeof (BootstrapHeader))->size;
    }

    template <typename Function>
    void find (Function& target, const char* name) noexcept
    {
        // RTLD_NEXT finds the definition that follows this one in symbol lookup order. With no
        // function to forward to, no later allocation could be served, hence the abort.
        target = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));

        if (target == nullptr)
            std::abort();
    }

    /** False while the lookup runs: the caller serves the request itself. */
    bool haveNext() noexcept
    {
        if (lookup == Lookup::done)
            return true;

        if (lookup == Lookup::running)
            return false;

        // The state is set before the first dlsym call, so that any allocation dlsym makes takes
        // the bootstrap route.
        lookup = Lookup::running;
        find (next.malloc, "malloc");
        find (next.calloc, "calloc");
        find (next.realloc, "realloc");
        find (next.free, "free");
        find (next.alignedAlloc, "aligned_alloc");
        find (next.posixMemalign, "posix_memalign");
        find (next.memalign, "memalign");
        lookup = Lookup::done;
        return true;
    }
} // namespace

bool AllocationCounter::countsCAllocations() noexcept
{
    return true;
}

extern "C"
{
    void* malloc (std::size_t size)
    {
        // The count is raised before the route is chosen, so bootstrap allocations are counted
        // too.
        ++allocationCount;
        return haveNext() ? next.malloc (size) : bootstrapAllocate (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        ++allocationCount;

        if (haveNext())
            return next.calloc (count, size);

        // This rejects products larger than the buffer before multiplying, so count * size cannot
        // wrap. A zero size skips the check and avoids dividing by zero.
        if (size != 0 && count > sizeof (bootstrap) / size)
            return nullptr;

        // The zeros hold because free ignores bootstrap pointers, so no part of the buffer is ever
        // handed out twice.
        return bootstrapAllocate (count * size); // static storage: already zero
    }

    void* realloc (void* p, std::size_t size)
    {
        ++allocationCount;

        // Ordinary pointers, null included, go to the C library's realloc.
        if (! isBootstrap (p))
            return haveNext() ? next.realloc (p, size) : bootstrapAllocate (size);

        // A bootstrap block cannot be grown in place or passed to the C library's realloc. A new
        // block is made instead, and the smaller of the new size and the stored size is copied;
        // the old block stays used.
        auto* moved = haveNext() ? next.malloc (size) : bootstrapAllocate (size);

        if (moved != nullptr)
            std::memcpy (moved, p, std::min (size, bootstrapSize (p)));

        return moved;
    }

    void free (void* p)
    {
        // Bootstrap blocks were never obtained from the C library, so passing them to its free is
        // skipped. A null pointer is a no-op, as C requires.
        if (p == nullptr || isBootstrap (p))
            return;

        if (haveNext())
            next.free (p);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        ++allocationCount;
        return haveNext() ? next.alignedAlloc (alignment, size) : bootstrapAllocate (size, alignment);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        ++allocationCount;
        return haveNext() ? next.memalign (alignment, size) : bootstrapAllocate (size, alignment);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        ++allocationCount;

        if (haveNext())
            return next.posixMemalign (result, alignment, size);

        *result = bootstrapAllocate (size, alignment);
        return 0;
    }
}

#else

// The sanitizer's allocator stays in place; operator new is counted on its way to it.
namespace
{
    // A zero size becomes 1 so that every call returns a distinct non-null pointer. On failure it
    // throws bad_alloc, as the throwing operator new must.
    void* allocate (std::size_t size)
    {
        ++allocationCount;

        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        ++allocationCount;
        const auto align = static_cast<std::size_t> (alignment);
        // The size is rounded up to a whole multiple of the alignment before aligned_alloc is
        // called: 100 bytes at 64-byte alignment become 128, and a zero size becomes one alignment
        // unit.
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

        if (void* p = std::aligned_alloc (align, rounded))
            return p;

        throw std::bad_alloc();
    }
} // namespace

bool AllocationCounter::countsCAllocations() noexcept
{
    return false;
}

// The nothrow forms reuse allocate and turn its bad_alloc into nullptr, so every form of new is
// counted alike.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

// Every new above takes its memory from std::malloc or std::aligned_alloc, and free releases both.
// So each delete form ignores its size and alignment arguments and calls std::free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#endif
