// What one 16 ms meter tick costs to draw: the regions the tick marks dirty
// (the four level meters, the gain circle, the history and the loudness row)
// against a repaint of the whole window, at 1x and 2x. Milliseconds per tick
// are the "ms" column; the areas painted are reported as counters.

#include "bench/BenchmarkHome.h"
#include "editor/VoduveroDAVE11AudioProcessorEditor.h"
#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
    struct Scene
    {
        Scene()
        {
            processor = std::make_unique<VoduveroDAVE11AudioProcessor>();
            processor->prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            for (int i = 0; i < 512; ++i)
            {
                buffer.setSample (0, i, (float) std::sin (i * 0.1));
                buffer.setSample (1, i, (float) std::sin (i * 0.1));
            }
            // The meters move only once a block has been processed.
            processor->processBlock (buffer, midi);

            editor.reset (dynamic_cast<VoduveroDAVE11AudioProcessorEditor*> (processor->createEditorIfNeeded()));
        }

        ~Scene()
        {
            editor.reset();
            processor.reset();
        }

        /** One tick of fresh meter values, as the audio thread would publish them. */
        void tick (int n)
        {
            auto& core = *processor->getCore();
            const auto swing = (float) std::sin ((double) n * 0.37);
            core.inputPeakL = 0.8f + 0.3f * swing;
            core.inputPeakR = 0.7f - 0.2f * swing;
            core.outputPeakL = 0.6f + 0.1f * swing;
            core.outputPeakR = 0.5f;
            core.levelDb = -3.0f + 2.0f * swing;
            core.gainDb = -6.0f + 4.0f * swing;
            editor->getMainWindow().timerCallback();
        }

        /** The window-coordinate areas that a tick repaints. */
        juce::RectangleList<int> tickRegions()
        {
            auto& window = editor->getMainWindow();
            auto& panel = window.getMainPanel();
            juce::RectangleList<int> regions;

            for (auto* c : { (juce::Component*) &panel.getHeadroomMeter().leftMeter,
                             (juce::Component*) &panel.getHeadroomMeter().rightMeter,
                             (juce::Component*) &panel.getCeilingMeter().leftMeter,
                             (juce::Component*) &panel.getCeilingMeter().rightMeter,
                             (juce::Component*) &panel.getCircularMeter(), (juce::Component*) &panel.getHistogram(),
                             (juce::Component*) &panel.getLoudnessWidget() })
                regions.add (window.getLocalArea (c, c->getLocalBounds()));

            return regions;
        }

        std::unique_ptr<VoduveroDAVE11AudioProcessor> processor;
        std::unique_ptr<VoduveroDAVE11AudioProcessorEditor> editor;
    };

    // Made on first use and gone before JUCE shuts down.
    std::unique_ptr<Scene> theScene;

    Scene& scene()
    {
        if (theScene == nullptr)
            theScene = std::make_unique<Scene>();
        return *theScene;
    }

    /** Paints the window into an image of the scaled size, only inside regions,
        as a window's peer does when it redraws what was marked dirty. */
    void paintWindow (juce::Image& image, float scale, const juce::RectangleList<int>& regions)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (regions);
        scene().editor->getMainWindow().paintEntireComponent (g, false);
    }

    void run (benchmark::State& state, bool wholeWindow)
    {
        const auto scale = (float) state.range (0);
        auto& s = scene();
        juce::Image image (juce::Image::ARGB, juce::roundToInt (820.0f * scale), juce::roundToInt (512.0f * scale), true);

        const auto regions = wholeWindow ? juce::RectangleList<int> (juce::Rectangle<int> (0, 0, 820, 512)) : s.tickRegions();
        int n = 0;

        for (auto _ : state)
        {
            s.tick (n++);
            paintWindow (image, scale, regions);
            benchmark::DoNotOptimize (image.getPixelAt (1, 1));
        }

        juce::int64 area = 0;
        for (const auto& r : regions)
            area += (juce::int64) r.getWidth() * r.getHeight();
        state.counters["logical_px"] = (double) area;
        state.counters["share_of_window"] = (double) area / (820.0 * 512.0);
    }

    void TickDirtyRegions (benchmark::State& state) { run (state, false); }
    void FullWindow (benchmark::State& state) { run (state, true); }
} // namespace

BENCHMARK (TickDirtyRegions)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (FullWindow)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    useBenchmarkHome();

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    theScene.reset();
    return 0;
}
