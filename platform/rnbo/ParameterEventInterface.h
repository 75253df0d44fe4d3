#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
class EventHandler;

/** The engine's outgoing side for one event handler: it receives the
    patch's notices on the engine's thread and delivers them to the handler,
    at once (Synchronous) or through a queue drained later (Queued).

    Made by the engine (createParameterInterface) and uniquely owned by the
    caller; it unregisters itself when destroyed, so destroy it while the
    engine is not processing and before the engine goes. */
class ParameterEventInterface
{
public:
    enum Type
    {
        Queued = 1,
        Synchronous = 2
    };

    virtual ~ParameterEventInterface() = default;

    virtual Type getType() const noexcept = 0;
    EventHandler* getHandler() const noexcept { return handler; }

    //==============================================================================
    // Engine thread (the audio thread): must not block or allocate.
    virtual void parameterChanged (ParameterIndex index, ParameterValue value, MillisecondTime time) noexcept = 0;
    virtual void presetTouched (MillisecondTime time) noexcept = 0;
    /** End of a process call: a queued interface moves its notices to the queue. */
    virtual void flush (MillisecondTime time) noexcept = 0;

    //==============================================================================
    /** Consumer side (the message thread): delivers queued events to the handler. */
    virtual void drainEvents() {}

protected:
    explicit ParameterEventInterface (EventHandler* eventHandler) noexcept
        : handler (eventHandler)
    {
    }

private:
    EventHandler* handler = nullptr;
};
} // namespace RNBO
