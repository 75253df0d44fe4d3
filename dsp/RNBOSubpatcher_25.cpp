/*
 * Turns a ceiling in dB into the saturator's post-gain and, from the stored ceiling, the matching
 * pre-gain; its audio callback reads no samples and only tracks time and sample counts. initialize
 * must run first, because it sets the sign multiplier that computePreGain relies on.
 * computePostGain must come before computePreGain so that lastCeiling holds the current ceiling.
 */
#include "dsp/RNBOSubpatcher_25.h"

#include "rnbo/EngineInterface.h"
#include "rnbo/PlatformInterface.h"

#include <algorithm>
#include <cmath>

namespace RNBO
{
rnbomatic::RNBOSubpatcher_25::~RNBOSubpatcher_25()
{
    auto* platform = PlatformInterface::get();
    platform->free (signal0);
    platform->free (signal1);
}

void rnbomatic::RNBOSubpatcher_25::initialize()
{
    sampleRate = 44100.0;
    invSampleRate = 1.0 / 44100.0;
    // computePreGain multiplies the ceiling by this value; before this call it is 0, which gives a
    // pre-gain of 1.
    multiplier = -1.0;
}

void rnbomatic::RNBOSubpatcher_25::prepareToProcess (double newSampleRate, Index maxBlockSize, bool)
{
    // Buffers are reallocated only when the block grows or on the first call; resizeSignal
    // receives the old length because maxBlockLength is updated only below.
    if (maxBlockLength < maxBlockSize || !signalsAllocated)
    {
        signal0 = resizeSignal (signal0, maxBlockLength, maxBlockSize);
        signal1 = resizeSignal (signal1, maxBlockLength, maxBlockSize);
        signalsAllocated = true;
    }

    if (newSampleRate != sampleRate || maxBlockSize != maxBlockLength)
    {
        currentBlockLength = maxBlockLength = maxBlockSize;
        sampleRate = newSampleRate;
        // A zero or negative rate yields 0 rather than a division by zero.
        invSampleRate = newSampleRate > 0.0 ? 1.0 / newSampleRate : 0.0;
    }
}

void rnbomatic::RNBOSubpatcher_25::process (const SampleValue* const*, Index, SampleValue* const*, Index, Index n)
{
    // The input and output pointers are never touched; only the block length, the engine clock
    // (when an engine is attached) and the running sample count change.
    currentBlockLength = n;

    if (auto* engine = getEngine())
        syncTime (engine->getCurrentTime());

    sampleCount += n;
}

double rnbomatic::RNBOSubpatcher_25::computePostGain (double ceiling) noexcept
{
    lastCeiling = ceiling;
    // For example, a ceiling of -6 dB gives 10^(-0.3) ≈ 0.501.
    postGainValue = std::pow (10.0, ceiling * 0.05);
    return postGainValue;
}

double rnbomatic::RNBOSubpatcher_25::computePreGain() noexcept
{
    // With multiplier -1 and a -6 dB ceiling this is +6 dB, so 10^0.3 ≈ 1.995, the reciprocal of
    // the post-gain; pre-gain times post-gain is 1.
    negatedCeiling = lastCeiling * multiplier;
    preGainValue = std::pow (10.0, negatedCeiling * 0.05);
    return preGainValue;
}

ParameterValue rnbomatic::RNBOSubpatcher_25::convertFromNormalizedParameterValue (ParameterIndex, ParameterValue normalizedValue) const
{
    // Normalized input outside 0..1 is clamped to that range before it is returned.
    return std::clamp (normalizedValue, 0.0, 1.0);
}

void rnbomatic::RNBOSubpatcher_25::reportParameter (ParameterIndex index, bool ignoreValue)
{
    if (auto* parent = getParentPatch())
        parent->reportParameter (index + parameterOffset, ignoreValue);
}

void rnbomatic::RNBOSubpatcher_25::receiveOutletEvent (OutletIndex, ParameterValue, MillisecondTime time)
{
    // It has no outlets in use: only its time follows the event.
    syncTime (time);
}
} // namespace RNBO
