/*
 * Parameter values set from any thread land in per-index atomic slots, each with a dirty bit. The
 * audio thread drains them into the patch at the start of each process call, before MIDI and
 * audio. process splits a block into pieces no longer than the prepared maximum and offsets the
 * channel pointers for each piece. After each piece it flushes every registered parameter
 * interface and advances the engine time by the piece's duration. Interfaces sit in a fixed array
 * of atomic slots, so notifications reach them without locks.
 */
#include "rnbo/Engine.h"

#include "rnbo/ParameterInterfaceSync.h"
#include "rnbo/QueuedParameterInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace RNBO
{
namespace
{
    // These are the patch's own channel counts: process never hands it more, and the pointer
    // arrays in processPiece are sized by them.
    constexpr Index patchInputs = 2;
    constexpr Index patchOutputs = 4;

    // This gives milliseconds: 512 samples at 48000 Hz give 512 * 1000 / 48000, about 10.67 ms.
    MillisecondTime blockDuration (Index n, double sampleRate) noexcept
    {
        // A rate of 0 or less (or not a number) must not turn the engine time into Inf or NaN.
        if (!(sampleRate > 0.0) || !std::isfinite (sampleRate))
            return 0.0;

        return (double) n * 1000.0 / sampleRate;
    }
} // namespace

Engine::Engine() = default;

Engine::~Engine()
{
    // The patch is destroyed first, while the engine and its interface slots, which the patch may
    // call back into, are still whole.
    patcher.reset();
}

void Engine::setPatcher (std::unique_ptr<PatcherInterface> patch)
{
    // Dirty bits of the old patch's parameters are dropped, so none of them reaches the new patch.
    dirtyMask.store (0);
    patcher = std::move (patch);

    if (patcher == nullptr)
    {
        numParameters.store (0);
        return;
    }

    // The clamp to 0..maxEngineParameters guarantees each index below the count has a mailbox slot
    // and a dirty bit.
    numParameters.store (std::clamp (patcher->getNumParameters(), 0, maxEngineParameters));
    // The patch is linked to this engine before initialize, so it can already call the engine
    // while initialising.
    patcher->setEngineAndPatcher (this, nullptr);
    patcher->initialize();

    // Prepared before the patch arrived: it gets the same set-up now.
    if (maxBlockLength > 0)
        patcher->prepareToProcess (preparedSampleRate, maxBlockLength, true);
}

void Engine::prepareToProcess (double sampleRate, Index maxBlockSize, bool force)
{
    if (!std::isfinite (sampleRate))
        sampleRate = 0.0;

    preparedSampleRate = sampleRate;
    // The block size is kept even without a patch, for setPatcher to reuse. A size of 0 leaves
    // isPrepared false.
    maxBlockLength = maxBlockSize;

    if (patcher != nullptr)
        patcher->prepareToProcess (sampleRate, maxBlockSize, force);
}

ParameterIndex Engine::findParameterIndex (const char* id) const noexcept
{
    if (patcher == nullptr || id == nullptr)
        return -1;

    // This is a linear strcmp search that skips null IDs; with duplicate IDs the lower index wins.
    const auto count = numParameters.load();

    for (ParameterIndex i = 0; i < count; ++i)
        if (const char* candidate = patcher->getParameterId (i); candidate != nullptr && std::strcmp (candidate, id) == 0)
            return i;

    return -1;
}

void Engine::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime) noexcept
{
    // The bound check also keeps the shift below 64, one bit per mailbox slot.
    if (index < 0 || index >= numParameters.load() || !std::isfinite (value))
        return;

    // Value first, then the flag: a reader that sees the flag sees this value or a later one.
    mailbox[(size_t) index].store (value, std::memory_order_relaxed);
    dirtyMask.fetch_or (std::uint64_t{1} << index, std::memory_order_release);
}

// The delay is not used: the change is stored like an immediate one and reaches the patch at the
// next process call.
void Engine::scheduleParameterChange (ParameterIndex index, ParameterValue value, MillisecondTime) noexcept
{
    setParameterValue (index, value, getCurrentTime());
}

void Engine::deliverParameterChanges() noexcept
{
    // One exchange claims every pending change at once; a value set after it keeps its bit for the
    // next block. For example, mask 0b101 delivers parameter 0 and then parameter 2, and the loop
    // stops once no bits remain.
    auto dirty = dirtyMask.exchange (0, std::memory_order_acquire);
    const auto now = getCurrentTime();

    // Index order: changes waiting together arrive as 0, 1, 2, ...
    for (ParameterIndex i = 0; dirty != 0; ++i, dirty >>= 1)
        if ((dirty & 1u) != 0)
            patcher->processParameterEvent (i, mailbox[(size_t) i].load (std::memory_order_relaxed), now);
}

void Engine::process (const SampleValue* const* inputs, Index numInputs,
                      SampleValue* const* outputs, Index numOutputs, Index n,
                      const MidiEventList* midiInput, MidiEventList*)
{
    // Null arrays count as zero channels, so no loop below dereferences them.
    if (inputs == nullptr)
        numInputs = 0;

    if (outputs == nullptr)
        numOutputs = 0;

    // While unprepared the count is 0, so the loop clears every output. Otherwise only outputs
    // past the fourth are cleared: with 6 outputs, channels 4 and 5.
    const auto patchOutputCount = isPrepared() ? std::min (numOutputs, patchOutputs) : 0;

    for (Index channel = patchOutputCount; channel < numOutputs; ++channel)
        if (outputs[channel] != nullptr && n > 0)
            std::memset (outputs[channel], 0, n * sizeof (SampleValue));

    if (!isPrepared())
        return;

    // Parameters, then MIDI, both reach the patch before its first audio piece.
    deliverParameterChanges();

    if (midiInput != nullptr)
        for (const auto& event : *midiInput)
            patcher->processMidiEvent (event.getTime(), event.getPort(), event.getData(), event.getLength());

    Index offset = 0;

    // The do-while runs at least once: with n of 0, one empty piece still flushes the interfaces,
    // and the time is unchanged. With n of 1000 and a maximum of 256, the pieces are 256, 256, 256
    // and 232.
    do
    {
        const auto piece = std::min (n - offset, maxBlockLength);
        processPiece (inputs, std::min (numInputs, patchInputs), outputs, patchOutputCount, offset, piece);
        offset += piece;
    } while (offset < n);
}

void Engine::processPiece (const SampleValue* const* inputs, Index numInputs,
                           SampleValue* const* outputs, Index numOutputs, Index offset, Index n) noexcept
{
    const auto start = getCurrentTime();
    // The duration uses the patch's own sample rate, not preparedSampleRate.
    const auto end = start + blockDuration (n, patcher->getCurrentSampleRate());

    // The arrays are zero-initialised, so channels the caller does not supply reach the patch as
    // null.
    const SampleValue* pieceInputs[patchInputs] = {};
    SampleValue* pieceOutputs[patchOutputs] = {};

    // Each pointer moves forward by the piece's offset; a null channel stays null.
    for (Index channel = 0; channel < numInputs; ++channel)
        pieceInputs[channel] = inputs[channel] != nullptr ? inputs[channel] + offset : nullptr;

    for (Index channel = 0; channel < numOutputs; ++channel)
        pieceOutputs[channel] = outputs[channel] != nullptr ? outputs[channel] + offset : nullptr;

    patcher->process (pieceInputs, numInputs, pieceOutputs, numOutputs, n);

    // Each registered interface is flushed with the piece's start time, after the patch has run
    // that piece.
    for (auto& slot : interfaces)
        if (auto* eventInterface = slot.load (std::memory_order_acquire))
            eventInterface->flush (start);

    // The time advances only after the flush, so everything during the piece is stamped with its
    // start.
    currentTime.store (end, std::memory_order_relaxed);
}

std::unique_ptr<ParameterEventInterface> Engine::createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler)
{
    // Any type other than Queued gets the synchronous interface.
    if (type == ParameterEventInterface::Queued)
        return std::make_unique<QueuedParameterInterface> (*this, handler);

    return std::make_unique<ParameterInterfaceSync> (*this, handler);
}

void Engine::notifyParameterValueChanged (ParameterIndex index, ParameterValue value, bool ignoreValue) noexcept
{
    const auto now = getCurrentTime();

    for (auto& slot : interfaces)
        if (auto* eventInterface = slot.load (std::memory_order_acquire))
            eventInterface->parameterChanged (index, ignoreValue ? 0.0 : value, now);
}

void Engine::presetTouched() noexcept
{
    const auto now = getCurrentTime();

    for (auto& slot : interfaces)
        if (auto* eventInterface = slot.load (std::memory_order_acquire))
            eventInterface->presetTouched (now);
}

void Engine::sendDataRefUpdated (DataRefIndex index)
{
    if (patcher != nullptr)
        patcher->refreshDataView (index, getCurrentTime());
}

void Engine::registerParameterInterface (ParameterEventInterface* eventInterface)
{
    for (auto& slot : interfaces)
    {
        ParameterEventInterface* expected = nullptr;

        // Compare-and-swap claims the first empty slot, so two registrations never take the same
        // slot.
        if (slot.compare_exchange_strong (expected, eventInterface))
            return;
    }

    // All slots taken: this interface receives nothing.
}

void Engine::unregisterParameterInterface (ParameterEventInterface* eventInterface)
{
    for (auto& slot : interfaces)
    {
        auto* expected = eventInterface;
        // This clears every slot holding this pointer; the swap matches only this pointer, so
        // other interfaces keep their slots.
        slot.compare_exchange_strong (expected, nullptr);
    }
}
} // namespace RNBO
