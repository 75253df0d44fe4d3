#pragma once

#include "dsp/LimiterLoopState.h"

#include "rnbo/DataRef.h"
#include "rnbo/Float64Buffer.h"
#include "rnbo/List.h"
#include "rnbo/PatcherInterfaceImpl.h"

#include <array>
#include <memory>

namespace RNBO
{
class Preset;

/** The stereo limiter patch: ten parameters in, limited audio and two meter
    signals out, run by the patch runtime (CoreObject / Engine).

    Audio: inputs 0 and 1 (left, right); outputs 0 and 1 the processed audio,
    delayed by trunc (sampleRate * 5 ms); output 2 the per-sample stereo input
    peak in dB (-999 for silence); output 3 the applied gain in dB.

    Threads: the runtime calls everything here from one thread at a time;
    process() and the setters it triggers run on the audio thread and neither
    allocates nor locks. The patch itself holds no lock and no atomic. */
class rnbomatic : public PatcherInterfaceImpl
{
public:
    class RNBOSubpatcher_25;

    static constexpr ParameterIndex numPatchParameters = 10;
    static constexpr DataRefIndex numDataRefs = 6;
    /** Parameters of the sub-patcher would be numbered from here on. */
    static constexpr ParameterIndex subpatcherParameterOffset = 10;

    rnbomatic();
    ~rnbomatic() override;
    rnbomatic (const rnbomatic&) = delete;
    rnbomatic& operator= (const rnbomatic&) = delete;

    //==============================================================================
    // PatcherInterface
    void initialize() override;
    void prepareToProcess (double sampleRate, Index maxBlockSize, bool force) override;
    void process (const SampleValue* const* inputs, Index numInputs, SampleValue* const* outputs, Index numOutputs, Index n) override;

    Index getNumMidiInputPorts() const override { return 0; }
    Index getNumMidiOutputPorts() const override { return 0; }
    Index getNumInputChannels() const override { return 2; }
    Index getNumOutputChannels() const override { return 4; }
    Index getMaximumBlockLength() const override { return maxBlockLength; }
    double getCurrentSampleRate() const override { return sampleRate; }

    ParameterIndex getNumParameters() const override;
    ConstCharPointer getParameterName (ParameterIndex index) const override;
    ConstCharPointer getParameterId (ParameterIndex index) const override;
    /** Leaves info untouched for an index the patch does not have. */
    void getParameterInfo (ParameterIndex index, ParameterInfo* info) const override;
    ParameterValue getParameterValue (ParameterIndex index) override;
    /** A value that is not a finite number is ignored. */
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override;
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override;

    void writePreset (Preset& preset) override;
    void readPreset (MillisecondTime time, const Preset& preset) override;

    DataRefIndex getNumDataRefs() const override { return numDataRefs; }
    DataRef* getDataRef (DataRefIndex index) override;
    ConstCharPointer lookUpTag (MessageTag tag) const override;
    Index getNumMessages() const override { return 0; }
    MessageInfo describeMessage (Index index) const override;
    void setParameterOffset (ParameterIndex offset) override { parameterOffset = offset; }

    // Events
    void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    void processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) override;
    void processMidiEvent (MillisecondTime, int, const std::uint8_t*, Index) override {}
    void processClockEvent (MillisecondTime, ClockId, bool, ParameterValue) override {}
    void receiveOutletEvent (OutletIndex index, ParameterValue value, MillisecondTime time) override;
    void refreshDataView (DataRefIndex index, MillisecondTime time) override;
    void receiveNumberMessage (MessageTag tag, MessageTag objectId, double payload, MillisecondTime time) override;
    void receiveListMessage (MessageTag tag, MessageTag objectId, const List& payload, MillisecondTime time) override;
    void receiveBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time) override;

    // Transport and time (none of it affects the audio)
    void receiveTempoEvent (MillisecondTime time, double tempo) override;
    void receiveTransportEvent (MillisecondTime time, int state) override;
    void receiveBeatTimeEvent (MillisecondTime time, double beatTime) override;
    void receiveTimeSignatureEvent (MillisecondTime time, int numerator, int denominator) override;

    //==============================================================================
    /** The parameter setters: clamp and store the value, report it to the
        engine (and that the preset was touched when it changed), then derive
        the controls. Called by setParameterValue and readPreset. */
    void setHeadroomValue (double value);
    void setSaturationValue (double value);
    void setLookaheadValue (double value);
    void setCeilingValue (double value);
    void setReleaseValue (double value);
    void setModeValue (double value);
    void setDrywetValue (double value);
    void setTypeValue (double value);
    void setColorValue (double value);
    void setClipValue (double value);

    /** Reports parameter index (the value 0 if ignoreValue) to the engine's parameter interfaces. */
    void reportParameter (ParameterIndex index, bool ignoreValue);

    //==============================================================================
    struct DelayBufferSize
    {
        int maxDelay = 0;
        int capacity = 0;
    };

    /** 10 ms at the current rate, at least 2 samples, and the power of two that holds it. */
    DelayBufferSize computeDelayBufferSize() const noexcept;

    /** Grows or shrinks a signal through the platform hook; new elements are 0. */
    static SampleValue* resizeSignal (SampleValue* signal, Index oldSize, Index newSize);

    // Sorting of the parameter-initialisation order (keys ascending, values alongside).
    static void listQuickSort (List& keys, List& values, int low, int high);
    static int listPartition (List& keys, List& values, int low, int high);
    static void listSwapElements (List& list, int i, int j);

    //==============================================================================
    // Time and transport bookkeeping
    MillisecondTime getCurrentTime() const noexcept { return currentTime; }
    double getBeatTimeAtTime (MillisecondTime time) const;
    const List& getBeatTimeChanges() const noexcept { return beatTimeChanges; }
    const List& getTimeSignatureChanges() const noexcept { return timeSignatureChanges; }
    double getLastTempo() const noexcept { return lastTempo; }
    double getLastTransportState() const noexcept { return lastTransportState; }
    const SampleValue* getTempoSignal() const noexcept { return tempoSignal; }
    const SampleValue* getTransportStateSignal() const noexcept { return transportStateSignal; }
    Index getCurrentBlockLength() const noexcept { return currentBlockLength; }
    RNBOSubpatcher_25* getSubpatcher() const noexcept { return prepostgain.get(); }

private:
    // Declared before the views on them, so the references outlive the views.
    std::array<DataRef, numDataRefs> dataRefs;

public:
    //==============================================================================
    // What the per-sample loop reads. The setters write the controls between
    // blocks; the loop reads each once at its start. All 0 until first set.
    double headroomDb = 0.0;
    double saturationAmount = 0.0;
    double lookaheadSamples = 0.0;
    double postGain = 0.0;
    double preGain = 0.0;
    double ceilingDb = 0.0;
    double releaseSamples = 0.0;
    double modeAmount = 0.0;
    double dryWet = 0.0;
    double typeDirectWeight = 0.0;
    double typeAdaptiveWeight = 0.0;
    double typeTransientWeight = 0.0;
    double cutoffHz = 0.0;
    double clipFraction = 0.0;

    /** 44100 until prepared. */
    double sampleRate = 0.0;
    /** 1 / sampleRate, 0 for a rate of 0. */
    double invSampleRate = 0.0;
    Index currentBlockLength = 0;
    Index maxBlockLength = 0;

    /** A delay line over one of the patch's data references: reads and writes
        wrap with `wrap` (capacity - 1, capacity a power of two of at least
        maxDelay samples). */
    struct DelayLineRecord
    {
        Float64Buffer buffer;
        int maxDelay = 0;
        int wrap = 0;
        int reader = 0;
        int writer = 0;
    };

    DelayLineRecord alignDelayL;     // data reference 0, "gen_01_delay_34_bufferobj": left mix, output alignment
    DelayLineRecord alignDelayR;     // data reference 1, "gen_01_delay_33_bufferobj": right mix, output alignment
    DelayLineRecord levelDelay;      // data reference 2, "gen_01_delay_19_bufferobj": smoothed level (dB), lookahead
    DelayLineRecord lookaheadDelayR; // data reference 3, "gen_01_delay_13_bufferobj": input 1, lookahead
    DelayLineRecord lookaheadDelayL; // data reference 4, "gen_01_delay_12_bufferobj": input 0, lookahead

    /** The four shaper stages' views of "RNBODefaultSinus": 16384 entries,
        entry j = cos (2 pi j / 16384). */
    std::array<Float64Buffer, 4> cosineTableViews;

    LimiterLoopState loopState;

    /** The per-sample signal path over n samples; every pointer is valid for n samples. */
    void limiterSampleLoop (const SampleValue* in0, const SampleValue* in1,
                            SampleValue* out0, SampleValue* out1, SampleValue* out2, SampleValue* out3,
                            Index n) noexcept;

private:
    //==============================================================================
    void assignDefaults();
    void initializeDelays();
    void initializeDataRefs();
    void sendInitialParameterValues();
    void dspSetup (bool force);
    void transportSetup (bool force);
    void advanceTransport();
    /** Tells the engine (and so the views) that data reference index changed. */
    void notifyDataRefUpdated (DataRefIndex index);
    DelayLineRecord* delayLineFor (DataRefIndex index) noexcept;

    /** The common first steps of every setter; false if the value was ignored. */
    bool storeParameterValue (ParameterIndex index, double value);
    void applySetter (ParameterIndex index, double value);
    static double updateCutoffFromColor (double colourSquared) noexcept;

    void syncTime (MillisecondTime time) noexcept { currentTime = time; }
    Index getTransportSampleOffset (MillisecondTime time) const noexcept;
    double getTempoAtTime (MillisecondTime time) const noexcept;
    double getTransportStateAtTime (MillisecondTime time) const noexcept;
    bool addTimeSignatureChange (MillisecondTime time, int numerator, int denominator);
    void fillSignal (SampleValue* signal, Index from, double value) noexcept;

    //==============================================================================
    std::array<double, numPatchParameters> parameterValues{};
    std::array<double, numPatchParameters> lastReportedValues{};
    ParameterIndex parameterOffset = 0;

    bool signalsAllocated = false;
    SampleValue* silentInput = nullptr;
    SampleValue* scratchOutput = nullptr;
    bool dspSetupDone = false;

    std::unique_ptr<RNBOSubpatcher_25> prepostgain;

    List parameterInitIndices;
    List parameterInitOrder;

    // Transport
    MillisecondTime currentTime = 0.0;
    SampleValue* tempoSignal = nullptr;
    double lastTempo = 0.0;
    bool tempoNeedsRefresh = false;
    SampleValue* transportStateSignal = nullptr;
    double lastTransportState = 0.0;
    bool transportStateNeedsRefresh = false;
    List beatTimeChanges;
    List timeSignatureChanges;
    bool transportSetupDone = false;
};
} // namespace RNBO
