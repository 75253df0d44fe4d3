// One press of the "next preset" button with a large preset library: what the
// message thread spends walking the preset folders and loading the file
// stepped to. The library is 20 factory folders of 1,000 presets each, made
// once under the benchmarks' HOME and removed at the end of the run.

#include "processor/PresetManager.h"
#include "processor/ProcessorCore.h"
#include "processor/ValueTreeHandler.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{
    constexpr int folders = 20;
    constexpr int presetsPerFolder = 1000;

    juce::File libraryRoot()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-bench").getChildFile ("Tolvane");
    }

    bool makeLibrary (const juce::File& root)
    {
        root.deleteRecursively();
        const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Tolvane PRESET_VERSION_ID=\"1.1\">\n"
                                 "  <PARAM id=\"Release\" value=\"250.0\"/>\n"
                                 "  <PARAM id=\"Drive\" value=\"0.5\"/>\n"
                                 "</Tolvane>\n");

        for (int f = 0; f < folders; ++f)
        {
            const auto folder = root.getChildFile ("Factory " + juce::String (f).paddedLeft ('0', 2));

            if (! folder.createDirectory())
                return false;

            for (int p = 0; p < presetsPerFolder; ++p)
                if (! folder.getChildFile ("Preset " + juce::String (p).paddedLeft ('0', 4) + ".brn").replaceWithText (text))
                    return false;
        }

        return true;
    }

    void StepToNextPreset (benchmark::State& state)
    {
        const auto root = libraryRoot();

        if (! makeLibrary (root))
        {
            state.SkipWithError ("could not write the preset library");
            return;
        }

        VoduveroDAVE11AudioProcessor processor;
        auto& core = *processor.getCore();
        PresetManager presets (core.valueTreeHandler->apvts, &core.valueTreeHandler->undoManager, root);
        presets.showWarning = [] (const juce::String&, const juce::String&) {};

        // Warm the directory cache: the first walk of a cold tree measures the disk.
        presets.loadNextPreset();

        for (auto _ : state)
            if (! presets.loadNextPreset())
                state.SkipWithError ("a step was refused");

        state.counters["presets"] = folders * presetsPerFolder;
        root.getParentDirectory().deleteRecursively();
    }
} // namespace

BENCHMARK (StepToNextPreset)->Unit (benchmark::kMillisecond);
