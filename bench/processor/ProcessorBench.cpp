// Speed of the whole audio road: ProcessorCore's processBlock (patch, copies,
// loudness and true peak on), the engine adapter's float<->double conversion
// alone, and, when Debian's x42-plugins is installed, a peer limiter hosted
// through JUCE's LV2 hosting on the same signal (run only as a yardstick).
// Counter per_frame: time per stereo sample frame. The run ends with the ratio
// ours / peer, for the peer with its true-peak mode on and off, and a table of
// the parts of the block (true-peak detector, loudness analyser, limiter loop,
// float/double conversion) per frame beside the peer. On a shared
// machine run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true: the ratios then use the medians.

#include "bench/BenchmarkHome.h"
#include "dsp/LoudnessAnalyser.h"
#include "dsp/TruePeakDetector.h"
#include "dsp/rnbomatic.h"
#include "processor/ParameterIDs.h"
#include "processor/ProcessorCore.h"
#include "processor/RNBOAudioProcessor.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include "rnbo/CoreObject.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int signalBlocks = 200; // about 2 s, cycled
    const char* const peerUri = "http://gareus.org/oss/lv2/dpl#stereo";

    /** Programme-like stereo: two tones and noise peaking near -6 dBFS, so both
        limiters work on every block once their input is raised by 12 dB. */
    const juce::AudioBuffer<float>& testSignal()
    {
        static const juce::AudioBuffer<float> signal = []
        {
            juce::AudioBuffer<float> buffer (2, blockSize * signalBlocks);
            std::mt19937 random (1);
            std::uniform_real_distribution<float> noise (-0.1f, 0.1f);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.3f * (float) std::sin (0.031 * i * (ch + 1)) + 0.15f * (float) std::sin (0.4 * i) + noise (random));

            return buffer;
        }();

        return signal;
    }

    void setCounters (benchmark::State& state)
    {
        state.counters["per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    /** One timed block. Kept out of line so that an instruction count can be
        limited to the timed blocks (bench/instruction-counts). */
    __attribute__ ((noinline)) void timedBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
    {
        processor.processBlock (block, midi);
    }

    /** Runs blocks of the test signal through any processor, as a host would. */
    void runBlocks (benchmark::State& state, juce::AudioProcessor& processor)
    {
        const auto& signal = testSignal();
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;

        // About 2 s first, untimed: the limiter's smoothed controls take that
        // long to come to rest, and until they do every sample takes the slower
        // path that moves them. A host runs for minutes, not blocks.
        for (int i = 0; i < signalBlocks; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal, ch, i * blockSize, blockSize);

            processor.processBlock (block, midi);
        }

        for (auto _ : state)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal, ch, position * blockSize, blockSize);

            timedBlock (processor, block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            position = (position + 1) % signalBlocks;
        }

        setCounters (state);
    }

    void setPlain (juce::AudioProcessorValueTreeState& state, const char* id, float value)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void ProcessBlock (benchmark::State& state)
    {
        VoduveroDAVE11AudioProcessor processor;
        processor.enableAllBuses();
        processor.prepareToPlay (sampleRate, blockSize);

        // The same job as the peer's: 12 dB into a -1 dB ceiling. Argument 1
        // (the figure that counts) measures loudness and true peak as well; 0
        // shows what they cost.
        auto& parameters = processor.getCore()->valueTreeHandler->apvts;
        setPlain (parameters, ParameterIDs::headroom, -13.0f);
        setPlain (parameters, ParameterIDs::ceiling, -1.0f);
        setPlain (parameters, ParameterIDs::loudnessSwitch, (float) state.range (0));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        runBlocks (state, processor);
    }

    //==============================================================================
    // The parts of the block, each alone on the same signal.

    __attribute__ ((noinline)) void timedBlock (TruePeakDetector& detector, const float* const* channels)
    {
        detector.process (channels, 2, blockSize);
    }

    __attribute__ ((noinline)) void timedBlock (LoudnessAnalyser& analyser, const float* const* channels)
    {
        analyser.process (channels, 2, blockSize);
    }

    __attribute__ ((noinline)) void timedBlock (RNBO::rnbomatic& patch, const double* const* ins, double* const* outs)
    {
        patch.limiterSampleLoop (ins[0], ins[1], outs[0], outs[1], outs[2], outs[3], blockSize);
    }

    template <typename Meter>
    void runMeter (benchmark::State& state, Meter& meter)
    {
        const auto& signal = testSignal();
        int position = 0;

        for (auto _ : state)
        {
            const float* channels[] = { signal.getReadPointer (0, position * blockSize), signal.getReadPointer (1, position * blockSize) };
            timedBlock (meter, channels);
            benchmark::ClobberMemory();
            position = (position + 1) % signalBlocks;
        }

        setCounters (state);
    }

    void PartTruePeakDetector (benchmark::State& state)
    {
        juce::ScopedNoDenormals noDenormals;
        TruePeakDetector detector;
        detector.prepare (sampleRate, blockSize, 2);
        runMeter (state, detector);
    }

    void PartLoudnessAnalyser (benchmark::State& state)
    {
        juce::ScopedNoDenormals noDenormals;
        LoudnessAnalyser analyser;
        analyser.prepare (sampleRate, blockSize, 2);
        runMeter (state, analyser);
    }

    void PartLimiterLoop (benchmark::State& state)
    {
        // The patch alone, with the block's headroom and ceiling and the test
        // signal 12 dB up, as the processor gives it.
        RNBO::CoreObject core;
        core.adoptPatch (new RNBO::rnbomatic());
        core.prepareToProcess (sampleRate, blockSize);
        core.setParameterValue (core.findParameterIndex ("headroom"), -13);
        core.setParameterValue (core.findParameterIndex ("ceiling"), -1);
        auto& patch = *static_cast<RNBO::rnbomatic*> (core.getPatcher());

        const auto& signal = testSignal();
        std::vector<double> in[2], out[4];

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                in[ch].push_back ((double) signal.getSample (ch, i));

        for (auto& o : out)
            o.assign ((size_t) blockSize, 0.0);

        double* outs[] = { out[0].data(), out[1].data(), out[2].data(), out[3].data() };
        const auto insAt = [&in] (int position, const double** ins)
        {
            ins[0] = in[0].data() + position * blockSize;
            ins[1] = in[1].data() + position * blockSize;
        };

        // Untimed first, through the runtime so the parameters arrive and the
        // smoothed controls come to rest, as in the whole block.
        for (int position = 0; position < signalBlocks; ++position)
        {
            const double* ins[2];
            insAt (position, ins);
            core.process (ins, 2, outs, 4, blockSize);
        }

        int position = 0;

        for (auto _ : state)
        {
            const double* ins[2];
            insAt (position, ins);
            timedBlock (patch, ins, outs);
            benchmark::ClobberMemory();
            position = (position + 1) % signalBlocks;
        }

        setCounters (state);
    }

    void Conversion (benchmark::State& state)
    {
        // The adapter's two passes over the five patch channels of one block.
        constexpr int channels = RNBO::RNBOAudioProcessor::maxChannels;
        std::vector<float> floats ((size_t) (channels * blockSize), 0.25f);
        std::vector<double> doubles ((size_t) (channels * blockSize));

        for (auto _ : state)
        {
            for (int ch = 0; ch < channels; ++ch)
                RNBO::RNBOAudioProcessor::convertToDouble (floats.data() + ch * blockSize, doubles.data() + ch * blockSize, blockSize);

            benchmark::DoNotOptimize (doubles.data());

            for (int ch = 0; ch < channels; ++ch)
                RNBO::RNBOAudioProcessor::convertToFloat (doubles.data() + ch * blockSize, floats.data() + ch * blockSize, blockSize);

            benchmark::DoNotOptimize (floats.data());
        }

        setCounters (state);
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
    {
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    }

    void PeerDigitalPeakLimiter (benchmark::State& state)
    {
        juce::LV2PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, peerUri);

        if (types.isEmpty())
        {
            state.SkipWithError ("peer not installed (Debian package x42-plugins)");
            return;
        }

        juce::String error;
        auto peer = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

        if (peer == nullptr)
        {
            state.SkipWithError (("peer did not load: " + error).toRawUTF8());
            return;
        }

        // Input gain +12 dB (range -10..30), threshold -1 dB (range -10..0).
        auto* gain = findParameter (*peer, "Input Gain");
        auto* threshold = findParameter (*peer, "Threshold");
        auto* truePeak = findParameter (*peer, "True Peak");

        if (gain == nullptr || threshold == nullptr || truePeak == nullptr)
        {
            state.SkipWithError ("peer parameters not found");
            return;
        }

        // JUCE's LV2 host builds a new plug-in instance in prepareToPlay and
        // restores only its saved state, so controls set before it are lost:
        // they are set afterwards.
        peer->prepareToPlay (sampleRate, blockSize);
        gain->setValueNotifyingHost (22.0f / 40.0f);
        threshold->setValueNotifyingHost (9.0f / 10.0f);

        // With its true-peak mode on, the peer also holds the peaks between
        // samples under the threshold, so its output's sample peaks come out
        // lower: a run whose switch did not take effect would measure the wrong mode.
        const auto outputPeakWith = [&peer] (float truePeakValue, juce::AudioProcessorParameter& parameter)
        {
            parameter.setValueNotifyingHost (truePeakValue);
            const auto& signal = testSignal();
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            float peak = 0.0f;

            for (int i = 0; i < 40; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, signal, ch, i * blockSize, blockSize);

                peer->processBlock (block, midi);

                if (i >= 20)
                    peak = std::max (peak, block.getMagnitude (0, blockSize));
            }

            return peak;
        };

        const float plainPeak = outputPeakWith (0.0f, *truePeak);
        const bool wantTruePeak = state.range (0) != 0;

        if (wantTruePeak && outputPeakWith (1.0f, *truePeak) == plainPeak)
        {
            state.SkipWithError ("peer's true-peak switch did not take effect");
            return;
        }

        runBlocks (state, *peer);
    }

    /** The console output, plus each benchmark's time per iteration for the ratio. */
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        RatioReporter() : ConsoleReporter (OO_Tabular) {}

        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
                if (! run.error_occurred && run.iterations > 0)
                    timePerIteration[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }

        std::map<std::string, double> timePerIteration;
    };
} // namespace

BENCHMARK (ProcessBlock)->Arg (1)->Arg (0);
BENCHMARK (PartTruePeakDetector);
BENCHMARK (PartLoudnessAnalyser);
BENCHMARK (PartLimiterLoop);
BENCHMARK (Conversion);
BENCHMARK (PeerDigitalPeakLimiter)->ArgName ("truePeak")->Arg (1)->Arg (0);

int main (int argc, char** argv)
{
    useBenchmarkHome();

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    const auto& times = reporter.timePerIteration;

    // With repetitions the reporter also sees the aggregates; the median is the
    // figure to compare on a shared machine.
    const auto timeOf = [&times] (const std::string& name) -> double
    {
        for (const auto* suffix : { "_median", "" })
            if (const auto found = times.find (name + suffix); found != times.end())
                return found->second;

        return 0.0;
    };

    // Per stereo frame, as the per_frame counters show.
    const auto perFrame = [&timeOf] (const std::string& name) { return timeOf (name) / blockSize; };
    const double peer = perFrame ("PeerDigitalPeakLimiter/truePeak:1");

    std::cout << "\nns per stereo frame (48 kHz, 512-sample blocks" << (times.count ("ProcessBlock/1_median") != 0 ? ", medians" : "")
              << "), and as a share of the peer in true-peak mode:\n";

    for (const auto* name : { "ProcessBlock/1", "ProcessBlock/0", "PartTruePeakDetector", "PartLoudnessAnalyser", "PartLimiterLoop",
                              "Conversion", "PeerDigitalPeakLimiter/truePeak:1", "PeerDigitalPeakLimiter/truePeak:0" })
    {
        const double ns = perFrame (name);

        if (ns <= 0.0)
            std::cout << "  " << name << ": not measured\n";
        else
            std::cout << "  " << name << ": " << ns << (peer > 0.0 ? " (" + std::to_string (ns / peer) + " x peer)" : std::string()) << "\n";
    }

    const double ours = timeOf ("ProcessBlock/1");

    for (const auto* peerName : { "PeerDigitalPeakLimiter/truePeak:1", "PeerDigitalPeakLimiter/truePeak:0" })
    {
        const double peerTime = timeOf (peerName);

        if (ours > 0.0 && peerTime > 0.0)
            std::cout << "ratio ours / " << peerName << " (processBlock, 48 kHz, 512-sample blocks): " << ours / peerTime << "\n";
        else
            std::cout << "ratio ours / " << peerName << ": not measured\n";
    }

    return 0;
}
