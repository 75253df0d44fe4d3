/*
 * Provides the memory, string and error hooks that the runtime calls through get(). That call
 * returns the platform installed with set() or, when none is installed, a function-local standard
 * instance backed by the C library.
 */
#include "rnbo/PlatformInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RNBO
{
namespace
{
    PlatformInterface& standardPlatform()
    {
        static PlatformInterface platform;
        return platform;
    }

    std::atomic<PlatformInterface*> currentPlatform{nullptr};
} // namespace

void* PlatformInterface::malloc (std::size_t bytes)
{
    return std::malloc (bytes);
}

void* PlatformInterface::realloc (void* block, std::size_t bytes)
{
    // A zero-byte request frees the block and returns nullptr rather than relying on
    // std::realloc's own zero-size behaviour.
    if (bytes == 0)
    {
        std::free (block);
        return nullptr;
    }

    return std::realloc (block, bytes);
}

void PlatformInterface::free (void* block)
{
    std::free (block);
}

void* PlatformInterface::memcpy (void* dest, const void* src, std::size_t bytes)
{
    // Zero-byte copies and fills skip the C call, so null pointers are allowed in that case.
    return bytes > 0 ? std::memcpy (dest, src, bytes) : dest;
}

void* PlatformInterface::memset (void* dest, int value, std::size_t bytes)
{
    return bytes > 0 ? std::memset (dest, value, bytes) : dest;
}

std::size_t PlatformInterface::strlen (const char* text)
{
    return std::strlen (text);
}

char* PlatformInterface::strcpy (char* dest, const char* src)
{
    return std::strcpy (dest, src);
}

char* PlatformInterface::duplicateText (const char* text)
{
    // A null text gives a copy of the empty string; the copy comes from malloc above, or is
    // nullptr when that fails.
    if (text == nullptr)
        text = "";

    const auto length = strlen (text);
    auto* copy = static_cast<char*> (malloc (length + 1));

    if (copy != nullptr)
        strcpy (copy, text);

    return copy;
}

void PlatformInterface::reportError (ErrorCode code, const char* message)
{
    // exchange returns the previous flag, so only the first list-index error reaches error();
    // other codes always pass through.
    if (code == ErrorCode::ListIndexOutOfRange && listErrorReported.exchange (true))
        return;

    error (code, message);
}

void PlatformInterface::error (ErrorCode, const char* message)
{
    std::fprintf (stderr, "RNBO error: %s\n", message);
}

PlatformInterface* PlatformInterface::get() noexcept
{
    auto* platform = currentPlatform.load (std::memory_order_acquire);
    return platform != nullptr ? platform : &standardPlatform();
}

void PlatformInterface::set (PlatformInterface* platform) noexcept
{
    // Create the standard platform now, so that get() never constructs it later on the audio thread.
    standardPlatform();
    currentPlatform.store (platform, std::memory_order_release);
}
} // namespace RNBO
