// What one 16 ms meter tick costs: the timer callback plus painting what it
// marked dirty, as a window's peer would redraw it, at 1x and 2x. The audio
// between two ticks (one 16 ms block of silence or of a steady tone) is
// processed outside the timed part. A repaint of the whole window is the
// reference. Milliseconds per tick are the "ms" column; the area repainted per
// tick is reported as counters.

#include "editor/VoduveroDAVE11AudioProcessorEditor.h"
#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"
#include "tests/editor/RepaintRecorder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int tickMs = 16;
    constexpr int blockSize = 768; // one tick of audio at 48 kHz
    // Long enough for the history to scroll through once and the held
    // numbers and peaks to settle, so the timed ticks show the steady state.
    constexpr int settlingTicks = 600;

    enum class Signal
    {
        silence,
        steadyTone, // 997 Hz at -6 dBFS on both channels
        wholeWindow // the steady tone, repainting the whole window at every tick
    };

    class Scene
    {
    public:
        explicit Scene (Signal signalToUse)
            : signal (signalToUse)
        {
            processor = std::make_unique<VoduveroDAVE11AudioProcessor>();
            processor->prepareToPlay (sampleRate, blockSize);
            editor.reset (dynamic_cast<VoduveroDAVE11AudioProcessorEditor*> (processor->createEditorIfNeeded()));

            auto& window = editor->getMainWindow();
            // Nothing runs the message loop here: ticks come from the benchmark
            // only, and the holders' 30 ms timers run on the ticks' simulated time.
            recorder = &editor_testing::RepaintRecorder::attachTo (window);

            const auto clock = [this] { return nowMs; };
            auto& panel = window.getMainPanel();

            for (auto* widget : { &panel.getHeadroomMeter(), &panel.getCeilingMeter() })
            {
                for (auto* channel : { &widget->leftMeter, &widget->rightMeter })
                {
                    for (auto* meter : { &channel->mainMeter, &channel->instantMeter })
                    {
                        meter->peak.setClock (clock);
                        holders.push_back (&meter->peak);
                    }

                    channel->textMeter.holder.setClock (clock);
                    holders.push_back (&channel->textMeter.holder);
                }
            }

            for (int i = 0; i < settlingTicks; ++i)
                tick();
        }

        ~Scene()
        {
            editor.reset();
            processor.reset();
        }

        /** One tick of the editor's timer after 16 ms of audio; returns the time
            taken by the timer callback and the painting it causes. */
        double tick()
        {
            processAudio();
            advanceHolders();
            recorder->clear();

            const auto start = std::chrono::steady_clock::now();
            editor->getMainWindow().timerCallback();

            if (signal == Signal::wholeWindow)
                editor->getMainWindow().repaint();

            if (! recorder->getArea().isEmpty())
                paintWindow();

            const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize (image.getPixelAt (1, 1));
            return elapsed;
        }

        juce::int64 repaintedArea() const
        {
            juce::int64 area = 0;
            for (const auto& r : recorder->getArea())
                area += (juce::int64) r.getWidth() * r.getHeight();
            return area;
        }

        void setScale (float newScale)
        {
            scale = newScale;
            image = juce::Image (juce::Image::ARGB, juce::roundToInt (820.0f * scale), juce::roundToInt (512.0f * scale), true);
        }

    private:
        void processAudio()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (int i = 0; i < blockSize; ++i, ++sampleIndex)
            {
                const auto x = signal == Signal::silence
                                   ? 0.0f
                                   : (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 997.0 * (double) sampleIndex / sampleRate));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }

            processor->processBlock (buffer, midi);
        }

        void advanceHolders()
        {
            nowMs += tickMs;

            while (nextHolderTickMs <= nowMs)
            {
                for (auto* holder : holders)
                    holder->timerCallback();
                nextHolderTickMs += 30;
            }
        }

        /** Paints the window into an image of the scaled size, only inside the
            areas the tick marked dirty, as a window's peer does. */
        void paintWindow()
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (recorder->getArea());
            editor->getMainWindow().paintEntireComponent (g, false);
        }

        const Signal signal;
        std::unique_ptr<VoduveroDAVE11AudioProcessor> processor;
        std::unique_ptr<VoduveroDAVE11AudioProcessorEditor> editor;
        editor_testing::RepaintRecorder* recorder = nullptr;
        std::vector<juce::Timer*> holders;
        juce::int64 nowMs = 1000;
        juce::int64 nextHolderTickMs = 1030;
        juce::int64 sampleIndex = 0;
        float scale = 1.0f;
        juce::Image image { juce::Image::ARGB, 820, 512, true };
    };

    void run (benchmark::State& state, Signal signal)
    {
        Scene scene (signal);
        scene.setScale ((float) state.range (0));

        juce::int64 area = 0;
        juce::int64 ticks = 0;

        for (auto _ : state)
        {
            state.SetIterationTime (scene.tick());
            area += scene.repaintedArea();
            ++ticks;
        }

        const auto perTick = ticks > 0 ? (double) area / (double) ticks : 0.0;
        state.counters["logical_px"] = perTick;
        state.counters["share_of_window"] = perTick / (820.0 * 512.0);
    }

    void TickInSilence (benchmark::State& state) { run (state, Signal::silence); }
    void TickInSteadyTone (benchmark::State& state) { run (state, Signal::steadyTone); }
    void WholeWindow (benchmark::State& state) { run (state, Signal::wholeWindow); }
} // namespace

BENCHMARK (TickInSilence)->Arg (1)->Arg (2)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (TickInSteadyTone)->Arg (1)->Arg (2)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (WholeWindow)->Arg (1)->Arg (2)->UseManualTime()->Unit (benchmark::kMillisecond);
