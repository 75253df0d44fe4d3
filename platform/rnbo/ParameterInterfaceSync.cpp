/*
 * Delivers each parameter and preset notice to the handler at once, on the engine's thread, and
 * stays registered with the engine for its whole lifetime.
 */
#include "rnbo/ParameterInterfaceSync.h"

#include "rnbo/EngineInterface.h"
#include "rnbo/EventHandler.h"

namespace RNBO
{
ParameterInterfaceSync::ParameterInterfaceSync (EngineInterface& owner, EventHandler* eventHandler)
    : ParameterEventInterface (eventHandler)
    , engine (owner)
{
    // Registering makes the engine pass it notices; the destructor undoes this.
    engine.registerParameterInterface (this);
}

ParameterInterfaceSync::~ParameterInterfaceSync()
{
    engine.unregisterParameterInterface (this);
}

void ParameterInterfaceSync::parameterChanged (ParameterIndex index, ParameterValue value, MillisecondTime time) noexcept
{
    // Without a handler, the notice is dropped.
    if (auto* handler = getHandler())
        handler->receiveParameterEvent (ParameterEvent (index, time, value));
}

void ParameterInterfaceSync::presetTouched (MillisecondTime time) noexcept
{
    if (auto* handler = getHandler())
        handler->receivePresetEvent (PresetEvent (PresetEvent::Touched, time));
}
} // namespace RNBO
