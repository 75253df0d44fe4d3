#pragma once

/** One second-order IIR section in direct form I, single precision.

    y = b0*x + b1*x1 + b2*x2 - a1*y1 - a2*y2, with a0 normalised to 1.
    Used for the two K-weighting stages of the loudness analyser; the
    coefficients come from the analyser, which derives them for its sample rate.
*/
class BiquadFilter
{
public:
    /** Sets the coefficients (a0 already divided out); the history is kept. */
    void setCoefficients (float newB0, float newB1, float newB2, float newA1, float newA2) noexcept;

    /** Clears x1, x2, y1 and y2. */
    void clearHistory() noexcept;

    /** Filters one sample. */
    float processSample (float x) noexcept
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    float getB0() const noexcept { return b0; }
    float getB1() const noexcept { return b1; }
    float getB2() const noexcept { return b2; }
    float getA1() const noexcept { return a1; }
    float getA2() const noexcept { return a2; }

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};
