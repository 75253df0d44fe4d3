/*
 * Forwards every CoreObject call to the engine it owns. Apart from forwarding, the object only
 * keeps a queued parameter interface, created at construction for the given handler; the engine
 * member is declared first, so it exists by then.
 */
#include "rnbo/CoreObject.h"

namespace RNBO
{
CoreObject::CoreObject (EventHandler* handler)
    : queuedInterface (engine.createParameterInterface (ParameterEventInterface::Queued, handler))
{
}

CoreObject::~CoreObject()
{
    // The interface is released in the destructor body, so it is gone before the engine it was
    // made by is torn down.
    queuedInterface.reset();
}

void CoreObject::adoptPatch (PatcherInterface* patch)
{
    // The raw pointer is wrapped at once, so the engine owns and deletes it; hand each patch over
    // only once.
    engine.setPatcher (std::unique_ptr<PatcherInterface> (patch));
}

void CoreObject::prepareToProcess (double sampleRate, Index maxBlockSize, bool force)
{
    engine.prepareToProcess (sampleRate, maxBlockSize, force);
}

void CoreObject::process (const SampleValue* const* inputs, Index numInputs,
                          SampleValue* const* outputs, Index numOutputs, Index n,
                          const MidiEventList* midiInput, MidiEventList* midiOutput)
{
    engine.process (inputs, numInputs, outputs, numOutputs, n, midiInput, midiOutput);
}

void CoreObject::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) noexcept
{
    engine.setParameterValue (index, value, time);
}

std::unique_ptr<ParameterEventInterface> CoreObject::createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler)
{
    return engine.createParameterInterface (type, handler);
}
} // namespace RNBO
