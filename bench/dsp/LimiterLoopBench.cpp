// Speed of the limiter's per-sample loop: the loop alone, the full engine path
// through the runtime, and a copy-only baseline, in one run on one machine.
// Counters: per_frame (time per stereo sample frame), realtime (seconds of audio
// per second of CPU, shown as "/s") and allocs (heap allocations inside the timed
// loop; must be 0).

#include "dsp/rnbomatic.h"
#include "rnbo/CoreObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

namespace
{
std::atomic<long> allocations{0};
}

void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace
{
constexpr double rates[] = {44100, 48000, 96000};
constexpr int blockSizes[] = {32, 512, 4096};

/** Typical settings: type 3, saturation 0.7, lookahead 3 ms, with headroom low
    enough that hot noise keeps the limiter working on every sample. */
struct Fixture
{
    Fixture (double sampleRate, int blockSize)
        : rate (sampleRate)
        , block (blockSize)
    {
        core.adoptPatch (new RNBO::rnbomatic());
        core.prepareToProcess (rate, (RNBO::Index) block);
        core.setParameterValue (core.findParameterIndex ("type"), 3);
        core.setParameterValue (core.findParameterIndex ("saturation"), 0.7);
        core.setParameterValue (core.findParameterIndex ("lookahead"), 3);
        core.setParameterValue (core.findParameterIndex ("headroom"), -12);

        std::mt19937 rng (1);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        for (auto* channel : {&in0, &in1})
        {
            channel->resize (1 << 16);
            for (auto& x : *channel)
                x = noise (rng);
        }
        for (auto& o : out)
            o.assign ((size_t) block, 0.0);

        // Two seconds in: parameters delivered, smoothed controls settled.
        for (long done = 0; done < (long) (rate * 2); done += block)
            runEngine();
    }

    RNBO::rnbomatic& patch() { return *static_cast<RNBO::rnbomatic*> (core.getPatcher()); }

    const double* input (int channel) const { return (channel == 0 ? in0 : in1).data() + position; }

    void advance()
    {
        position += (size_t) block;
        if (position + (size_t) block > in0.size())
            position = 0;
    }

    void runEngine()
    {
        const double* ins[] = {input (0), input (1)};
        double* outs[] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
        core.process (ins, 2, outs, 4, (RNBO::Index) block);
        advance();
    }

    double rate;
    int block;
    RNBO::CoreObject core;
    std::vector<double> in0, in1, out[4];
    size_t position = 0;
};

void setCounters (benchmark::State& state, double rate, long allocationsInLoop)
{
    const double frames = double (state.iterations()) * double (state.range (1));
    state.counters["per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
    state.counters["allocs"] = double (allocationsInLoop);
}

/** One timed block. Kept out of line so that an instruction count can be
    limited to the timed blocks (bench/instruction-counts). */
__attribute__ ((noinline)) void timedBlock (Fixture& f, RNBO::Index n)
{
    f.patch().limiterSampleLoop (f.input (0), f.input (1), f.out[0].data(), f.out[1].data(),
                                 f.out[2].data(), f.out[3].data(), n);
}

void limiterLoop (benchmark::State& state)
{
    Fixture f ((double) state.range (0), (int) state.range (1));
    const auto n = (RNBO::Index) f.block;

    const long before = allocations.load();
    for (auto _ : state)
    {
        timedBlock (f, n);
        benchmark::DoNotOptimize (f.out[0].data());
        benchmark::ClobberMemory();
        f.advance();
    }
    setCounters (state, f.rate, allocations.load() - before);
}

void enginePath (benchmark::State& state)
{
    Fixture f ((double) state.range (0), (int) state.range (1));

    const long before = allocations.load();
    for (auto _ : state)
    {
        f.runEngine();
        benchmark::ClobberMemory();
    }
    setCounters (state, f.rate, allocations.load() - before);
}

/** The floor: what moving the samples through the same buffers costs. */
void copyBaseline (benchmark::State& state)
{
    Fixture f ((double) state.range (0), (int) state.range (1));
    const auto n = (size_t) f.block;

    const long before = allocations.load();
    for (auto _ : state)
    {
        std::memcpy (f.out[0].data(), f.input (0), n * sizeof (double));
        std::memcpy (f.out[1].data(), f.input (1), n * sizeof (double));
        std::fill (f.out[2].data(), f.out[2].data() + n, 0.0);
        std::fill (f.out[3].data(), f.out[3].data() + n, 0.0);
        benchmark::ClobberMemory();
        f.advance();
    }
    setCounters (state, f.rate, allocations.load() - before);
}

void rateAndBlockArgs (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"rate", "block"});
    for (double rate : rates)
        for (int block : blockSizes)
            b->Args ({(long) rate, block});
}
} // namespace

BENCHMARK (limiterLoop)->Apply (rateAndBlockArgs);
BENCHMARK (enginePath)->Apply (rateAndBlockArgs);
BENCHMARK (copyBaseline)->Apply (rateAndBlockArgs);

BENCHMARK_MAIN();
