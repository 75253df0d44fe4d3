#include "dsp/rnbomatic.h"

#include <algorithm>

namespace RNBO
{
    // Placeholder until the limiter's signal path lands: silence on every output.
    void rnbomatic::limiterSampleLoop (const SampleValue*, const SampleValue*,
                                       SampleValue* out0, SampleValue* out1, SampleValue* out2, SampleValue* out3,
                                       Index n) noexcept
    {
        std::fill (out0, out0 + n, 0.0);
        std::fill (out1, out1 + n, 0.0);
        std::fill (out2, out2 + n, 0.0);
        std::fill (out3, out3 + n, 0.0);
    }
} // namespace RNBO
