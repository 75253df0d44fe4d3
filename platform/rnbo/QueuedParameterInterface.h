#pragma once

#include "rnbo/ParameterEventInterface.h"

#include <array>
#include <atomic>

namespace RNBO
{
class EngineInterface;

/** Collects the patch's notices on the engine's thread and hands them to its
    handler on the thread that drains it.

    Per parameter only the latest value is kept; at most every 15 ms of
    engine time the pending notices move into a fixed single-producer,
    single-consumer queue (engine thread in, draining thread out), and the
    handler's notifyEventsPending() is called. A notice that finds the queue
    full stays pending for the next flush, so the latest value is never lost.
    Nothing here allocates or locks after construction.

    On construction it links itself to its handler (EventHandler::drainEvents). */
class QueuedParameterInterface : public ParameterEventInterface
{
public:
    static constexpr MillisecondTime flushInterval = 15.0;
    static constexpr int queueCapacity = 256;

    QueuedParameterInterface (EngineInterface& engine, EventHandler* handler);
    ~QueuedParameterInterface() override;

    Type getType() const noexcept override { return Queued; }
    void parameterChanged (ParameterIndex index, ParameterValue value, MillisecondTime time) noexcept override;
    void presetTouched (MillisecondTime time) noexcept override;
    void flush (MillisecondTime time) noexcept override;
    void drainEvents() override;

private:
    struct QueuedEvent
    {
        enum Kind
        {
            Parameter,
            Preset,
            Startup
        };

        Kind kind = Parameter;
        ParameterIndex index = -1;
        ParameterValue value = 0.0;
        MillisecondTime time = 0.0;
    };

    bool push (const QueuedEvent& event) noexcept;

    EngineInterface& engine;

    // Engine thread only.
    std::array<ParameterValue, maxEngineParameters> pendingValues{};
    std::array<bool, maxEngineParameters> pendingFlags{};
    bool touchPending = false;
    bool startupPending = true;
    bool hasFlushed = false;
    MillisecondTime lastFlushTime = 0.0;

    // The queue: the engine thread writes at head, the draining thread reads at tail.
    std::array<QueuedEvent, queueCapacity> queue{};
    std::atomic<int> head{0};
    std::atomic<int> tail{0};
};
} // namespace RNBO
