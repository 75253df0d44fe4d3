#include "dsp/LoudnessAnalyser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
    constexpr double pi = 3.141592653589793238;

    // Weight of the surround channels (indices 3 and 4 of an L R C Ls Rs layout).
    constexpr double surroundWeight = 1.41;

    // Gated blocks are binned by loudness from the absolute gate up to +30 LUFS
    // (louder blocks share the top bin). A bin keeps the exact count and energy
    // of its blocks, so only the bin that holds the relative gate is uncertain;
    // it is split in proportion to where the gate falls inside it. 0.01 LU bins
    // keep the error well under 0.01 LU for any programme.
    constexpr double blockBinWidth = 0.01;
    constexpr int numBlockBins = 10000;

    // Loudness-range keys in 0.1 LU steps, from the absolute gate to +30 LUFS.
    constexpr int lowestRangeKey = -700;
    constexpr int highestRangeKey = 300;
    constexpr int numRangeKeys = highestRangeKey - lowestRangeKey + 1;

    int blockBinOf (double loudness) noexcept
    {
        const double position = std::floor ((loudness - (double) LoudnessAnalyser::absoluteGate) / blockBinWidth);
        return (int) std::clamp (position, 0.0, (double) (numBlockBins - 1));
    }

    double energyToLoudness (double energy) noexcept
    {
        return 10.0 * std::log10 (energy) - 0.691;
    }
} // namespace

//==============================================================================
template <typename T>
void LoudnessAnalyser::PrefixSums<T>::setSize (int numEntries)
{
    size = numEntries;
    tree.assign ((std::size_t) numEntries + 1, T {});

    topStep = 1;
    while (topStep * 2 <= numEntries)
        topStep *= 2;
}

template <typename T>
void LoudnessAnalyser::PrefixSums<T>::clear() noexcept
{
    std::fill (tree.begin(), tree.end(), T {});
}

template <typename T>
void LoudnessAnalyser::PrefixSums<T>::add (int index, T amount) noexcept
{
    for (int i = index + 1; i <= size; i += i & -i)
        tree[(std::size_t) i] += amount;
}

template <typename T>
T LoudnessAnalyser::PrefixSums<T>::sumOfFirst (int count) const noexcept
{
    T sum {};

    for (int i = std::min (count, size); i > 0; i -= i & -i)
        sum += tree[(std::size_t) i];

    return sum;
}

template <typename T>
int LoudnessAnalyser::PrefixSums<T>::firstIndexReaching (T target) const noexcept
{
    int position = 0;

    for (int step = topStep; step > 0; step /= 2)
    {
        const int next = position + step;

        if (next <= size && tree[(std::size_t) next] < target)
        {
            position = next;
            target -= tree[(std::size_t) next];
        }
    }

    return std::min (position, size - 1);
}

//==============================================================================
LoudnessAnalyser::LoudnessAnalyser() = default;

LoudnessAnalyser::KWeighting LoudnessAnalyser::kWeightingFor (double rate) noexcept
{
    // Analogue prototypes of the two stages (a high-frequency shelf of about
    // +4 dB and the RLB high-pass), mapped to the sample rate by the bilinear
    // transform. Below about 3.4 kHz the shelf would lie above Nyquist; keep
    // the prewarped frequency below it so the sections stay stable.
    auto prewarp = [rate] (double frequency)
    {
        return std::tan (std::min (pi * frequency / rate, 0.49 * pi));
    };

    KWeighting k {};

    {
        const double gainDb = 3.999843853973347;
        const double q = 0.7071752369554196;
        const double w = prewarp (1681.974450955533);
        const double vh = std::pow (10.0, gainDb / 20.0);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double a0 = 1.0 + w / q + w * w;

        k.shelf = { (vh + vb * w / q + w * w) / a0,
                    2.0 * (w * w - vh) / a0,
                    (vh - vb * w / q + w * w) / a0,
                    2.0 * (w * w - 1.0) / a0,
                    (1.0 - w / q + w * w) / a0 };
    }

    {
        const double q = 0.5003270373238773;
        const double w = prewarp (38.13547087602444);
        const double a0 = 1.0 + w / q + w * w;

        // The standard publishes the numerator as 1, -2, 1 (not normalised);
        // its pass-band gain is part of the -0.691 offset.
        k.highPass = { 1.0, -2.0, 1.0, 2.0 * (w * w - 1.0) / a0, (1.0 - w / q + w * w) / a0 };
    }

    return k;
}

float LoudnessAnalyser::loudnessOf (double energy) noexcept
{
    if (! (energy > 0.0))
        return floorLoudness;

    return (float) std::max ((double) floorLoudness, energyToLoudness (energy));
}

int LoudnessAnalyser::rangeKeyOf (float loudness) noexcept
{
    return (int) std::lround ((double) loudness * 10.0);
}

//==============================================================================
void LoudnessAnalyser::prepare (double newSampleRate, int /*blockSize*/, int numChannels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    windowLength = std::max (1, (int) (sampleRate * 3.0));
    spanLength = std::clamp ((int) (sampleRate * 0.4), 1, windowLength);
    hopLength = std::max (1, (int) (sampleRate * 0.1));

    const auto k = kWeightingFor (sampleRate);
    channels.clear();
    channels.resize ((std::size_t) std::max (0, numChannels));

    for (size_t i = 0; i < channels.size(); ++i)
    {
        auto& channel = channels[i];
        channel.weight = (i == 3 || i == 4) ? surroundWeight : 1.0;
        channel.squares.setSize (windowLength);
        channel.shelf.setCoefficients ((float) k.shelf.b0, (float) k.shelf.b1, (float) k.shelf.b2,
                                       (float) k.shelf.a1, (float) k.shelf.a2);
        channel.highPass.setCoefficients ((float) k.highPass.b0, (float) k.highPass.b1, (float) k.highPass.b2,
                                          (float) k.highPass.a1, (float) k.highPass.a2);
    }

    blockCounts.setSize (numBlockBins);
    blockEnergies.setSize (numBlockBins);
    rangeCounts.setSize (numRangeKeys);

    measuredGeneration = resetGeneration.load();
    resetMeasurement();

    for (auto& channel : channels)
    {
        channel.shelf.clearHistory();
        channel.highPass.clearHistory();
    }

    publish();
}

void LoudnessAnalyser::reset() noexcept
{
    // Every figure published so far now belongs to an earlier generation, so
    // the getters show the floor until a block that starts after this call.
    resetGeneration.fetch_add (1);
}

uint64_t LoudnessAnalyser::figureOf (uint32_t generation, float value) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return ((uint64_t) generation << 32) | bits;
}

float LoudnessAnalyser::current (const Figure& figure, float whenEmpty) const noexcept
{
    const auto packed = figure.load();

    if ((uint32_t) (packed >> 32) != resetGeneration.load())
        return whenEmpty;

    const auto bits = (uint32_t) packed;
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

void LoudnessAnalyser::resetMeasurement() noexcept
{
    // The filter histories stay: a reset restarts the figures, not the signal.
    for (auto& channel : channels)
    {
        channel.squares.reset();
        channel.windowSum = channel.spanSum = 0.0;
        channel.freshWindowSum = channel.freshSpanSum = 0.0;
    }

    hopPosition = windowResumPosition = spanResumPosition = 0;
    samplesSinceReset = 0;
    momentaryEnergy = shortTermEnergy = 0.0;

    blockCounts.clear();
    blockEnergies.clear();
    totalBlocks = 0;
    totalBlockEnergy = 0.0;

    rangeCounts.clear();
    rangeValueCount = 0;
    rangeEnergySum = 0.0;
    rangeGate = absoluteGate;
    largestRangeKey = lowestRangeKey;
    currentRange = 0.0f;
}

//==============================================================================
void LoudnessAnalyser::process (const float* const* channelData, int numChannels, int numSamples) noexcept
{
    if (const auto generation = resetGeneration.load(); generation != measuredGeneration)
    {
        measuredGeneration = generation;
        resetMeasurement();
        publish();
    }

    if (channels.empty() || numSamples <= 0)
        return;

    // The block is cut at every event (hop, re-summing of the window or of the
    // span) so the inner loop runs channel by channel without checks.
    for (int done = 0; done < numSamples;)
    {
        const int segment = std::min ({ numSamples - done,
                                         hopLength - hopPosition,
                                         windowLength - windowResumPosition,
                                         spanLength - spanResumPosition });

        for (size_t c = 0; c < channels.size(); ++c)
        {
            const bool present = channelData != nullptr && (int) c < numChannels && channelData[c] != nullptr;
            analyseSegment (channels[c], present ? channelData[c] + done : nullptr, segment);
        }

        done += segment;
        hopPosition += segment;
        windowResumPosition += segment;
        spanResumPosition += segment;
        samplesSinceReset = std::min (windowLength, samplesSinceReset + segment);

        if (windowResumPosition == windowLength)
        {
            windowResumPosition = 0;

            for (auto& channel : channels)
            {
                channel.windowSum = channel.freshWindowSum;
                channel.freshWindowSum = 0.0;
            }
        }

        if (spanResumPosition == spanLength)
        {
            spanResumPosition = 0;

            for (auto& channel : channels)
            {
                channel.spanSum = channel.freshSpanSum;
                channel.freshSpanSum = 0.0;
            }
        }

        if (hopPosition == hopLength)
        {
            hopPosition = 0;
            measureHop();
        }
    }
}

void LoudnessAnalyser::analyseSegment (ChannelState& channel, const float* input, int numSamples) noexcept
{
    double windowSum = channel.windowSum, spanSum = channel.spanSum;
    double freshWindowSum = channel.freshWindowSum, freshSpanSum = channel.freshSpanSum;

    for (int i = 0; i < numSamples; ++i)
    {
        float square = 0.0f;

        if (input != nullptr)
        {
            const float y = channel.highPass.processSample (channel.shelf.processSample (input[i]));
            square = y * y;

            // A NaN or an overflow would stay in the filter history for good.
            if (! std::isfinite (square))
            {
                channel.shelf.clearHistory();
                channel.highPass.clearHistory();
                square = 0.0f;
            }
        }

        const float leavingSpan = channel.squares.valueWrittenAgo (spanLength);
        const float leavingWindow = channel.squares.write (square);

        windowSum += (double) square - (double) leavingWindow;
        spanSum += (double) square - (double) leavingSpan;
        freshWindowSum += (double) square;
        freshSpanSum += (double) square;
    }

    channel.windowSum = windowSum;
    channel.spanSum = spanSum;
    channel.freshWindowSum = freshWindowSum;
    channel.freshSpanSum = freshSpanSum;
}

//==============================================================================
void LoudnessAnalyser::measureHop() noexcept
{
    updateGating();

    momentaryEnergy = 0.0;

    for (const auto& channel : channels)
        momentaryEnergy += channel.weight * std::max (0.0, channel.spanSum) / (double) spanLength;

    const float momentary = loudnessOf (momentaryEnergy);

    // A gating block is a full 0.4 s of programme: the zeros a reset leaves in
    // the span are not programme.
    if (samplesSinceReset >= spanLength && momentary > absoluteGate)
        addGatingBlock (momentaryEnergy);

    publish();
}

void LoudnessAnalyser::updateGating() noexcept
{
    shortTermEnergy = 0.0;

    for (const auto& channel : channels)
        shortTermEnergy += channel.weight * std::max (0.0, channel.windowSum) / (double) windowLength;

    const float shortTerm = loudnessOf (shortTermEnergy);

    // Only a window filled since the reset is a short-term value of the programme.
    if (samplesSinceReset < windowLength || ! (shortTerm > absoluteGate))
        return;

    ++rangeValueCount;
    rangeEnergySum += shortTermEnergy;
    rangeGate = (float) (10.0 * std::log10 (rangeEnergySum / (double) rangeValueCount) - 20.691);

    const int key = std::clamp (rangeKeyOf (shortTerm), lowestRangeKey, highestRangeKey);
    rangeCounts.add (key - lowestRangeKey, 1);
    largestRangeKey = std::max (largestRangeKey, key);

    if (! ((float) largestRangeKey * 0.1f > rangeGate))
        return;

    // Keys from the relative gate up; the range runs from the key where the
    // count from below reaches 10 % to the key where the count from above
    // reaches 5 %.
    const int gateKey = std::clamp ((int) (rangeGate * 10.0f), lowestRangeKey, highestRangeKey);
    const int64_t below = rangeCounts.sumOfFirst (gateKey - lowestRangeKey);
    const int64_t total = rangeValueCount - below;

    if (total <= 0)
        return;

    const int64_t lowCount = (total + 9) / 10;
    const int64_t highCount = (total + 19) / 20;
    const int low = rangeCounts.firstIndexReaching (below + lowCount) + lowestRangeKey;
    const int high = rangeCounts.firstIndexReaching (rangeValueCount - highCount + 1) + lowestRangeKey;

    currentRange = (float) high * 0.1f - (float) low * 0.1f;
}

void LoudnessAnalyser::addGatingBlock (double energy) noexcept
{
    const int bin = blockBinOf (energyToLoudness (energy));
    blockCounts.add (bin, 1);
    blockEnergies.add (bin, energy);
    ++totalBlocks;
    totalBlockEnergy += energy;
}

float LoudnessAnalyser::computeIntegratedLoudness() const noexcept
{
    if (totalBlocks == 0)
        return floorLoudness;

    // Relative gate: the mean loudness of all gated blocks minus 10 LU.
    const double gate = energyToLoudness (totalBlockEnergy / (double) totalBlocks) - 10.0;

    if (gate < (double) absoluteGate)
        return loudnessOf (totalBlockEnergy / (double) totalBlocks);

    const int gateBin = blockBinOf (gate);
    const double binTop = (double) absoluteGate + (gateBin + 1) * blockBinWidth;
    const double shareAbove = gateBin == numBlockBins - 1 ? 1.0
                                                          : std::clamp ((binTop - gate) / blockBinWidth, 0.0, 1.0);

    const int64_t countBelow = blockCounts.sumOfFirst (gateBin);
    const int64_t countThrough = blockCounts.sumOfFirst (gateBin + 1);
    const double energyBelow = blockEnergies.sumOfFirst (gateBin);
    const double energyThrough = blockEnergies.sumOfFirst (gateBin + 1);

    const double count = (double) (totalBlocks - countThrough) + shareAbove * (double) (countThrough - countBelow);
    const double energy = (totalBlockEnergy - energyThrough) + shareAbove * (energyThrough - energyBelow);

    if (! (count > 0.0))
        return floorLoudness;

    return loudnessOf (energy / count);
}

void LoudnessAnalyser::publish() noexcept
{
    shortTermLoudness.store (figureOf (measuredGeneration, loudnessOf (shortTermEnergy)));
    momentaryLoudness.store (figureOf (measuredGeneration, loudnessOf (momentaryEnergy)));
    integratedLoudness.store (figureOf (measuredGeneration, computeIntegratedLoudness()));
    loudnessRange.store (figureOf (measuredGeneration, currentRange));
}
