/*
 * Stores the section's coefficients and zeroes its past samples; processSample in the header does
 * the filtering.
 */
#include "dsp/BiquadFilter.h"

void BiquadFilter::setCoefficients (float newB0, float newB1, float newB2, float newA1, float newA2) noexcept
{
    b0 = newB0;
    b1 = newB1;
    b2 = newB2;
    a1 = newA1;
    a2 = newA2;
}

void BiquadFilter::clearHistory() noexcept
{
    // Coefficients are kept, so filtering restarts from silence with the same response.
    x1 = x2 = y1 = y2 = 0.0f;
}
