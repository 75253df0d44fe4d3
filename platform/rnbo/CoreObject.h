#pragma once

#include "rnbo/Engine.h"

namespace RNBO
{
/** The runtime's entry object: owns the engine (and through it the patch)
    and a queued parameter interface that reports to the event handler given
    at construction and is drained with EventHandler::drainEvents().

    Threads as for Engine: setParameterValue, findParameterIndex and
    getCurrentTime from any thread; process on the audio thread; everything
    else while process is not running. */
class CoreObject
{
public:
    explicit CoreObject (EventHandler* handler = nullptr);
    ~CoreObject();
    CoreObject (const CoreObject&) = delete;
    CoreObject& operator= (const CoreObject&) = delete;

    //==============================================================================
    /** Takes ownership of patch (made with new); the engine initialises it once. */
    void adoptPatch (PatcherInterface* patch);
    PatcherInterface* getPatcher() const noexcept { return engine.getPatcher(); }

    void prepareToProcess (double sampleRate, Index maxBlockSize, bool force = false);

    /** Audio thread; see Engine::process. */
    void process (const SampleValue* const* inputs, Index numInputs,
                  SampleValue* const* outputs, Index numOutputs, Index n,
                  const MidiEventList* midiInput = nullptr, MidiEventList* midiOutput = nullptr);

    //==============================================================================
    MillisecondTime getCurrentTime() const noexcept { return engine.getCurrentTime(); }
    ParameterIndex getNumParameters() const noexcept { return engine.getNumParameters(); }
    ParameterIndex findParameterIndex (const char* id) const noexcept { return engine.findParameterIndex (id); }
    /** Any thread; see Engine::setParameterValue. */
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time = 0.0) noexcept;

    /** Queued: events wait for the handler's drainEvents(), announced by
        notifyEventsPending(). Synchronous: the handler is called at once on the
        audio thread. Destroy the interface before this object. */
    std::unique_ptr<ParameterEventInterface> createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler);

    Engine& getEngine() noexcept { return engine; }

private:
    Engine engine;
    std::unique_ptr<ParameterEventInterface> queuedInterface;
};
} // namespace RNBO
