#pragma once

#include "dsp/RNBOSubpatcher_25.h"
#include "dsp/rnbomatic.h"

#include "rnbo/CoreObject.h"
#include "rnbo/EventHandler.h"

#include <array>
#include <random>
#include <vector>

/** Records what a synchronous parameter interface hands on. */
class RecordingHandler : public RNBO::EventHandler
{
public:
    void receiveParameterEvent (const RNBO::ParameterEvent& event) override { parameterEvents.push_back (event); }
    void receivePresetEvent (const RNBO::PresetEvent& event) override
    {
        if (event.getType() == RNBO::PresetEvent::Touched)
            ++touchedCount;
    }

    std::vector<RNBO::ParameterEvent> parameterEvents;
    int touchedCount = 0;
};

/** One limiter patch run by the runtime, prepared, with a synchronous listener. */
struct PatchRig
{
    PatchRig (double sampleRate, RNBO::Index maxBlock)
    {
        // Room up front, so that recording events never allocates inside a counted block.
        handler.parameterEvents.reserve (4096);
        listener = core.createParameterInterface (RNBO::ParameterEventInterface::Synchronous, &handler);
        core.adoptPatch (new RNBO::rnbomatic());
        core.prepareToProcess (sampleRate, maxBlock);
    }

    ~PatchRig() { listener.reset(); }

    RNBO::rnbomatic& patch() { return *static_cast<RNBO::rnbomatic*> (core.getPatcher()); }

    /** Runs zero samples: delivers waiting parameter changes and nothing else. */
    void deliverChanges() { core.process (nullptr, 0, nullptr, 0, 0); }

    /** Sets one parameter as the plug-in does (a float, widened) and delivers it. */
    void set (RNBO::ParameterIndex index, float value)
    {
        core.setParameterValue (index, (double) value);
        deliverChanges();
    }

    RecordingHandler handler;
    RNBO::CoreObject core;
    std::unique_ptr<RNBO::ParameterEventInterface> listener;
};

/** A stereo test signal with a few loud bursts, so that a limiter has work to do. */
inline std::array<std::vector<double>, 2> makeProgramme (size_t n, unsigned seed = 1)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::array<std::vector<double>, 2> signal;

    for (auto& channel : signal)
    {
        channel.resize (n);

        for (size_t i = 0; i < n; ++i)
            channel[i] = noise (random) * ((i / 700) % 3 == 0 ? 1.4 : 0.1);
    }

    return signal;
}

/** Four output channels of n samples, pre-filled with a value that no patch writes. */
inline std::array<std::vector<double>, 4> makeOutputs (size_t n)
{
    std::array<std::vector<double>, 4> outputs;

    for (auto& channel : outputs)
        channel.assign (n, 12345.0);

    return outputs;
}
