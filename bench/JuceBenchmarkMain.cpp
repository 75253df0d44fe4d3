// The main of the benchmarks that need JUCE's message thread and nothing more
// than Google Benchmark's own report: HOME of their own first, then the run.

#include "bench/BenchmarkHome.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    useBenchmarkHome();

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
