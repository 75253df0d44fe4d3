/*
 * Sizes and clears the ring of squared samples; both calls restart writing at slot 0.
 */
#include "dsp/LoudnessWindow.h"

#include <algorithm>

void LoudnessWindow::setSize (int newSize)
{
    size = std::max (1, newSize);
    storage.assign ((std::size_t) size, 0.0f);
    writePosition = 0;
}

void LoudnessWindow::reset() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    writePosition = 0;
}
