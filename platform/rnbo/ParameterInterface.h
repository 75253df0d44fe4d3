/*
 * Declares a patch's parameter access by index. It covers reading and setting plain or normalised
 * values at an engine time, and converting and constraining values without changing any state.
 */
#pragma once

#include "rnbo/ParameterInfo.h"

namespace RNBO
{
/** A patch's parameters, by index. */
class ParameterInterface
{
public:
    virtual ~ParameterInterface() = default;

    virtual ParameterIndex getNumParameters() const = 0;
    virtual ConstCharPointer getParameterName (ParameterIndex index) const = 0;
    virtual ConstCharPointer getParameterId (ParameterIndex index) const = 0;
    // Fills the caller's ParameterInfo rather than returning one.
    virtual void getParameterInfo (ParameterIndex index, ParameterInfo* info) const = 0;

    virtual ParameterValue getParameterValue (ParameterIndex index) = 0;
    virtual void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) = 0;
    // PatcherInterfaceImpl builds the normalised pair from getParameterValue or setParameterValue
    // and the two conversions below.
    virtual ParameterValue getParameterNormalized (ParameterIndex index) = 0;
    virtual void setParameterValueNormalized (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) = 0;

    virtual ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const = 0;
    virtual ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const = 0;
    virtual ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const = 0;
};
} // namespace RNBO
