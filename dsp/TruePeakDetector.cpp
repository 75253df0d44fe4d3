#include "dsp/TruePeakDetector.h"

#include <algorithm>
#include <cmath>

namespace
{
    // juce::dsp::Oversampling supports at most four 2x stages (16x), which
    // rates of 6 kHz and below would otherwise ask for.
    constexpr int maxStages = 4;

    template <typename Block>
    float largestMagnitude (const Block& block) noexcept
    {
        float largest = 0.0f;

        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            const auto* samples = block.getChannelPointer (c);

            // Written so that a NaN never wins the comparison.
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                const float magnitude = std::abs (samples[i]);
                largest = magnitude > largest ? magnitude : largest;
            }
        }

        return largest;
    }
} // namespace

TruePeakDetector::TruePeakDetector() = default;
TruePeakDetector::~TruePeakDetector() = default;

void TruePeakDetector::prepare (double sampleRate, int blockSize, int numChannels)
{
    maxBlockSize = std::max (1, blockSize);
    numPreparedChannels = std::max (0, numChannels);
    oversampler.reset();

    if (! (sampleRate > 0.0) || numPreparedChannels == 0)
        return;

    const double factor = std::floor (1.0 / (sampleRate / 192000.0));

    if (factor < 2.0)
        return;

    const int stages = std::min (maxStages, (int) std::log2 (factor));

    oversampler = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) numPreparedChannels,
                                                                    (size_t) stages,
                                                                    juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                                    true,
                                                                    false);
    oversampler->initProcessing ((size_t) maxBlockSize);
    oversampler->reset();
}

int TruePeakDetector::getOversamplingFactor() const noexcept
{
    return oversampler != nullptr ? (int) oversampler->getOversamplingFactor() : 1;
}

void TruePeakDetector::process (const juce::AudioBuffer<float>& buffer) noexcept
{
    process (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void TruePeakDetector::process (const float* const* channelData, int numChannels, int numSamples) noexcept
{
    const int channels = channelData != nullptr ? std::min (numChannels, numPreparedChannels) : 0;
    float blockPeak = 0.0f;

    if (channels > 0)
    {
        for (int start = 0; start < numSamples; start += maxBlockSize)
        {
            const juce::dsp::AudioBlock<const float> block (channelData, (size_t) channels, (size_t) start,
                                                            (size_t) std::min (maxBlockSize, numSamples - start));

            // Only the upsampling side is used: its latency does not matter here.
            const float piecePeak = oversampler != nullptr ? largestMagnitude (oversampler->processSamplesUp (block))
                                                           : largestMagnitude (block);
            blockPeak = std::max (blockPeak, piecePeak);
        }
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
