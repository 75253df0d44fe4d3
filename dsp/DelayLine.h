#pragma once

#include <cmath>

namespace RNBO
{
/** A read/write view of one of the patch's delay buffers: a ring of `capacity`
    samples (a power of two) with a read and a write position.

    write() puts the sample at the read position and makes that the write
    position; advance() moves the read position on. A line read before this
    sample's write therefore has a minimum delay of 1 (0 only right after its
    positions were reset), and a line written first has a minimum delay of 0. */
struct DelayLine
{
    double* buffer = nullptr;
    int capacity = 0;
    double maxDelay = 0;
    int readPosition = 0;
    int writePosition = 0;

    void write (double x) noexcept
    {
        writePosition = readPosition;
        buffer[writePosition] = x;
    }

    /** The sample t samples back, interpolated; t above maxDelay reads at maxDelay
        and t below the minimum delay reads at the minimum. Reads 0 when the line
        has no buffer. */
    double read (double t) const noexcept
    {
        if (buffer == nullptr || capacity <= 0)
            return 0;

        const double minimum = writePosition != readPosition ? 1.0 : 0.0;
        const double delay = t > maxDelay ? maxDelay : (t > minimum ? t : minimum);
        const double position = readPosition + capacity - delay;
        const double whole = std::floor (position);
        const int mask = capacity - 1;
        const int i = (int) whole;
        const double a = buffer[i & mask];
        return a + (buffer[(i + 1) & mask] - a) * (position - whole);
    }

    /** read() for a whole number of samples, where the interpolation adds nothing:
        the stored sample itself. */
    double readWhole (int t) const noexcept
    {
        if (buffer == nullptr || capacity <= 0)
            return 0;

        return readExactly (delayFor (t));
    }

    /** The delay that read (t) uses for a whole t at this moment: the maximum, or
        at least the minimum (1 before this sample's write, 0 after it). */
    int delayFor (int t) const noexcept
    {
        const int minimum = writePosition != readPosition ? 1 : 0;
        return t > maxDelay ? (int) maxDelay : (t > minimum ? t : minimum);
    }

    /** The stored sample exactly delay samples back; delay must already be one
        that delayFor() gives, and the line must have its buffer. */
    double readExactly (int delay) const noexcept
    {
        return buffer[(readPosition + capacity - delay) & (capacity - 1)];
    }

    void advance() noexcept
    {
        if (++readPosition >= capacity)
            readPosition = 0;
    }
};
} // namespace RNBO
