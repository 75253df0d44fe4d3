// Tempo, transport state, beat time and time signature as the runtime reports
// them. The audio path reads none of this; it only has to stay consistent.

#include "dsp/rnbomatic.h"

#include "dsp/RNBOSubpatcher_25.h"

#include "rnbo/EngineInterface.h"

#include <algorithm>
#include <cmath>

namespace RNBO
{
namespace
{
    /** ms times beats per minute, into beats. */
    constexpr double beatsPerMsPerBpm = 0.008 / 480.0;
} // namespace

// Turns an absolute time in ms into a sample index counted from the engine's current time, or from
// currentTime when no engine is attached; times at or before now give 0. At 48000 Hz a time 10 ms
// ahead gives 10 * 48000 * 0.001 = 480.
Index rnbomatic::getTransportSampleOffset (MillisecondTime time) const noexcept
{
    const auto engineTime = getEngine() != nullptr ? getEngine()->getCurrentTime() : currentTime;
    const auto offset = std::max (time - engineTime, 0.0) * sampleRate * 0.001;

    // Negative rates, NaN and far-away times must not reach the integer conversion.
    if (!(offset > 0.0))
        return 0;

    if (offset >= 4.0e18)
        return (Index) 4.0e18;

    return (Index) offset;
}

double rnbomatic::getTempoAtTime (MillisecondTime time) const noexcept
{
    const auto offset = getTransportSampleOffset (time);
    // Offsets past the current block, or a missing buffer, fall back to lastTempo, the most
    // recently received value.
    return (tempoSignal != nullptr && offset < currentBlockLength) ? tempoSignal[offset] : lastTempo;
}

double rnbomatic::getTransportStateAtTime (MillisecondTime time) const noexcept
{
    const auto offset = getTransportSampleOffset (time);
    return (transportStateSignal != nullptr && offset < currentBlockLength) ? transportStateSignal[offset] : lastTransportState;
}

void rnbomatic::fillSignal (SampleValue* signal, Index from, double value) noexcept
{
    if (signal == nullptr)
        return;

    // Only samples from the event's offset onward change, so the block keeps the old value before
    // the event.
    for (auto i = from; i < currentBlockLength; ++i)
        signal[i] = value;
}

// beatTimeChanges holds [beatTime, ms] pairs, and at least one must exist; the loop finds the last
// pair at or before time. With pairs [0, 0, 4, 2000], time 2500 and 120 BPM while running, it
// settles on the pair at 2000 and adds 120 * 500 * 0.008 / 480 = 1, giving 5.
double rnbomatic::getBeatTimeAtTime (MillisecondTime time) const
{
    Index i = 2;

    while (i < beatTimeChanges.length() && beatTimeChanges[i + 1] <= time)
        i += 2;

    i -= 2;
    auto beatTime = beatTimeChanges[i];

    if (getTransportStateAtTime (time) != 0.0)
        beatTime += getTempoAtTime (currentTime) * (time - beatTimeChanges[i + 1]) * beatsPerMsPerBpm;

    return beatTime;
}

void rnbomatic::receiveTempoEvent (MillisecondTime time, double tempo)
{
    syncTime (time);
    const auto now = currentTime;

    if (getTempoAtTime (now) == tempo)
        return;

    // Taken before the signal and lastTempo change, so the beats run up to now are counted at the
    // old tempo; the new pair anchors later lookups.
    const auto beatTime = getBeatTimeAtTime (now);
    beatTimeChanges.push (beatTime);
    beatTimeChanges.push (now);

    fillSignal (tempoSignal, getTransportSampleOffset (now), tempo);
    lastTempo = tempo;
    // fillSignal only reached the end of this block, so the flag makes advanceTransport carry the
    // new tempo through the whole next one.
    tempoNeedsRefresh = true;

    prepostgain->receiveTempoEvent (time, tempo);
}

void rnbomatic::receiveTransportEvent (MillisecondTime time, int state)
{
    syncTime (time);
    const auto now = currentTime;
    const auto newState = (double) state;

    if (getTransportStateAtTime (now) == newState)
        return;

    // Where the running transport got to: taken before the state changes, or
    // the time it ran since the last pair would be dropped.
    const auto beatTimeReached = getBeatTimeAtTime (now);

    fillSignal (transportStateSignal, getTransportSampleOffset (now), newState);
    transportStateNeedsRefresh = true;
    lastTransportState = newState;

    // Only a stop pushes a pair, freezing the beat time at the point reached; a start pushes none.
    if (newState == 0.0)
    {
        beatTimeChanges.push (beatTimeReached);
        beatTimeChanges.push (now);
    }

    prepostgain->receiveTransportEvent (time, state);
}

void rnbomatic::receiveBeatTimeEvent (MillisecondTime time, double beatTime)
{
    syncTime (time);
    const auto now = currentTime;
    // Compared before the push, since afterwards the lookup would just return beatTime; comparing
    // as floats keeps tiny double differences from being forwarded, while the pair is pushed
    // either way.
    const bool differs = (float) getBeatTimeAtTime (now) != (float) beatTime;

    beatTimeChanges.push (beatTime);
    beatTimeChanges.push (now);

    if (differs)
        prepostgain->receiveBeatTimeEvent (time, beatTime);
}

void rnbomatic::receiveTimeSignatureEvent (MillisecondTime time, int numerator, int denominator)
{
    syncTime (time);

    if (addTimeSignatureChange (currentTime, numerator, denominator))
        prepostgain->receiveTimeSignatureEvent (time, numerator, denominator);
}

// timeSignatureChanges holds [numerator, denominator, ms] triples, and at least one must exist;
// the search finds the one in force at time. A change to that same signature adds nothing and
// returns false.
bool rnbomatic::addTimeSignatureChange (MillisecondTime time, int numerator, int denominator)
{
    Index i = 3;

    while (i < timeSignatureChanges.length() && timeSignatureChanges[i + 2] <= time)
        i += 3;

    i -= 3;

    if (timeSignatureChanges[i] == numerator && timeSignatureChanges[i + 1] == denominator)
        return false;

    timeSignatureChanges.push (numerator);
    timeSignatureChanges.push (denominator);
    timeSignatureChanges.push (time);
    return true;
}

void rnbomatic::advanceTransport()
{
    // Events fill a signal only from their offset, so a flagged signal is refilled from sample 0
    // to hold its value through the next block.
    if (tempoNeedsRefresh)
    {
        fillSignal (tempoSignal, 0, lastTempo);
        tempoNeedsRefresh = false;
    }

    if (transportStateNeedsRefresh)
    {
        fillSignal (transportStateSignal, 0, lastTransportState);
        transportStateNeedsRefresh = false;
    }

    // Between blocks each list holds only the entry in force.
    if (beatTimeChanges.length() > 2)
        beatTimeChanges.erase (0, beatTimeChanges.length() - 2);

    if (timeSignatureChanges.length() > 3)
        timeSignatureChanges.erase (0, timeSignatureChanges.length() - 3);
}

// Later calls do nothing unless force is set.
void rnbomatic::transportSetup (bool force)
{
    if (transportSetupDone && !force)
        return;

    fillSignal (tempoSignal, 0, lastTempo);
    fillSignal (transportStateSignal, 0, lastTransportState);
    tempoNeedsRefresh = false;
    transportStateNeedsRefresh = false;
    transportSetupDone = true;
}
} // namespace RNBO
