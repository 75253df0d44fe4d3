#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
class ParameterEventInterface;

/** What a patch (and a parameter interface) may ask of the engine that runs it.
    The patch calls these from the thread that runs it. */
class EngineInterface
{
public:
    virtual ~EngineInterface() = default;

    /** The engine's time in ms: the start of the block being processed. Any thread. */
    virtual MillisecondTime getCurrentTime() const noexcept = 0;

    /** A parameter change that the engine hands back to the patch's
        setParameterValue at the start of the next process call (the earliest
        moment a block can see it); delay is in ms from now. */
    virtual void scheduleParameterChange (ParameterIndex index, ParameterValue value, MillisecondTime delay) noexcept = 0;

    /** The patch reports a parameter's value; passed to every parameter interface. */
    virtual void notifyParameterValueChanged (ParameterIndex index, ParameterValue value, bool ignoreValue) noexcept = 0;

    /** The patch's state no longer matches the last preset. */
    virtual void presetTouched() noexcept = 0;

    /** The memory of data reference index changed; answered at once by the
        patch's refreshDataView, so no view is used stale afterwards. */
    virtual void sendDataRefUpdated (DataRefIndex index) = 0;

    //==============================================================================
    virtual void registerParameterInterface (ParameterEventInterface* eventInterface) = 0;
    virtual void unregisterParameterInterface (ParameterEventInterface* eventInterface) = 0;
};
} // namespace RNBO
