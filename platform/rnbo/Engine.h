#pragma once

#include "rnbo/EngineInterface.h"
#include "rnbo/MidiEventList.h"
#include "rnbo/ParameterEventInterface.h"
#include "rnbo/PatcherInterface.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace RNBO
{
class EventHandler;

/** Runs one patch: hands it parameter changes and events, runs its blocks
    and keeps the engine time.

    Threads: setParameterValue, findParameterIndex and getCurrentTime may be
    called from any thread. process runs on the audio thread; setPatcher,
    prepareToProcess and the creation or destruction of parameter interfaces
    run on another thread while process is not running (as a host prepares).

    Parameter changes wait in a mailbox, one atomic slot per parameter plus a
    dirty mask, so the audio thread picks up the latest value of each without
    locking or allocating. */
class Engine : public EngineInterface
{
public:
    static constexpr int maxParameterInterfaces = 8;

    Engine();
    ~Engine() override;
    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    //==============================================================================
    /** Takes the patch, links it to this engine and initialises it (once). */
    void setPatcher (std::unique_ptr<PatcherInterface> patch);
    PatcherInterface* getPatcher() const noexcept { return patcher.get(); }

    /** A sample rate that is not a finite number is taken as 0: the patch then
        runs without time passing. */
    void prepareToProcess (double sampleRate, Index maxBlockSize, bool force);
    bool isPrepared() const noexcept { return patcher != nullptr && maxBlockLength > 0; }

    /** Audio thread. Blocks longer than the prepared maximum are run in pieces
        no longer than it. The patch sees min (2, numInputs) inputs and
        min (4, numOutputs) outputs (its own channel counts); further outputs are
        zero-filled, as is everything while no patch is prepared. */
    void process (const SampleValue* const* inputs, Index numInputs,
                  SampleValue* const* outputs, Index numOutputs, Index n,
                  const MidiEventList* midiInput, MidiEventList* midiOutput);

    //==============================================================================
    ParameterIndex getNumParameters() const noexcept { return numParameters.load(); }
    /** The index of the parameter with this ID, or -1. Any thread; no allocation. */
    ParameterIndex findParameterIndex (const char* id) const noexcept;
    /** Any thread. The latest value per parameter reaches the patch at the start
        of the next process call. An index outside the patch's parameters, or a
        value that is not a finite number, is ignored. */
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) noexcept;

    std::unique_ptr<ParameterEventInterface> createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler);

    //==============================================================================
    // EngineInterface
    MillisecondTime getCurrentTime() const noexcept override { return currentTime.load (std::memory_order_relaxed); }
    void scheduleParameterChange (ParameterIndex index, ParameterValue value, MillisecondTime delay) noexcept override;
    void notifyParameterValueChanged (ParameterIndex index, ParameterValue value, bool ignoreValue) noexcept override;
    void presetTouched() noexcept override;
    void sendDataRefUpdated (DataRefIndex index) override;
    void registerParameterInterface (ParameterEventInterface* eventInterface) override;
    void unregisterParameterInterface (ParameterEventInterface* eventInterface) override;

private:
    void deliverParameterChanges() noexcept;
    void processPiece (const SampleValue* const* inputs, Index numInputs,
                       SampleValue* const* outputs, Index numOutputs, Index offset, Index n) noexcept;

    std::unique_ptr<PatcherInterface> patcher;
    double preparedSampleRate = 0.0;
    Index maxBlockLength = 0;
    std::atomic<MillisecondTime> currentTime{0.0};
    std::atomic<ParameterIndex> numParameters{0};

    std::array<std::atomic<ParameterValue>, maxEngineParameters> mailbox{};
    std::atomic<std::uint64_t> dirtyMask{0};
    static_assert (maxEngineParameters <= 64, "one dirty bit per parameter");
    static_assert (std::atomic<ParameterValue>::is_always_lock_free, "the mailbox must not lock");

    std::array<std::atomic<ParameterEventInterface*>, maxParameterInterfaces> interfaces{};
};
} // namespace RNBO
