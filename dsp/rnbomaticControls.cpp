// The parameter setters and the set-up of the delay lines and the cosine table.

#include "dsp/rnbomatic.h"

#include "dsp/RNBOSubpatcher_25.h"

#include "rnbo/EngineInterface.h"
#include "rnbo/PlatformInterface.h"

#include <algorithm>
#include <cmath>

namespace RNBO
{
namespace
{
    // Turns stored parameter values into the clamped controls the sample loop reads, reports every
    // parameter to the engine at start-up, and sizes the five delay lines and the cosine table
    // behind the data references. Each setter first calls storeParameterValue and derives its
    // controls only when that returns true. initializeDelays and dspSetup size every line with
    // computeDelayBufferSize. After a resize, notifyDataRefUpdated brings each view back in line
    // with its reference's memory, and only then are wrap and the fill taken from the view.
    constexpr Index cosineTableSize = 16384;
    constexpr double pi = 3.14159265358979323846;

    /** A power or root that came out as Inf or NaN counts as 0. */
    double guarded (double value) noexcept
    {
        return std::isfinite (value) ? value : 0.0;
    }
} // namespace

//==============================================================================
void rnbomatic::setHeadroomValue (double value)
{
    if (storeParameterValue (0, value))
        headroomDb = std::clamp (parameterValues[0], -72.0, 0.0);
}

void rnbomatic::setSaturationValue (double value)
{
    if (storeParameterValue (1, value))
        saturationAmount = std::clamp (parameterValues[1], 0.0, 1.0);
}

void rnbomatic::setLookaheadValue (double value)
{
    // Converted at the rate in force now; a later rate change keeps this until the next call.
    if (storeParameterValue (2, value))
        lookaheadSamples = std::max (0.0, parameterValues[2] * sampleRate * 0.001);
}

// Before each sub-patcher computation its clock is set to ours, and ours is taken back from it
// afterwards, so both keep one current time.
void rnbomatic::setCeilingValue (double value)
{
    if (!storeParameterValue (3, value))
        return;

    const auto ceiling = parameterValues[3];
    prepostgain->syncTime (currentTime);

    const auto post = prepostgain->computePostGain (ceiling);
    syncTime (prepostgain->getCurrentTime());
    postGain = std::clamp (post, 0.0, 1.0);

    const auto pre = prepostgain->computePreGain();
    syncTime (prepostgain->getCurrentTime());
    preGain = std::clamp (pre, 0.0, 10000.0);

    ceilingDb = std::clamp (ceiling, -120.0, 0.0);
}

void rnbomatic::setReleaseValue (double value)
{
    // Milliseconds to samples at the current rate, e.g. 100 ms at 48000 Hz gives 4800 samples.
    if (storeParameterValue (4, value))
        releaseSamples = std::clamp (parameterValues[4] * sampleRate * 0.001, 0.0, 1000000.0);
}

void rnbomatic::setModeValue (double value)
{
    // The parameter is inverted: 0 gives a mode amount of 1 and 1 gives 0.
    if (storeParameterValue (5, value))
        modeAmount = std::clamp (1.0 - parameterValues[5], 0.0, 1.0);
}

void rnbomatic::setDrywetValue (double value)
{
    if (storeParameterValue (6, value))
        dryWet = std::clamp (parameterValues[6], 0.0, 1.0);
}

void rnbomatic::setTypeValue (double value)
{
    if (!storeParameterValue (7, value))
        return;

    const auto type = parameterValues[7];
    // The type value crosses three ranges in turn. At 0 the weights are direct 1, adaptive 0,
    // transient 0. At 1.5 they are 0, about 0.933 (0.5 to the power 0.1) and 0. From 3 upward they
    // are 0, 1 and 1.
    typeDirectWeight = std::clamp (guarded (std::pow (1.0 - std::clamp (type, 0.0, 1.0), 0.25)), 0.0, 1.0);
    typeAdaptiveWeight = std::clamp (guarded (std::pow (std::clamp (type - 1.0, 0.0, 1.0), 0.1)), 0.0, 1.0);
    typeTransientWeight = std::clamp (std::clamp (type - 2.0, 0.0, 1.0), 0.0, 1.0);
}

void rnbomatic::setColorValue (double value)
{
    // The colour is squared before the linear map, e.g. 0.5 gives 0.25 and then 0.25 * 21950 + 100
    // = 5587.5 Hz. The outer clamp only bites for colours above 1, e.g. 1.01 maps to about 22491
    // and is held at 22100.
    if (storeParameterValue (8, value))
        cutoffHz = std::clamp (updateCutoffFromColor (parameterValues[8] * parameterValues[8]), 50.0, 22100.0);
}

double rnbomatic::updateCutoffFromColor (double colourSquared) noexcept
{
    // Maps 0..1 linearly onto 100..22050 Hz. One value in, one out: nothing
    // to allocate, so the setter stays safe on the audio thread.
    constexpr double inMin = 0.0, inMax = 1.0, outMin = 100.0, outMax = 22050.0;
    const auto y = inMax != inMin ? (colourSquared - inMin) / (inMax - inMin) : 0.0;
    return y * (outMax - outMin) + outMin;
}

void rnbomatic::setClipValue (double value)
{
    // The clip value is a percentage: 50 gives a fraction of 0.5.
    if (storeParameterValue (9, value))
        clipFraction = std::clamp (parameterValues[9] * 0.01, 0.0, 1.0);
}

//==============================================================================
void rnbomatic::sendInitialParameterValues()
{
    auto* engine = getEngine();

    if (engine == nullptr)
        return;

    syncTime (engine->getCurrentTime());
    parameterInitIndices.clear();
    parameterInitOrder.clear();

    // Every key is 0, so the sort moves nothing and the parameters are scheduled in index order 0
    // to 9.
    for (ParameterIndex i = 0; i < numPatchParameters; ++i)
    {
        parameterInitIndices.push (i);
        parameterInitOrder.push (0.0);
    }

    listQuickSort (parameterInitOrder, parameterInitIndices, 0, (int) parameterInitIndices.length() - 1);

    for (Index j = 0; j < parameterInitIndices.length(); ++j)
    {
        const auto index = (ParameterIndex) parameterInitIndices[j];
        // Each parameter's current value is scheduled at time 0.
        engine->scheduleParameterChange (index, getParameterValue (index), 0.0);
    }
}

void rnbomatic::listQuickSort (List& keys, List& values, int low, int high)
{
    // Recurses on the left part and loops on the right one.
    while (low < high)
    {
        const auto pivot = listPartition (keys, values, low, high);
        listQuickSort (keys, values, low, pivot - 1);
        low = pivot + 1;
    }
}

int rnbomatic::listPartition (List& keys, List& values, int low, int high)
{
    // The last key is the pivot. Keys not above it collect from the left, and the pivot lands just
    // after them. Each swap is repeated on values, so every index stays paired with its key.
    const auto pivot = keys[(Index) high];
    auto boundary = low - 1;

    for (auto j = low; j < high; ++j)
    {
        if (keys[(Index) j] <= pivot)
        {
            ++boundary;
            listSwapElements (keys, boundary, j);
            listSwapElements (values, boundary, j);
        }
    }

    listSwapElements (keys, boundary + 1, high);
    listSwapElements (values, boundary + 1, high);
    return boundary + 1;
}

void rnbomatic::listSwapElements (List& list, int i, int j)
{
    list.swap ((Index) i, (Index) j);
}

//==============================================================================
rnbomatic::DelayBufferSize rnbomatic::computeDelayBufferSize() const noexcept
{
    // 10 ms holds the 5 ms lookahead plus the alignment that tops it up to 5 ms.
    // The upper bound only keeps an absurd rate from overflowing the int.
    auto samples = std::floor (sampleRate / 100.0);

    // Written as a negated comparison so that a NaN rate also falls back to 2 samples.
    if (!(samples > 2.0))
        samples = 2.0;

    samples = std::min (samples, (double) (1 << 24));

    DelayBufferSize size;
    size.maxDelay = (int) samples;

    // Smears the top bit down to get the smallest power of two that is at least maxDelay. For
    // example, 44100 Hz gives 441, then 440 becomes 511 and the capacity is 512. An exact 512
    // gives 511, so the capacity stays 512.
    auto capacity = (unsigned) size.maxDelay - 1;
    capacity |= capacity >> 1;
    capacity |= capacity >> 2;
    capacity |= capacity >> 4;
    capacity |= capacity >> 8;
    capacity |= capacity >> 16;
    size.capacity = (int) (capacity + 1);
    return size;
}

void rnbomatic::initializeDelays()
{
    for (DataRefIndex i = 0; i < 5; ++i)
    {
        auto& line = *delayLineFor (i);
        const auto size = computeDelayBufferSize();
        line.maxDelay = size.maxDelay;
        line.buffer.requestSize ((Index) size.capacity, 1);
        line.wrap = size.capacity - 1;
    }

    // Starting the lines again also starts the limiter's smoothing and envelope state from its
    // defaults.
    loopState = LimiterLoopState{};
}

void rnbomatic::initializeDataRefs()
{
    for (auto& view : cosineTableViews)
    {
        view.requestSize (cosineTableSize, 1);
        view.setSampleRate (sampleRate);
    }

    auto* platform = PlatformInterface::get();

    for (DataRefIndex i = 0; i < 5; ++i)
    {
        // The views are stale once the memory moves: fill through the reference,
        // and the update notice makes fresh views.
        auto& ref = dataRefs[(size_t) i];
        ref.allocateIfNeeded();

        // A reference that is still empty gets neither a fill nor an update notice.
        if (ref.getSizeInBytes() > 0)
        {
            if (ref.wantsFill())
            {
                platform->memset (ref.getData(), 0, ref.getSizeInBytes());
                ref.setWantsFill (false);
            }

            notifyDataRefUpdated (i);
        }
    }

    auto& table = dataRefs[5];
    table.allocateIfNeeded();

    if (table.getSizeInBytes() > 0)
    {
        if (table.wantsFill())
        {
            auto* entries = static_cast<double*> (table.getData());
            const auto size = table.getSizeInBytes() / sizeof (double);

            // The entry count comes from the reference's byte size, not from cosineTableSize.
            for (Index j = 0; j < size; ++j)
                entries[j] = std::cos ((double) j * pi * 2.0 / (double) size);

            table.setWantsFill (false);
        }

        notifyDataRefUpdated (5);
    }
}

void rnbomatic::dspSetup (bool force)
{
    // Runs once, then again only when forced, e.g. by a new rate or block size.
    if (dspSetupDone && !force)
        return;

    dspSetupDone = true;

    for (DataRefIndex i = 0; i < 5; ++i)
    {
        auto& line = *delayLineFor (i);
        const auto size = computeDelayBufferSize();
        line.maxDelay = size.maxDelay;
        line.buffer.setSize ((Index) size.capacity);
        // Answered at once: from here on line.buffer sees the resized memory.
        notifyDataRefUpdated (i);
        // The view is read only after the notice, so wrap matches the memory actually in use.
        line.wrap = (int) line.buffer.getSize() - 1;

        // The old contents are cleared on every set-up, including when the size is unchanged.
        if (auto* samples = line.buffer.getData())
            std::fill (samples, samples + line.buffer.getSize(), 0.0);

        // Positions still inside the new maximum delay are kept. Otherwise reader and writer
        // restart together at 0, which keeps the five lines in step.
        if (line.reader >= line.maxDelay || line.writer >= line.maxDelay)
            line.reader = line.writer = 0;
    }

    // Resets the loop state held in loopState.
    loopState.reset();
}

void rnbomatic::notifyDataRefUpdated (DataRefIndex index)
{
    if (auto* engine = getEngine())
        engine->sendDataRefUpdated (index);

    // Without an engine (or one that answered later) the views would be left stale.
    const auto& ref = dataRefs[(size_t) index];
    const auto* line = delayLineFor (index);
    // Index 5 has no delay line, so its check uses the first cosine view.
    const auto& view = line != nullptr ? line->buffer : cosineTableViews[0];
    // A view counts as stale when it points at other memory than the reference, or when its
    // samples times channels times 8 bytes differ from the reference's byte size.
    const bool stale = view.getData() != ref.getData() || view.getSize() * view.getChannels() * sizeof (double) != ref.getSizeInBytes();

    if (stale)
        refreshDataView (index, currentTime);
}
} // namespace RNBO
