/*
 * Builds a gallery of gain circles, a gain-reduction history and loudness readouts, all fed fixed
 * data in the constructor. A loudness analyser is run over six seconds of generated tone and
 * shared, with a fixed true-peak value, by every loudness row, so all rows show the same figures
 * and differ only in width and on/off. resized and paint both read the row spec table by index, so
 * its order places and captions the rows together.
 */
#include "GainLoudnessGallery.h"

#include "editor/ColourPalette.h"

#include <cmath>

namespace
{
    // Paired by index with circleCaptions; -36 is captioned as the circle's floor.
    const float circleValues[] = { -6.3f, 0.0f, 4.2f, -36.0f };
    const char* circleCaptions[] = { "-6.3 dB reduction", "0 dB", "+4.2 dB make-up", "-36 dB (floor)" };

    struct LoudnessRow
    {
        const char* caption;
        bool enabled;
        int width;
    };

    // Two 760-px rows compare on and off; the third shows the readout narrowed to 400 px.
    const LoudnessRow loudnessRowSpecs[] = {
        { "loudness on, 760 px", true, 760 },
        { "loudness off, 760 px", false, 760 },
        { "loudness on, 400 px", true, 400 },
    };

    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.setColour (Palette::textColour);
        g.setFont (13.0f);
        g.drawFittedText (text, area, juce::Justification::centredTop, 2);
    }

    // Six seconds of a 1 kHz tone stepping between -14 and -24 dBFS, so every
    // figure has a value of its own.
    void measureSomeProgramme (LoudnessAnalyser& analyser)
    {
        constexpr double rate = 48000.0;
        constexpr int blockSize = 480;
        analyser.prepare (rate, blockSize, 2);
        std::vector<float> left (blockSize), right (blockSize);
        const float* channels[] = { left.data(), right.data() };

        for (int64_t n = 0; n < (int64_t) (6.0 * rate);)
        {
            // n / rate counts whole seconds, so even seconds use 0.2 (about -14 dBFS) and odd ones
            // 0.063 (about -24 dBFS); 480 divides 48000 exactly, so no block straddles a step.
            const auto amplitude = (n / (int64_t) rate) % 2 == 0 ? 0.2f : 0.063f;

            for (int i = 0; i < blockSize; ++i, ++n)
                left[(size_t) i] = right[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * 1000.0 * (double) n / rate);

            // 6 x 48000 / 480 gives 600 blocks in all.
            analyser.process (channels, 2, blockSize);
        }
    }
} // namespace

GainLoudnessGallery::GainLoudnessGallery()
{
    measureSomeProgramme (analyser);
    truePeak.peak = 0.89f; // about -1.0 dB

    for (auto value : circleValues)
    {
        auto* circle = circles.add (std::make_unique<CircularMeter>());
        circle->setValue (value);
        addAndMakeVisible (circle);
    }

    // Four seconds of a limiter at work: a moving input level, limiting above
    // -8 dB, and a short silence that drops the level curve out of view.
    for (int i = 0; i < (int) HistogramDisplay::defaultHistorySize; ++i)
    {
        const auto t = (float) i;
        // Entries 150 to 161 are silent: a level of -999 drops the curve far out of view, with no
        // reduction.
        const auto silent = i >= 150 && i < 162;
        const auto level = silent ? -999.0f : -14.0f + 9.0f * std::sin (t * 0.07f) + 4.0f * std::sin (t * 0.53f);
        // Reduction is what brings the level down to -8 and is never positive: a level of -5 gives
        // -3, a level of -12 gives 0.
        const auto reduction = silent ? 0.0f : juce::jmin (0.0f, -8.0f - level);
        history.pushValues (level, reduction);
    }

    addAndMakeVisible (history);

    for (const auto& spec : loudnessRowSpecs)
    {
        auto* row = loudnessRows.add (std::make_unique<LoudnessWidget> (analyser, truePeak));
        row->enabled = spec.enabled;
        addAndMakeVisible (row);

        auto* button = loudnessButtons.add (std::make_unique<juce::TextButton> (spec.enabled ? "Loudness On" : "Loudness Off"));
        button->setClickingTogglesState (true);
        button->setToggleState (spec.enabled, juce::dontSendNotification);
        addAndMakeVisible (button);
    }
}

GainLoudnessGallery::~GainLoudnessGallery() = default;

void GainLoudnessGallery::resized()
{
    for (int i = 0; i < circles.size(); ++i)
        circles[i]->setBounds (20 + (i % 2) * 180, 10 + (i / 2) * 170, 150, 150);

    history.setBounds (560, 35, 230, 210);

    for (int i = 0; i < loudnessRows.size(); ++i)
    {
        const juce::Rectangle<int> area (30, 370 + i * 48, loudnessRowSpecs[i].width, 30);
        loudnessRows[i]->setBounds (area);
        // The button takes the row's left 100 px, overlapping it as the main panel does.
        loudnessButtons[i]->setBounds (area.withWidth (100));
    }
}

void GainLoudnessGallery::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);

    for (int i = 0; i < circles.size(); ++i)
        caption (g, circleCaptions[i], circles[i]->getBounds().translated (0, 150).withHeight (20));

    caption (g, "history: limiting above -8 dB, a short silence", { 540, 250, 270, 20 });

    for (int i = 0; i < loudnessRows.size(); ++i)
    {
        const auto area = loudnessRows[i]->getBounds();
        g.setColour (Palette::secondaryTextColour);
        // A 1-px frame just outside each row marks its bounds; the caption sits 17 px above it.
        g.drawRect (area.expanded (1), 1);
        caption (g, loudnessRowSpecs[i].caption, area.translated (0, -17).withHeight (15).withWidth (200));
    }
}
