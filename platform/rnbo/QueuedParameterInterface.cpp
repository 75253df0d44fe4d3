/*
 * Carries parameter, preset-touch and startup notices from the engine thread to the handler.
 * parameterChanged and presetTouched only mark pending state. flush moves that state, at most once
 * per flushInterval, into a single-producer ring and calls notifyEventsPending. drainEvents
 * empties the ring on the other thread into the handler's receive methods.
 */
#include "rnbo/QueuedParameterInterface.h"

#include "rnbo/EngineInterface.h"
#include "rnbo/EventHandler.h"

namespace RNBO
{
QueuedParameterInterface::QueuedParameterInterface (EngineInterface& owner, EventHandler* eventHandler)
    : ParameterEventInterface (eventHandler)
    , engine (owner)
{
    if (eventHandler != nullptr)
        eventHandler->linkToParameterInterface (this);

    engine.registerParameterInterface (this);
}

QueuedParameterInterface::~QueuedParameterInterface()
{
    engine.unregisterParameterInterface (this);

    if (auto* handler = getHandler(); handler != nullptr && handler->getLinkedParameterInterface() == this)
        handler->linkToParameterInterface (nullptr);
}

void QueuedParameterInterface::parameterChanged (ParameterIndex index, ParameterValue value, MillisecondTime) noexcept
{
    // Indices outside 0 to maxEngineParameters - 1 are dropped, as the pending arrays have exactly
    // that many slots.
    if (index < 0 || index >= maxEngineParameters)
        return;

    pendingValues[(size_t) index] = value;
    pendingFlags[(size_t) index] = true;
}

void QueuedParameterInterface::presetTouched (MillisecondTime) noexcept
{
    touchPending = true;
}

void QueuedParameterInterface::flush (MillisecondTime time) noexcept
{
    // The first call always passes; after a flush at 100 ms, one at 110 ms returns here and one at
    // 115 ms goes on.
    if (hasFlushed && time - lastFlushTime < flushInterval)
        return;

    hasFlushed = true;
    lastFlushTime = time;
    bool queuedAny = false;

    // Startup is pushed first so the handler sees it before any parameter event of the same flush.
    if (startupPending && push ({QueuedEvent::Startup, -1, 0.0, time}))
    {
        startupPending = false;
        queuedAny = true;
    }

    for (ParameterIndex i = 0; i < maxEngineParameters; ++i)
    {
        // A flag is cleared only when its push succeeded, so a full ring leaves the latest value
        // for the next flush.
        if (pendingFlags[(size_t) i] && push ({QueuedEvent::Parameter, i, pendingValues[(size_t) i], time}))
        {
            pendingFlags[(size_t) i] = false;
            queuedAny = true;
        }
    }

    if (touchPending && push ({QueuedEvent::Preset, -1, 0.0, time}))
    {
        touchPending = false;
        queuedAny = true;
    }

    if (queuedAny)
        if (auto* handler = getHandler())
            handler->notifyEventsPending();
}

bool QueuedParameterInterface::push (const QueuedEvent& event) noexcept
{
    const auto writeIndex = head.load (std::memory_order_relaxed);
    // One slot stays unused because head equal to tail means empty: the 256 slots hold at most 255
    // events.
    const auto nextIndex = (writeIndex + 1) % queueCapacity;

    // Acquire pairs with the release store of tail in drainEvents, so a slot is not overwritten
    // before it has been read.
    if (nextIndex == tail.load (std::memory_order_acquire))
        return false;

    queue[(size_t) writeIndex] = event;
    // Release publishes the slot's contents before the reader can see the new head.
    head.store (nextIndex, std::memory_order_release);
    return true;
}

void QueuedParameterInterface::drainEvents()
{
    auto* handler = getHandler();
    auto readIndex = tail.load (std::memory_order_relaxed);

    while (readIndex != head.load (std::memory_order_acquire))
    {
        // Copied before tail advances, since after that store the engine thread may reuse the
        // slot.
        const auto event = queue[(size_t) readIndex];
        readIndex = (readIndex + 1) % queueCapacity;
        tail.store (readIndex, std::memory_order_release);

        // Without a handler the events are still consumed, so the ring does not stay full.
        if (handler == nullptr)
            continue;

        switch (event.kind)
        {
            case QueuedEvent::Parameter:
                handler->receiveParameterEvent (ParameterEvent (event.index, event.time, event.value));
                break;
            case QueuedEvent::Preset:
                handler->receivePresetEvent (PresetEvent (PresetEvent::Touched, event.time));
                break;
            case QueuedEvent::Startup:
                handler->receiveStartupEvent (StartupEvent (event.time));
                break;
        }
    }
}
} // namespace RNBO
