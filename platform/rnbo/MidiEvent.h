/*
 * Holds one timed MIDI message in a fixed three-byte array, so making and copying events never
 * allocates.
 */
#pragma once

#include "rnbo/Types.h"

#include <algorithm>
#include <cstdint>

namespace RNBO
{
/** A MIDI message of up to three bytes at an engine time. */
class MidiEvent
{
public:
    MidiEvent() = default;
    MidiEvent (MillisecondTime eventTime, int eventPort, const std::uint8_t* bytes, Index numBytes) noexcept
        : time (eventTime)
        , port (eventPort)
        , length (std::min<Index> (numBytes, 3))
    {
        for (Index i = 0; i < length; ++i)
            data[i] = bytes[i];
    }

    MillisecondTime getTime() const noexcept { return time; }
    int getPort() const noexcept { return port; }
    Index getLength() const noexcept { return length; }
    const std::uint8_t* getData() const noexcept { return data; }

private:
    MillisecondTime time = 0.0;
    int port = 0;
    Index length = 0;
    std::uint8_t data[3] = {};
};
} // namespace RNBO
