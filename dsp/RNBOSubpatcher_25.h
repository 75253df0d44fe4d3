/*
 * Declares the prepostgain patcher inside rnbomatic: a patcher with no parameters, channels,
 * messages or data whose real job is the pair of gain calculations. Its parent calls
 * computePostGain with the ceiling and then computePreGain, which reuses that stored ceiling. The
 * engine-facing overrides are stubs or return zero counts. prepareToProcess and process maintain
 * only the block length, sample rate, time and sample count that the getters report.
 */
#pragma once

#include "dsp/rnbomatic.h"

namespace RNBO
{
/** "prepostgain": derives the saturator's pre-gain and post-gain from the
    ceiling, so that the shaper sees the ceiling as full scale. It has no
    parameters, audio channels or data of its own; its parent owns it. */
class rnbomatic::RNBOSubpatcher_25 : public PatcherInterfaceImpl
{
public:
    RNBOSubpatcher_25() = default;
    // Frees the two signal buffers through the platform interface.
    ~RNBOSubpatcher_25() override;
    // Copying is deleted because a copy would share signal0 and signal1, and both destructors
    // would free them.
    RNBOSubpatcher_25 (const RNBOSubpatcher_25&) = delete;
    RNBOSubpatcher_25& operator= (const RNBOSubpatcher_25&) = delete;

    // Assumes the owning patcher is an rnbomatic; the cast is unchecked.
    rnbomatic* getParentPatch() const noexcept { return static_cast<rnbomatic*> (getPatcher()); }

    //==============================================================================
    /** Stores the ceiling (dB) and returns the post-gain 10^(ceiling / 20). */
    double computePostGain (double ceiling) noexcept;
    /** The pre-gain 10^(-ceiling / 20) for the ceiling last given to computePostGain. */
    double computePreGain() noexcept;

    // Called from process with the engine's time and from receiveOutletEvent with the event's
    // time.
    void syncTime (MillisecondTime time) noexcept { currentTime = time; }
    MillisecondTime getCurrentTime() const noexcept { return currentTime; }
    // Grows by n on every process call since construction; nothing resets it.
    std::uint64_t getSampleCount() const noexcept { return sampleCount; }

    //==============================================================================
    // PatcherInterface
    void initialize() override;
    void prepareToProcess (double sampleRate, Index maxBlockSize, bool force) override;
    void process (const SampleValue* const* inputs, Index numInputs, SampleValue* const* outputs, Index numOutputs, Index n) override;

    Index getNumMidiInputPorts() const override { return 0; }
    Index getNumMidiOutputPorts() const override { return 0; }
    Index getNumInputChannels() const override { return 0; }
    Index getNumOutputChannels() const override { return 0; }
    // Stays 0 until prepareToProcess has run.
    Index getMaximumBlockLength() const override { return maxBlockLength; }
    double getCurrentSampleRate() const override { return sampleRate; }

    ParameterIndex getNumParameters() const override { return 0; }
    // With getNumParameters returning 0 there is no valid index, so every name and id lookup
    // returns the same placeholder.
    ConstCharPointer getParameterName (ParameterIndex) const override { return "bogus"; }
    ConstCharPointer getParameterId (ParameterIndex) const override { return "bogus"; }
    void getParameterInfo (ParameterIndex, ParameterInfo*) const override {}
    ParameterValue getParameterValue (ParameterIndex) override { return 0.0; }
    void setParameterValue (ParameterIndex, ParameterValue, MillisecondTime) override {}
    // Identity mapping, while the reverse direction clamps to 0..1, so the two are not inverses
    // outside that range.
    ParameterValue convertToNormalizedParameterValue (ParameterIndex, ParameterValue value) const override { return value; }
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex, ParameterValue value) const override { return value; }

    void writePreset (Preset&) override {}
    void readPreset (MillisecondTime, const Preset&) override {}

    DataRefIndex getNumDataRefs() const override { return 0; }
    DataRef* getDataRef (DataRefIndex) override { return nullptr; }
    ConstCharPointer lookUpTag (MessageTag) const override { return ""; }
    Index getNumMessages() const override { return 0; }
    MessageInfo describeMessage (Index) const override { return {}; }
    // The offset is added to every index that reportParameter passes up to the parent.
    void setParameterOffset (ParameterIndex offset) override { parameterOffset = offset; }
    ParameterIndex getParameterOffset() const noexcept { return parameterOffset; }

    /** Forwards to the parent with this patcher's offset added to index. */
    void reportParameter (ParameterIndex index, bool ignoreValue);

    // setParameterValue ignores its arguments here, so parameter events have no effect.
    void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override { setParameterValue (index, value, time); }
    void processNormalizedParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override { setParameterValueNormalized (index, value, time); }
    void processMidiEvent (MillisecondTime, int, const std::uint8_t*, Index) override {}
    void processClockEvent (MillisecondTime, ClockId, bool, ParameterValue) override {}
    // Only the event's time is kept.
    void receiveOutletEvent (OutletIndex index, ParameterValue value, MillisecondTime time) override;
    void refreshDataView (DataRefIndex, MillisecondTime) override {}
    void receiveNumberMessage (MessageTag, MessageTag, double, MillisecondTime) override {}
    void receiveListMessage (MessageTag, MessageTag, const List&, MillisecondTime) override {}
    void receiveBangMessage (MessageTag, MessageTag, MillisecondTime) override {}
    void receiveTempoEvent (MillisecondTime, double) override {}
    void receiveTransportEvent (MillisecondTime, int) override {}
    void receiveBeatTimeEvent (MillisecondTime, double) override {}
    void receiveTimeSignatureEvent (MillisecondTime, int, int) override {}

private:
    double sampleRate = 0.0;
    double invSampleRate = 0.0;
    Index maxBlockLength = 0;
    Index currentBlockLength = 0;
    MillisecondTime currentTime = 0.0;
    std::uint64_t sampleCount = 0;
    // Sign applied to the ceiling for the pre-gain; -1 once initialize has run.
    double multiplier = 0.0;
    // Set only by computePostGain; computePreGain reads it.
    double lastCeiling = 0.0;
    double postGainValue = 0.0;
    double negatedCeiling = 0.0;
    double preGainValue = 0.0;
    ParameterIndex parameterOffset = 0;
    // Forces the first prepareToProcess to allocate even when the block size is unchanged.
    bool signalsAllocated = false;
    // Kept at the block length for parity with the parent's set-up; nothing reads them.
    SampleValue* signal0 = nullptr;
    SampleValue* signal1 = nullptr;
};
} // namespace RNBO
