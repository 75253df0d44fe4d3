#include "EditorScene.h"

#include <cmath>

void EditorScene::play (juce::AudioProcessor& processor) const
{
    constexpr double sampleRate = 48000.0;
    // One meter tick of audio per step, so every tick sees a fresh block.
    constexpr int blockSize = 768;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random noise (7);
    const auto steps = (int) (seconds * sampleRate / blockSize);
    long long n = 0;

    for (int step = 0; step < steps; ++step)
    {
        for (int i = 0; i < blockSize; ++i, ++n)
        {
            const auto t = (double) n / sampleRate;
            // A kick every quarter second over a loud bass line and a noisy top,
            // a few dB over full scale throughout, as a hot master is, so the
            // limiter is always at work.
            const auto beat = std::fmod (t, 0.25);
            const auto kick = 1.0 * std::exp (-beat * 18.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * beat);
            const auto bass = 1.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 82.4 * t);
            const auto swell = 0.6 + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.3 * t);
            const auto top = 0.25 * swell * (noise.nextDouble() * 2.0 - 1.0);
            buffer.setSample (0, i, (float) (kick + bass + top));
            buffer.setSample (1, i, (float) (kick + 0.8 * bass - top));
        }

        processor.processBlock (buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (16);
    }

    for (int step = 0; step < (int) (silenceSeconds * sampleRate / blockSize); ++step)
    {
        // Processed in place: the last block's output must not come back as input.
        buffer.clear();
        processor.processBlock (buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (16);
    }

    if (bypass)
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                if (withId->paramID == "BypassSwitch")
                    withId->setValueNotifyingHost (1.0f);
}
