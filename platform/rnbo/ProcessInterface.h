#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
/** A patch's audio side. */
class ProcessInterface
{
public:
    virtual ~ProcessInterface() = default;

    /** Message thread, never during process(): allocates what blocks of up to
        maxBlockSize samples at sampleRate need. */
    virtual void prepareToProcess (double sampleRate, Index maxBlockSize, bool force) = 0;

    /** Audio thread: n never exceeds the maximum block size last prepared. */
    virtual void process (const SampleValue* const* inputs, Index numInputs, SampleValue* const* outputs, Index numOutputs, Index n) = 0;
};
} // namespace RNBO
