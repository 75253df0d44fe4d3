#pragma once

#include "rnbo/ParameterEventInterface.h"

namespace RNBO
{
class EngineInterface;

/** Delivers every notice to its handler at once, on the engine's thread. */
class ParameterInterfaceSync : public ParameterEventInterface
{
public:
    ParameterInterfaceSync (EngineInterface& engine, EventHandler* handler);
    ~ParameterInterfaceSync() override;

    Type getType() const noexcept override { return Synchronous; }
    void parameterChanged (ParameterIndex index, ParameterValue value, MillisecondTime time) noexcept override;
    void presetTouched (MillisecondTime time) noexcept override;
    void flush (MillisecondTime) noexcept override {}

private:
    EngineInterface& engine;
};
} // namespace RNBO
