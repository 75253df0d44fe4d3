#pragma once

#include "rnbo/PatcherInterface.h"

namespace RNBO
{
/** The base of generated patchers: keeps the engine link and gives the
    normalised parameter access and the rarely used events their defaults. */
class PatcherInterfaceImpl : public PatcherInterface
{
public:
    void setEngineAndPatcher (EngineInterface* newEngine, PatcherInterface* parentPatcher) override
    {
        engine = newEngine;
        parent = parentPatcher;
    }

    EngineInterface* getEngine() const override { return engine; }
    PatcherInterface* getPatcher() const override { return parent; }

    ParameterValue getParameterNormalized (ParameterIndex index) override
    {
        return convertToNormalizedParameterValue (index, getParameterValue (index));
    }

    void setParameterValueNormalized (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) override
    {
        setParameterValue (index, convertFromNormalizedParameterValue (index, normalizedValue), time);
    }

private:
    EngineInterface* engine = nullptr;
    PatcherInterface* parent = nullptr;
};
} // namespace RNBO
