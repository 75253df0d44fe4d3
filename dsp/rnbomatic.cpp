/*
 * Runs the top-level patcher: it holds ten limiter parameters, five delay-line buffers and a
 * cosine table, and owns a child patcher, prepostgain, whose parameters come after its own in one
 * index space. initialize must run first. It names and indexes the data refs, fills the defaults,
 * creates the child and binds the delay lines and table views to their refs. prepareToProcess
 * grows the per-block signals and reruns DSP and transport setup when the rate or block size
 * changes, or when forced; process then runs the sample loop and the child once per block.
 * Parameter, preset and message calls route by index: indices of its own go through the definition
 * table and the setters, and any other index is shifted by subpatcherParameterOffset and passed to
 * the child.
 */
#include "dsp/rnbomatic.h"

#include "dsp/RNBOSubpatcher_25.h"

#include "rnbo/EngineInterface.h"
#include "rnbo/PlatformInterface.h"
#include "rnbo/Preset.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace RNBO
{
namespace
{
    // Range and initial value of one patch parameter: the normalize, constrain and store functions
    // read min and max, and assignDefaults reads initial.
    struct ParameterDefinition
    {
        const char* id;
        double min;
        double max;
        double initial;
    };

    // IDs double as names.
    constexpr std::array<ParameterDefinition, rnbomatic::numPatchParameters> parameterDefinitions{{
        {"headroom", -72.0, 0.0, 0.0},
        {"saturation", 0.0, 1.0, 0.0},
        {"lookahead", 0.0, 5.0, 3.0},
        {"ceiling", -72.0, 0.0, -0.5},
        {"release", 1.0, 4000.0, 100.0},
        {"mode", 0.0, 1.0, 1.0},
        {"drywet", 0.0, 1.0, 1.0},
        {"type", 0.0, 3.0, 2.0},
        {"color", 0.0, 1.0, 0.5},
        {"clip", 0.0, 100.0, 0.0},
    }};

    // Indices 0 to numPatchParameters - 1 are this patcher's own; any other index is either a
    // child parameter or out of range.
    bool isPatchParameter (ParameterIndex index) noexcept
    {
        return index >= 0 && index < rnbomatic::numPatchParameters;
    }

    // Names are given to the data refs in this order, and delayLineFor and the cosine views rely
    // on it: refs 0 to 4 back the delay lines and ref 5 backs the table.
    const char* const dataRefNames[rnbomatic::numDataRefs] = {
        "gen_01_delay_34_bufferobj",
        "gen_01_delay_33_bufferobj",
        "gen_01_delay_19_bufferobj",
        "gen_01_delay_13_bufferobj",
        "gen_01_delay_12_bufferobj",
        "RNBODefaultSinus",
    };
} // namespace

rnbomatic::rnbomatic() = default;

rnbomatic::~rnbomatic()
{
    prepostgain.reset();

    // The four signal blocks come from the platform's realloc in resizeSignal, so they go back to
    // the platform's free.
    auto* platform = PlatformInterface::get();
    platform->free (silentInput);
    platform->free (scratchOutput);
    platform->free (tempoSignal);
    platform->free (transportStateSignal);
}

//==============================================================================
void rnbomatic::initialize()
{
    // Each ref becomes an internal buffer~ under its name from dataRefNames.
    for (DataRefIndex i = 0; i < numDataRefs; ++i)
    {
        auto& ref = dataRefs[(size_t) i];
        ref.setName (dataRefNames[i]);
        ref.setInternal (true);
        ref.setType ("buffer~");
    }

    // Defaults are filled before the child exists, so the child is created against a fully
    // initialised parent.
    assignDefaults();

    prepostgain = std::make_unique<RNBOSubpatcher_25>();
    prepostgain->setEngineAndPatcher (getEngine(), this);
    prepostgain->initialize();
    // From here on, indices at or above the offset are translated into the child's own numbering.
    prepostgain->setParameterOffset (subpatcherParameterOffset);

    for (DataRefIndex i = 0; i < numDataRefs; ++i)
        dataRefs[(size_t) i].setIndex (i);

    // Refs 0 to 4 map, through delayLineFor, to alignDelayL, alignDelayR, levelDelay,
    // lookaheadDelayR and lookaheadDelayL.
    for (DataRefIndex i = 0; i < 5; ++i)
        delayLineFor (i)->buffer = Float64Buffer (&dataRefs[(size_t) i]);

    // Every cosine table view reads the same data ref, number 5.
    for (auto& view : cosineTableViews)
        view = Float64Buffer (&dataRefs[5]);

    // These steps run only after all views are bound to their refs.
    initializeDelays();
    initializeDataRefs();
    sendInitialParameterValues();
}

void rnbomatic::assignDefaults()
{
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
    {
        parameterValues[i] = parameterDefinitions[i].initial;
        // With this start value of 0, the first stored value other than 0 counts as a preset
        // change in storeParameterValue.
        lastReportedValues[i] = 0.0;
    }

    // Stays in place until prepareToProcess supplies the host's rate.
    sampleRate = 44100.0;
    invSampleRate = 1.0 / 44100.0;
    currentBlockLength = 0;
    maxBlockLength = 0;

    currentTime = 0.0;
    lastTempo = 120.0;
    tempoNeedsRefresh = false;
    lastTransportState = 0.0;
    transportStateNeedsRefresh = false;
    transportSetupDone = false;
    // Room for the changes a block may bring, so most events do not allocate.
    beatTimeChanges.reserve (32);
    beatTimeChanges.clear();
    beatTimeChanges.push (0.0);
    beatTimeChanges.push (0.0);
    timeSignatureChanges.reserve (48);
    timeSignatureChanges.clear();
    timeSignatureChanges.push (4.0);
    timeSignatureChanges.push (4.0);
    timeSignatureChanges.push (0.0);

    // Derived control values start at zero; the setters fill them in when parameters arrive.
    headroomDb = saturationAmount = lookaheadSamples = 0.0;
    postGain = preGain = ceilingDb = 0.0;
    releaseSamples = modeAmount = dryWet = 0.0;
    typeDirectWeight = typeAdaptiveWeight = typeTransientWeight = 0.0;
    cutoffHz = clipFraction = 0.0;
    loopState = LimiterLoopState{};
}

//==============================================================================
void rnbomatic::prepareToProcess (double newSampleRate, Index maxBlockSize, bool force)
{
    // A non-finite rate is treated as 0, which also makes invSampleRate 0 below.
    if (!std::isfinite (newSampleRate))
        newSampleRate = 0.0;

    // maxBlockLength still holds the previous size here, so resizeSignal zeroes only the newly
    // added tail. Because maxBlockLength records the last prepared size rather than the allocated
    // one, a shrink from 512 to 256 followed by 512 again reallocates.
    if (maxBlockLength < maxBlockSize || !signalsAllocated)
    {
        tempoSignal = resizeSignal (tempoSignal, maxBlockLength, maxBlockSize);
        transportStateSignal = resizeSignal (transportStateSignal, maxBlockLength, maxBlockSize);
        silentInput = resizeSignal (silentInput, maxBlockLength, maxBlockSize);
        scratchOutput = resizeSignal (scratchOutput, maxBlockLength, maxBlockSize);
        signalsAllocated = true;
    }

    // Computed after the allocation step but before maxBlockLength is updated, so it compares
    // against the previous size.
    const bool changed = newSampleRate != sampleRate || maxBlockSize != maxBlockLength;

    if (changed)
    {
        currentBlockLength = maxBlockLength = maxBlockSize;
        sampleRate = newSampleRate;
        invSampleRate = newSampleRate > 0.0 ? 1.0 / newSampleRate : 0.0;
    }

    // force reruns both setups even when the rate and block size are unchanged.
    dspSetup (changed || force);
    transportSetup (changed || force);

    // The child is prepared with the same arguments on every call, changed or not.
    if (prepostgain != nullptr)
        prepostgain->prepareToProcess (newSampleRate, maxBlockSize, force);
}

void rnbomatic::process (const SampleValue* const* inputs, Index numInputs, SampleValue* const* outputs, Index numOutputs, Index n)
{
    // The silent and scratch signals are only maxBlockLength long.
    assert (n <= maxBlockLength);

    // n must not exceed maxBlockLength, because the fallback signals are only that long.
    currentBlockLength = n;

    if (auto* engine = getEngine())
        syncTime (engine->getCurrentTime());

    // A missing input reads silentInput, which is zeroed when it is first allocated from null.
    auto input = [&] (Index k) -> const SampleValue*
    {
        return (inputs != nullptr && numInputs > k && inputs[k] != nullptr) ? inputs[k] : silentInput;
    };

    // Every missing output shares scratchOutput, so their samples overwrite one another and are
    // discarded.
    auto output = [&] (Index k) -> SampleValue*
    {
        return (outputs != nullptr && numOutputs > k && outputs[k] != nullptr) ? outputs[k] : scratchOutput;
    };

    // Two inputs feed four outputs; the sample loop does all the audio work of this patcher.
    limiterSampleLoop (input (0), input (1), output (0), output (1), output (2), output (3), n);

    // The child runs after the loop, with no signal inputs or outputs of its own.
    if (prepostgain != nullptr)
        prepostgain->process (nullptr, 0, nullptr, 0, n);

    advanceTransport();
}

SampleValue* rnbomatic::resizeSignal (SampleValue* signal, Index oldSize, Index newSize)
{
    auto* platform = PlatformInterface::get();
    // Reallocates to newSize elements through the platform allocator.
    auto* resized = static_cast<SampleValue*> (platform->realloc (signal, newSize * sizeof (SampleValue)));

    // On failure the old block and its size are kept, and the caller records success all the same.
    if (resized == nullptr && newSize > 0)
        return signal; // out of memory: the old block stays

    // Only the grown part is zeroed; for example, growing from 256 to 512 clears elements 256 to
    // 511.
    if (resized != nullptr && newSize > oldSize)
        platform->memset (resized + oldSize, 0, (newSize - oldSize) * sizeof (SampleValue));

    return resized;
}

//==============================================================================
ParameterIndex rnbomatic::getNumParameters() const
{
    // Own parameters first, then the child's, if the child exists.
    return numPatchParameters + (prepostgain != nullptr ? prepostgain->getNumParameters() : 0);
}

ConstCharPointer rnbomatic::getParameterName (ParameterIndex index) const
{
    if (isPatchParameter (index))
        return parameterDefinitions[(size_t) index].id;

    // Maps a global index to the child's numbering; negative or too large values fall through.
    const auto subIndex = index - subpatcherParameterOffset;

    if (prepostgain != nullptr && subIndex >= 0 && subIndex < prepostgain->getNumParameters())
        return prepostgain->getParameterName (subIndex);

    // Returned for any index that neither this patcher nor the child owns.
    return "bogus";
}

ConstCharPointer rnbomatic::getParameterId (ParameterIndex index) const
{
    if (isPatchParameter (index))
        return parameterDefinitions[(size_t) index].id;

    const auto subIndex = index - subpatcherParameterOffset;

    if (prepostgain != nullptr && subIndex >= 0 && subIndex < prepostgain->getNumParameters())
        return prepostgain->getParameterId (subIndex);

    return "bogus";
}

void rnbomatic::getParameterInfo (ParameterIndex index, ParameterInfo* info) const
{
    if (info == nullptr)
        return;

    // For a child index the child fills info; an out-of-range index leaves info untouched.
    if (!isPatchParameter (index))
    {
        const auto subIndex = index - subpatcherParameterOffset;

        if (prepostgain != nullptr && subIndex >= 0 && subIndex < prepostgain->getNumParameters())
            prepostgain->getParameterInfo (subIndex, info);

        return;
    }

    const auto& definition = parameterDefinitions[(size_t) index];
    *info = ParameterInfo{};
    info->type = ParameterTypeNumber;
    info->ioType = IOTypeUndefined;
    info->min = definition.min;
    info->max = definition.max;
    info->initialValue = definition.initial;
    info->exponent = 1.0;
    info->steps = 0;
    info->enumValues = nullptr;
    info->debug = false;
    info->saveable = true;
    info->transmittable = true;
    info->initialized = true;
    info->visible = true;
    info->unit = "";
    info->displayName = "";
    info->signalIndex = -1;
}

ParameterValue rnbomatic::getParameterValue (ParameterIndex index)
{
    if (isPatchParameter (index))
        return parameterValues[(size_t) index];

    const auto subIndex = index - subpatcherParameterOffset;

    if (prepostgain != nullptr && subIndex >= 0 && subIndex < prepostgain->getNumParameters())
        return prepostgain->getParameterValue (subIndex);

    return 0.0;
}

void rnbomatic::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    // A non-finite value is dropped before any routing, for own and child parameters alike.
    if (!std::isfinite (value))
        return;

    if (isPatchParameter (index))
    {
        // Time is synced before the setter runs, so the change is applied at its event time.
        syncTime (time);
        applySetter (index, value);
        return;
    }

    const auto subIndex = index - subpatcherParameterOffset;

    if (prepostgain != nullptr && subIndex >= 0 && subIndex < prepostgain->getNumParameters())
        prepostgain->setParameterValue (subIndex, value, time);
}

ParameterValue rnbomatic::convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const
{
    if (isPatchParameter (index))
    {
        const auto& definition = parameterDefinitions[(size_t) index];
        // Out-of-range values are clamped first. For release (1 to 4000), 2000.5 gives 1999.5 /
        // 3999 = 0.5.
        return (std::clamp (value, definition.min, definition.max) - definition.min) / (definition.max - definition.min);
    }

    const auto subIndex = index - subpatcherParameterOffset;

    if (prepostgain != nullptr && subIndex >= 0 && subIndex < prepostgain->getNumParameters())
        return prepostgain->convertToNormalizedParameterValue (subIndex, value);

    return value;
}

ParameterValue rnbomatic::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    // This clamp applies to own and unknown indices only; the child receives the unclamped
    // normalizedValue.
    const auto clamped = std::clamp (normalizedValue, 0.0, 1.0);

    if (isPatchParameter (index))
    {
        const auto& definition = parameterDefinitions[(size_t) index];
        // For ceiling (-72 to 0), 0.5 gives -72 + 0.5 * 72 = -36.
        return definition.min + clamped * (definition.max - definition.min);
    }

    const auto subIndex = index - subpatcherParameterOffset;

    if (prepostgain != nullptr && subIndex >= 0 && subIndex < prepostgain->getNumParameters())
        return prepostgain->convertFromNormalizedParameterValue (subIndex, normalizedValue);

    return clamped;
}

ParameterValue rnbomatic::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    // Values for child or unknown indices pass through unchanged.
    if (!isPatchParameter (index))
        return value;

    const auto& definition = parameterDefinitions[(size_t) index];
    return std::clamp (value, definition.min, definition.max);
}

void rnbomatic::reportParameter (ParameterIndex index, bool ignoreValue)
{
    // With ignoreValue set, 0 is sent in place of the current value.
    if (auto* engine = getEngine())
        engine->notifyParameterValueChanged (index, ignoreValue ? 0.0 : getParameterValue (index), ignoreValue);
}

bool rnbomatic::storeParameterValue (ParameterIndex index, double value)
{
    // A NaN would pass every clamp below and poison the smoothed controls for good.
    if (!std::isfinite (value))
        return false;

    // index must be a patch parameter; it is used without a bounds check.
    const auto& definition = parameterDefinitions[(size_t) index];
    const auto clamped = std::clamp (value, definition.min, definition.max);
    parameterValues[(size_t) index] = clamped;
    // The host is notified on every store; presetTouched fires only when the clamped value differs
    // from the last one recorded.
    reportParameter (index, false);

    if (clamped != lastReportedValues[(size_t) index])
    {
        if (auto* engine = getEngine())
            engine->presetTouched();

        lastReportedValues[(size_t) index] = clamped;
    }

    return true;
}

void rnbomatic::applySetter (ParameterIndex index, double value)
{
    // Case numbers follow the order of parameterDefinitions.
    switch (index)
    {
        case 0:
            setHeadroomValue (value);
            break;
        case 1:
            setSaturationValue (value);
            break;
        case 2:
            setLookaheadValue (value);
            break;
        case 3:
            setCeilingValue (value);
            break;
        case 4:
            setReleaseValue (value);
            break;
        case 5:
            setModeValue (value);
            break;
        case 6:
            setDrywetValue (value);
            break;
        case 7:
            setTypeValue (value);
            break;
        case 8:
            setColorValue (value);
            break;
        case 9:
            setClipValue (value);
            break;
        default:
            break;
    }
}

//==============================================================================
void rnbomatic::writePreset (Preset& preset)
{
    // Each own parameter is stored as a sub-record named by its id with a "value" number, and the
    // child's state goes under __sps/prepostgain.
    preset.setText ("__presetid", "rnbo");

    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
        preset.getSubRecord (parameterDefinitions[i].id).setNumber ("value", parameterValues[i]);

    if (prepostgain != nullptr)
        prepostgain->writePreset (preset.getSubRecord ("__sps").getSubRecord ("prepostgain"));
}

void rnbomatic::readPreset (MillisecondTime time, const Preset& preset)
{
    syncTime (time);

    for (ParameterIndex i = 0; i < numPatchParameters; ++i)
    {
        // A missing or empty record leaves that parameter as it is; child parameters are not read
        // back here.
        const auto* record = preset.findSubRecord (parameterDefinitions[(size_t) i].id);

        if (record == nullptr || record->isEmpty())
            continue;

        if (const auto* value = record->findNumber ("value"))
            applySetter (i, *value);
    }
}

//==============================================================================
DataRef* rnbomatic::getDataRef (DataRefIndex index)
{
    // Returns nullptr for an out-of-range index.
    return index >= 0 && index < numDataRefs ? &dataRefs[(size_t) index] : nullptr;
}

ConstCharPointer rnbomatic::lookUpTag (MessageTag tag) const
{
    // The child's name wins when it is not empty; otherwise the empty string is returned.
    if (prepostgain != nullptr)
        if (const char* name = prepostgain->lookUpTag (tag); name != nullptr && name[0] != 0)
            return name;

    return "";
}

MessageInfo rnbomatic::describeMessage (Index) const
{
    return {};
}

rnbomatic::DelayLineRecord* rnbomatic::delayLineFor (DataRefIndex index) noexcept
{
    // Refs 3 and 4 are the right and left lookahead lines, in that order.
    switch (index)
    {
        case 0:
            return &alignDelayL;
        case 1:
            return &alignDelayR;
        case 2:
            return &levelDelay;
        case 3:
            return &lookaheadDelayR;
        case 4:
            return &lookaheadDelayL;
        default:
            return nullptr;
    }
}

void rnbomatic::refreshDataView (DataRefIndex index, MillisecondTime time)
{
    syncTime (time);

    // Index 5 rebinds every cosine view; any other index without a delay line changes nothing
    // here, and the child is told in every case.
    if (auto* line = delayLineFor (index))
        line->buffer = Float64Buffer (&dataRefs[(size_t) index]);
    else if (index == 5)
        for (auto& view : cosineTableViews)
            view = Float64Buffer (&dataRefs[5]);

    if (prepostgain != nullptr)
        prepostgain->refreshDataView (index, time);
}

//==============================================================================
void rnbomatic::processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    setParameterValue (index, value, time);
}

void rnbomatic::processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time)
{
    setParameterValueNormalized (index, normalizedValue, time);
}

void rnbomatic::receiveOutletEvent (OutletIndex, ParameterValue, MillisecondTime time)
{
    // No outlet is in use: only the time follows the event.
    syncTime (time);
}

void rnbomatic::receiveNumberMessage (MessageTag tag, MessageTag objectId, double payload, MillisecondTime time)
{
    // This patcher handles no messages itself: it only follows the time and forwards the message
    // to the child.
    syncTime (time);

    if (prepostgain != nullptr)
        prepostgain->receiveNumberMessage (tag, objectId, payload, time);
}

void rnbomatic::receiveListMessage (MessageTag tag, MessageTag objectId, const List& payload, MillisecondTime time)
{
    syncTime (time);

    if (prepostgain != nullptr)
        prepostgain->receiveListMessage (tag, objectId, payload, time);
}

void rnbomatic::receiveBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time)
{
    syncTime (time);

    if (prepostgain != nullptr)
        prepostgain->receiveBangMessage (tag, objectId, time);
}
} // namespace RNBO
