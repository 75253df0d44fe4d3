// Cost of the loudness analyser and the true-peak detector on stereo noise.
//
// Analyser+Detector/<rate>: time per stereo frame (per_frame) of both meters
// on 512-sample blocks, with a copy-only baseline for scale.
// BlockTimes192k/<meter>: 32-sample blocks at 192 kHz, each timed on its own:
// the median block, the mean of the blocks in which a 0.1 s measurement hop
// falls, the 99.9th percentile and the worst block of the run (the last two
// also catch the odd interrupt of a busy machine).
// freshWindowSumsAt192k: for scale, what one hop costs when it re-sums both
// channels' whole windows at once.

#include "dsp/LoudnessAnalyser.h"
#include "dsp/TruePeakDetector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace
{
    constexpr int blockSize = 512;
    constexpr int smallBlock = 32;
    constexpr double highRate = 192000.0;

    struct StereoNoise
    {
        explicit StereoNoise (int numSamples)
            : left ((size_t) numSamples), right ((size_t) numSamples)
        {
            std::mt19937 random (42);
            std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

            for (int i = 0; i < numSamples; ++i)
            {
                left[(size_t) i] = noise (random);
                right[(size_t) i] = noise (random);
            }
        }

        const float* const* channels (int offset)
        {
            pointers[0] = left.data() + offset;
            pointers[1] = right.data() + offset;
            return pointers;
        }

        std::vector<float> left, right;
        const float* pointers[2] {};
    };

    enum Meter
    {
        analyserOnly,
        detectorOnly,
        both,
        copyOnly
    };

    /** One timed block. Kept out of line so that an instruction count can be
        limited to the timed blocks (bench/instruction-counts). */
    __attribute__ ((noinline)) void timedBlock (LoudnessAnalyser& analyser, TruePeakDetector& detector,
                                                const float* const* channels, Meter meter)
    {
        if (meter != detectorOnly)
            analyser.process (channels, 2, blockSize);

        if (meter != analyserOnly)
            detector.process (channels, 2, blockSize);
    }

    void runMeters (benchmark::State& state, double rate, Meter meter)
    {
        juce::ScopedNoDenormals noDenormals;
        LoudnessAnalyser analyser;
        TruePeakDetector detector;
        analyser.prepare (rate, blockSize, 2);
        detector.prepare (rate, blockSize, 2);

        // One second of noise, played in a loop.
        const int length = (int) rate / blockSize * blockSize;
        StereoNoise noise (length);
        std::vector<float> copy ((size_t) blockSize * 2);
        int offset = 0;

        for (auto _ : state)
        {
            const auto* channels = noise.channels (offset);

            if (meter == copyOnly)
            {
                std::memcpy (copy.data(), channels[0], sizeof (float) * blockSize);
                std::memcpy (copy.data() + blockSize, channels[1], sizeof (float) * blockSize);
                benchmark::DoNotOptimize (copy.data());
            }
            else
            {
                timedBlock (analyser, detector, channels, meter);
            }

            benchmark::ClobberMemory();
            offset = (offset + blockSize) % length;
        }

        state.counters["per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void analyserAndDetector (benchmark::State& state) { runMeters (state, (double) state.range (0), both); }
    void analyserAlone (benchmark::State& state) { runMeters (state, (double) state.range (0), analyserOnly); }
    void detectorAlone (benchmark::State& state) { runMeters (state, (double) state.range (0), detectorOnly); }
    void copyBaseline (benchmark::State& state) { runMeters (state, (double) state.range (0), copyOnly); }

    void blockTimesAt192k (benchmark::State& state)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto meter = (Meter) state.range (0);
        LoudnessAnalyser analyser;
        TruePeakDetector detector;
        analyser.prepare (highRate, smallBlock, 2);
        detector.prepare (highRate, smallBlock, 2);

        // 20 s of audio per run: 200 hops among 120000 blocks.
        const int numBlocks = (int) (highRate * 20.0) / smallBlock;
        const int hop = analyser.getHopLength();
        StereoNoise noise ((int) highRate);
        std::vector<double> times ((size_t) numBlocks), hopTimes;
        double median = 0.0, hopMean = 0.0, nearWorst = 0.0, worst = 0.0;

        for (auto _ : state)
        {
            hopTimes.clear();
            int64_t position = 0;

            for (int b = 0; b < numBlocks; ++b)
            {
                const auto* channels = noise.channels ((int) ((position % (int64_t) highRate) / smallBlock * smallBlock));
                const auto start = std::chrono::steady_clock::now();

                if (meter != detectorOnly)
                    analyser.process (channels, 2, smallBlock);

                if (meter != analyserOnly)
                    detector.process (channels, 2, smallBlock);

                const auto end = std::chrono::steady_clock::now();
                times[(size_t) b] = std::chrono::duration<double, std::nano> (end - start).count();

                if ((position % hop) + smallBlock >= hop)
                    hopTimes.push_back (times[(size_t) b]);

                position += smallBlock;
            }

            worst = std::max (worst, *std::max_element (times.begin(), times.end()));
            hopMean = hopTimes.empty() ? 0.0 : std::accumulate (hopTimes.begin(), hopTimes.end(), 0.0) / (double) hopTimes.size();
            std::nth_element (times.begin(), times.begin() + numBlocks / 2, times.end());
            median = times[(size_t) numBlocks / 2];
            const int rank = numBlocks - numBlocks / 1000;
            std::nth_element (times.begin(), times.begin() + rank, times.end());
            nearWorst = std::max (nearWorst, times[(size_t) rank]);
        }

        state.counters["median_block_ns"] = median;
        state.counters["hop_block_mean_ns"] = hopMean;
        state.counters["p99.9_block_ns"] = nearWorst;
        state.counters["worst_block_ns"] = worst;
    }

    // For scale: the work a hop costs when it sums the whole 3 s window and the
    // 0.4 s span of both channels afresh, as a plain float loop.
    void freshWindowSumsAt192k (benchmark::State& state)
    {
        const int window = (int) (highRate * 3.0), span = (int) (highRate * 0.4);
        StereoNoise squares (window);

        for (auto _ : state)
        {
            float sums[4] = {};

            for (int i = 0; i < window; ++i)
            {
                sums[0] += squares.left[(size_t) i];
                sums[1] += squares.right[(size_t) i];
            }

            for (int i = window - span; i < window; ++i)
            {
                sums[2] += squares.left[(size_t) i];
                sums[3] += squares.right[(size_t) i];
            }

            benchmark::DoNotOptimize (sums);
        }
    }
} // namespace

BENCHMARK (analyserAndDetector)->Arg (48000)->Arg (96000);
BENCHMARK (analyserAlone)->Arg (48000)->Arg (96000);
BENCHMARK (detectorAlone)->Arg (48000)->Arg (96000);
BENCHMARK (copyBaseline)->Arg (48000);
BENCHMARK (freshWindowSumsAt192k)->Unit (benchmark::kMicrosecond);
BENCHMARK (blockTimesAt192k)->ArgName ("meter")->Arg (analyserOnly)->Arg (both)->Iterations (3)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
