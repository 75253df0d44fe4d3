#pragma once

#include <cstddef>
#include <vector>

/** A ring of float values: the squared, K-weighted samples of one channel.

    Sized once by setSize (message thread, allocates); reset, write and the
    reads never allocate.
*/
class LoudnessWindow
{
public:
    /** Allocates room for newSize values (at least 1) and resets. */
    void setSize (int newSize);

    /** All values to 0 and the write position to 0; keeps the size. */
    void reset() noexcept;

    int getSize() const noexcept { return size; }
    int getWritePosition() const noexcept { return writePosition; }

    /** Stores value at the write position, advances it, and returns the value
        that was overwritten (the one that leaves a window of the full size).
    */
    float write (float value) noexcept
    {
        float& slot = storage[(std::size_t) writePosition];
        const float overwritten = slot;
        slot = value;

        if (++writePosition == size)
            writePosition = 0;

        return overwritten;
    }

    /** The value written `age` writes ago: 1 is the latest, getSize() the
        oldest one still held. Values never written since the reset read 0.
    */
    float valueWrittenAgo (int age) const noexcept
    {
        int index = writePosition - age;

        if (index < 0)
            index += size;

        return storage[(std::size_t) index];
    }

private:
    int size = 1;
    std::vector<float> storage = std::vector<float> (1, 0.0f);
    int writePosition = 0;
};
