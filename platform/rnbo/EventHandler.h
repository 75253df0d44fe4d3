#pragma once

#include "rnbo/MidiEvent.h"
#include "rnbo/ParameterEvent.h"
#include "rnbo/PresetEvent.h"
#include "rnbo/StartupEvent.h"

#include <atomic>

namespace RNBO
{
class ParameterEventInterface;

/** Receives what the engine reports about its patch. Every handler is empty
    by default; a handler overrides what it cares about.

    Which thread a handler runs on depends on the parameter interface that
    delivers to it: a synchronous interface calls it on the engine's thread
    (the audio thread), a queued one on the thread that calls drainEvents(). */
class EventHandler
{
public:
    EventHandler() = default;
    virtual ~EventHandler();
    EventHandler (const EventHandler&) = delete;
    EventHandler& operator= (const EventHandler&) = delete;

    /** A queued interface has events waiting for drainEvents(). Called on the
        audio thread: must not block or allocate. */
    virtual void notifyEventsPending() {}
    virtual void receiveParameterEvent (const ParameterEvent&) {}
    virtual void receiveMidiEvent (const MidiEvent&) {}
    virtual void receivePresetEvent (const PresetEvent&) {}
    virtual void receiveStartupEvent (const StartupEvent&) {}

    //==============================================================================
    /** Hands every event waiting in the linked queued interface to the
        handlers above, on the calling thread. Does nothing without a link.
        Call from one thread at a time (the message thread). */
    void drainEvents();

    /** Set by a queued interface made for this handler; nullptr unlinks. */
    void linkToParameterInterface (ParameterEventInterface* eventInterface) noexcept;
    ParameterEventInterface* getLinkedParameterInterface() const noexcept { return linkedInterface.load(); }

private:
    std::atomic<ParameterEventInterface*> linkedInterface{nullptr};
};
} // namespace RNBO
