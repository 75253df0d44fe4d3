#include "dsp/TruePeakDetector.h"

#include <algorithm>
#include <cmath>

namespace
{
    // juce::dsp::Oversampling supports at most four 2x stages (16x), which
    // rates of 6 kHz and below would otherwise ask for.
    constexpr int maxStages = TruePeakUpsampler::maxStages;

    float largestMagnitude (const float* samples, int numSamples) noexcept
    {
        float largest = 0.0f;

        // Written so that a NaN never wins the comparison.
        for (int i = 0; i < numSamples; ++i)
        {
            const float magnitude = std::abs (samples[i]);
            largest = magnitude > largest ? magnitude : largest;
        }

        return largest;
    }
} // namespace

TruePeakDetector::TruePeakDetector() = default;
TruePeakDetector::~TruePeakDetector() = default;

void TruePeakDetector::prepare (double sampleRate, int blockSize, int numChannels)
{
    juce::ignoreUnused (blockSize); // the upsamplers stream: any block length works
    numPreparedChannels = std::max (0, numChannels);
    upsamplers.clear();

    if (! (sampleRate > 0.0) || numPreparedChannels == 0)
        return;

    const double factor = std::floor (1.0 / (sampleRate / 192000.0));

    if (factor < 2.0)
        return;

    const int stages = std::min (maxStages, (int) std::log2 (factor));

    // Two channels share one upsampler's SIMD lanes.
    upsamplers.resize ((size_t) (numPreparedChannels + 1) / 2);

    for (auto& upsampler : upsamplers)
        upsampler.prepare (stages);
}

int TruePeakDetector::getOversamplingFactor() const noexcept
{
    return upsamplers.empty() ? 1 : upsamplers.front().getFactor();
}

void TruePeakDetector::process (const juce::AudioBuffer<float>& buffer) noexcept
{
    process (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void TruePeakDetector::process (const float* const* channelData, int numChannels, int numSamples) noexcept
{
    const int channels = channelData != nullptr ? std::min (numChannels, numPreparedChannels) : 0;
    float blockPeak = 0.0f;

    for (int c = 0; c < channels; c += 2)
    {
        const float* left = channelData[c];
        const float* right = c + 1 < channels ? channelData[c + 1] : nullptr;
        float pairPeak = 0.0f;

        if (! upsamplers.empty())
            pairPeak = upsamplers[(size_t) c / 2].processPeak (left, right, numSamples);
        else
            pairPeak = std::max (largestMagnitude (left, numSamples),
                                 right != nullptr ? largestMagnitude (right, numSamples) : 0.0f);

        blockPeak = std::max (blockPeak, pairPeak);
    }

    raisePeakTo (blockPeak);
}
void TruePeakDetector::raisePeakTo (float blockPeak) noexcept
{
    // A compare-and-swap rather than load-then-store: a reset stored by the
    // display in between must not be overwritten with a maximum taken from the
    // value before it.
    float held = peak.load();

    while (blockPeak > held && ! peak.compare_exchange_weak (held, blockPeak))
    {
    }
}
