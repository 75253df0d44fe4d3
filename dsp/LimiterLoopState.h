#pragma once

namespace RNBO
{
    /** State that the limiter's per-sample loop carries from one sample and one
        block to the next. */
    struct LimiterLoopState
    {
        /** Back to the start-up state; dspSetup calls this when the rate changes. */
        void reset() noexcept {}
    };
} // namespace RNBO
