#pragma once

namespace RNBO
{
/** The loop's own copy of a control, moving toward it by a one-pole step per
    sample (a time constant of about 1000 samples). */
struct ControlSmoother
{
    double value = 0;

    double step (double target) noexcept
    {
        value = (value - target) * 0.999 + target;
        return value;
    }

    /** True when a step toward target would leave the copy where it is. The copy
        ends on such a fixed point within an ulp or so of the target (not always
        on it), and from then on every step is a no-op. */
    bool isSettled (double target) const noexcept
    {
        return (value - target) * 0.999 + target == value;
    }
};
} // namespace RNBO
