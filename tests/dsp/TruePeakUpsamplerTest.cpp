/*
 * Compares TruePeakUpsampler's upsampled values and per-block peaks, and the held peak of
 * TruePeakDetector, with juce::dsp::Oversampling using equiripple half-band FIR filters. Four test
 * signals are cut into blocks by cycling through blockLengths, in the same way for JUCE and for
 * the code under test, so block index b refers to the same samples on both sides. juceUpsampled
 * supplies the expected upsampled channels and a peak per block; each test then runs its own
 * blocks and checks against those.
 */
#include "dsp/TruePeakDetector.h"
#include "dsp/TruePeakUpsampler.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{
    // 3000 samples cover several full cycles of the block-length list (sum 1081), ending in a
    // truncated block.
    constexpr int signalLength = 3000;
    // Values may differ from JUCE's by at most one part in a million of the reference scale.
    constexpr double relativeBound = 1e-6;

    // Host blocks of uneven length: lone last frames, chunk edges and blocks
    // longer than a chunk all occur.
    const int blockLengths[] = { 1, 7, 64, 65, 512, 3, 200, 129, 2 };

    using Channels = std::vector<std::vector<float>>;

    // A named generator that builds the requested number of channels.
    struct Signal
    {
        const char* name;
        std::function<Channels (int numChannels)> make;
    };

    // One generator is shared across channels, so each channel gets different noise from the same
    // seed.
    Channels noise (int numChannels)
    {
        Channels channels ((size_t) numChannels, std::vector<float> (signalLength));
        std::mt19937 random (11);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);

        for (auto& channel : channels)
            for (auto& sample : channel)
                sample = value (random);

        return channels;
    }

    Channels nearNyquistSines (int numChannels)
    {
        // 0.49 and 0.47 of the rate: where the half-band filters' transition
        // bands and the crests between samples matter most.
        Channels channels ((size_t) numChannels, std::vector<float> (signalLength));

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < signalLength; ++i)
                channels[(size_t) c][(size_t) i] = (float) std::sin (2.0 * M_PI * (0.49 - 0.02 * c) * i + 0.3 * c);

        return channels;
    }

    Channels impulses (int numChannels)
    {
        Channels channels ((size_t) numChannels, std::vector<float> (signalLength, 0.0f));

        for (int c = 0; c < numChannels; ++c)
            for (int i = 100 + 37 * c; i < signalLength; i += 613)
                channels[(size_t) c][(size_t) i] = (c % 2 == 0) ? 1.0f : -1.0f;

        return channels;
    }

    Channels fullScaleSquares (int numChannels)
    {
        // Periods of 8 and 5 samples: even and odd, so edges fall on both phases.
        Channels channels ((size_t) numChannels, std::vector<float> (signalLength));

        for (int c = 0; c < numChannels; ++c)
        {
            // Period 8 gives 4 high and 4 low samples; period 5 gives 2 high and 3 low.
            const int period = c % 2 == 0 ? 8 : 5;

            for (int i = 0; i < signalLength; ++i)
                channels[(size_t) c][(size_t) i] = (i % period) < period / 2 ? 1.0f : -1.0f;
        }

        return channels;
    }

    const Signal signals[] = { { "noise", noise },
                               { "sines near Nyquist", nearNyquistSines },
                               { "impulses", impulses },
                               { "full-scale squares", fullScaleSquares } };

    int stagesFor (double rate)
    {
        // Examples: 44100 gives floor(4.35) = 4, so 2 stages; 22050 gives 8, so 3; 8000 gives 24,
        // whose log2 is truncated to 4; 96000 gives 1 stage; 192000 gives 0.
        return std::min (4, (int) std::log2 (std::floor (1.0 / (rate / 192000.0))));
    }

    /** JUCE's upsampler run over the signal in the given blocks: the upsampled
        samples per channel, and the largest magnitude per block. */
    Channels juceUpsampled (const Channels& input, int stages, std::vector<float>& blockPeaks)
    {
        const int numChannels = (int) input.size();
        // Maximum-quality filters and no integer-latency adjustment, each stage doubling the rate.
        juce::dsp::Oversampling<float> oversampler ((size_t) numChannels, (size_t) stages,
                                                    juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
        // 512 equals the longest entry in blockLengths, so no block exceeds what was prepared.
        oversampler.initProcessing (512);
        oversampler.reset();

        const int factor = 1 << stages;
        Channels output ((size_t) numChannels, std::vector<float> ((size_t) signalLength * factor));
        std::vector<const float*> pointers;

        for (const auto& channel : input)
            pointers.push_back (channel.data());

        int start = 0;

        for (int b = 0; start < signalLength; ++b)
        {
            // The last block is cut short at the end of the signal.
            const int n = std::min (blockLengths[b % std::size (blockLengths)], signalLength - start);
            const juce::dsp::AudioBlock<const float> block (pointers.data(), (size_t) numChannels, (size_t) start, (size_t) n);
            const auto up = oversampler.processSamplesUp (block);
            float peak = 0.0f;

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < n * factor; ++i)
                {
                    const float value = up.getSample (c, i);
                    output[(size_t) c][(size_t) (start * factor + i)] = value;
                    // One peak over all channels and all upsampled samples of the block.
                    peak = std::max (peak, std::abs (value));
                }

            // One entry per block, in the order the tests index by b.
            blockPeaks.push_back (peak);
            start += n;
        }

        return output;
    }

    float largestOf (const std::vector<float>& values)
    {
        float largest = 0.0f;

        for (float v : values)
            largest = std::max (largest, std::abs (v));

        return largest;
    }
} // namespace

//==============================================================================
// One to four stages (96, 48 and 44.1, 22.05 and 8 kHz): every value the
// upsampler produces, and each block's peak, against juce::dsp::Oversampling.
TEST (TruePeakUpsampler, UpsampledValuesAndPeaksMatchJuceOversampling)
{
    // These rates give 1, 2, 2, 3 and 4 stages.
    for (double rate : { 96000.0, 48000.0, 44100.0, 22050.0, 8000.0 })
    {
        const int stages = stagesFor (rate);

        for (const auto& signal : signals)
        {
            SCOPED_TRACE (std::string (signal.name) + " at " + std::to_string ((int) rate) + " Hz");
            const auto input = signal.make (2);
            std::vector<float> expectedPeaks;
            const auto expected = juceUpsampled (input, stages, expectedPeaks);
            const int factor = 1 << stages;

            // Separate instances, so each call path runs over the whole signal from a fresh state,
            // as JUCE's run does.
            TruePeakUpsampler values, peaks;
            values.prepare (stages);
            peaks.prepare (stages);
            ASSERT_EQ (values.getFactor(), factor);

            Channels actual (2, std::vector<float> ((size_t) signalLength * factor));
            int start = 0;

            for (int b = 0; start < signalLength; ++b)
            {
                const int n = std::min (blockLengths[b % std::size (blockLengths)], signalLength - start);
                values.processUpsampled (input[0].data() + start, input[1].data() + start, n,
                                         actual[0].data() + start * factor, actual[1].data() + start * factor);
                const float peak = peaks.processPeak (input[0].data() + start, input[1].data() + start, n);
                // The bound scales with the expected peak, so a block of silence must match
                // exactly.
                ASSERT_NEAR (peak, expectedPeaks[(size_t) b], relativeBound * expectedPeaks[(size_t) b]) << "block " << b;
                start += n;
            }

            for (int c = 0; c < 2; ++c)
            {
                // Relative to the channel's largest value: single samples near a
                // zero crossing have no meaningful relative error of their own.
                const float scale = largestOf (expected[(size_t) c]);
                int mismatches = 0;

                // Stops after five mismatches per channel, so a broken run stays readable.
                for (size_t i = 0; i < actual[(size_t) c].size() && mismatches < 5; ++i)
                    if (std::abs (actual[(size_t) c][i] - expected[(size_t) c][i]) > relativeBound * scale)
                    {
                        ADD_FAILURE() << "channel " << c << " sample " << i << ": " << actual[(size_t) c][i] << " vs " << expected[(size_t) c][i];
                        ++mismatches;
                    }
            }
        }
    }
}

//==============================================================================
// The detector as the processor feeds it, for one, two and three channels: the
// held peak after each block equals the running maximum of JUCE's upsampled
// blocks (at 192 kHz: of the samples themselves).
TEST (TruePeakDetectorAgainstJuce, HeldPeakFollowsJuceOversampling)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int numChannels : { 1, 2, 3 })
            for (const auto& signal : signals)
            {
                SCOPED_TRACE (std::string (signal.name) + " at " + std::to_string ((int) rate) + " Hz, "
                              + std::to_string (numChannels) + " channels");
                const auto input = signal.make (numChannels);
                std::vector<float> expectedPeaks;
                const int stages = stagesFor (rate);

                // At 192 kHz there are no stages, and the expected block peak is the largest
                // sample magnitude across all channels.
                if (stages > 0)
                {
                    juceUpsampled (input, stages, expectedPeaks);
                }
                else
                {
                    for (int start = 0, b = 0; start < signalLength; ++b)
                    {
                        const int n = std::min (blockLengths[b % std::size (blockLengths)], signalLength - start);
                        float peak = 0.0f;

                        for (const auto& channel : input)
                            for (int i = start; i < start + n; ++i)
                                peak = std::max (peak, std::abs (channel[(size_t) i]));

                        expectedPeaks.push_back (peak);
                        start += n;
                    }
                }

                TruePeakDetector detector;
                // Prepared for 512, the longest block the list produces.
                detector.prepare (rate, 512, numChannels);
                std::vector<const float*> pointers (input.size());
                float held = 0.0f;

                for (int start = 0, b = 0; start < signalLength; ++b)
                {
                    const int n = std::min (blockLengths[b % std::size (blockLengths)], signalLength - start);

                    for (size_t c = 0; c < input.size(); ++c)
                        pointers[c] = input[c].data() + start;

                    // A reset before every fifth block: the next block alone sets the peak.
                    if (b % 5 == 4)
                    {
                        // Resets on blocks 4, 9, 14 and so on; held restarts at 0, since a block
                        // peak is never negative.
                        detector.peak.store (-300.0f);
                        held = 0.0f;
                    }

                    detector.process (pointers.data(), numChannels, n);
                    held = std::max (held, expectedPeaks[(size_t) b]);
                    // The detector's held peak must track the running maximum of JUCE's block
                    // peaks since the last reset.
                    ASSERT_NEAR (detector.peak.load(), held, relativeBound * held) << "block " << b;
                    start += n;
                }
            }
}
