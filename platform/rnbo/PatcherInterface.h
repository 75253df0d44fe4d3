#pragma once

#include "rnbo/BaseInterface.h"
#include "rnbo/EngineLink.h"
#include "rnbo/MessageInfo.h"
#include "rnbo/ParameterInterface.h"
#include "rnbo/PatcherEventTarget.h"
#include "rnbo/ProbingInterface.h"
#include "rnbo/ProcessInterface.h"

namespace RNBO
{
class DataRef;
class Preset;

/** Everything the engine calls on a patch. */
class PatcherInterface : public BaseInterface,
                         public ParameterInterface,
                         public ProcessInterface,
                         public PatcherEventTarget,
                         public EngineLink,
                         public ProbingInterface
{
public:
    /** Called once by the engine when it takes the patch, after setEngineAndPatcher. */
    virtual void initialize() = 0;

    virtual void writePreset (Preset& preset) = 0;
    virtual void readPreset (MillisecondTime time, const Preset& preset) = 0;

    virtual DataRefIndex getNumDataRefs() const = 0;
    /** nullptr for an index the patch does not have. */
    virtual DataRef* getDataRef (DataRefIndex index) = 0;

    virtual ConstCharPointer lookUpTag (MessageTag tag) const = 0;
    virtual Index getNumMessages() const = 0;
    virtual MessageInfo describeMessage (Index index) const = 0;

    /** Where this patcher's parameters start in its parent's numbering. */
    virtual void setParameterOffset (ParameterIndex offset) = 0;
};
} // namespace RNBO
