/*
 * Keeps a DataRef's name and, for an internal reference, its data block through the platform hook.
 * Every change of the block sets fillPending.
 */
#include "rnbo/DataRef.h"

#include "rnbo/PlatformInterface.h"

namespace RNBO
{
DataRef::~DataRef()
{
    auto* platform = PlatformInterface::get();
    platform->free (name);

    if (internal)
        platform->free (data);
}

void DataRef::setName (const char* newName)
{
    auto* platform = PlatformInterface::get();
    platform->free (name);
    name = platform->duplicateText (newName);
}

void DataRef::requestSizeInBytes (Index bytes, Index numChannels) noexcept
{
    // The largest request wins: asking for 100 and then 40 bytes leaves 100.
    if (bytes > requestedBytes)
        requestedBytes = bytes;

    // A channel count of 0 keeps the earlier count.
    if (numChannels > 0)
        channels = numChannels;
}

bool DataRef::allocateIfNeeded()
{
    // An external reference never allocates. An internal one only grows here, so a request at or
    // below the current size changes nothing.
    if (!internal || requestedBytes <= allocatedBytes)
        return false;

    auto* grown = PlatformInterface::get()->realloc (data, requestedBytes);

    // If allocation fails, the old block and its size stay, and false reports no change.
    if (grown == nullptr)
        return false;

    data = grown;
    allocatedBytes = requestedBytes;
    fillPending = true;
    return true;
}

void DataRef::resize (Index bytes)
{
    if (!internal || bytes == allocatedBytes)
        return;

    auto* moved = PlatformInterface::get()->realloc (data, bytes);

    if (moved == nullptr && bytes > 0)
        return; // out of memory: the old block stays valid

    data = moved;
    allocatedBytes = bytes;
    // The request is lowered with the size, so a later allocateIfNeeded does not grow the block
    // back to an earlier, larger request.
    requestedBytes = bytes;
    fillPending = true;
}
} // namespace RNBO
