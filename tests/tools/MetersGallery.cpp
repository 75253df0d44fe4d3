#include "MetersGallery.h"

#include "editor/ColourPalette.h"
#include "editor/controls/NumberBox.h"

#include <cmath>

namespace
{
    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.setColour (Palette::textColour);
        g.setFont (13.0f);
        g.drawFittedText (text, area, juce::Justification::centred, 1);
    }

    // Levels that swell and fall like a phrase of music with a faster flutter
    // on top, the channels apart by phase; the phrase peaks at the last push.
    constexpr int pushes = 200;

    float levelDb (int tick, float centreDb, float phase)
    {
        const auto t = (float) (tick - pushes) * 0.016f;
        return centreDb + 4.0f * std::cos (1.7f * t + phase) + 1.5f * std::sin (13.0f * t + 2.0f * phase);
    }

    class HeldThumb : public juce::Component
    {
    public:
        explicit HeldThumb (juce::Slider& s)
            : slider (s)
        {
            setInterceptsMouseClicks (false, false);
        }

        void paint (juce::Graphics& g) override
        {
            SliderDbScaleLookAndFeel::drawThumb (g, getWidth(), (float) slider.getPositionOfValue (slider.getValue()), true);
        }

    private:
        juce::Slider& slider;
    };
} // namespace

MetersGallery::MetersGallery()
{
    for (auto* widget : { &headroom, &ceiling, &held })
        addAndMakeVisible (widget);

    headroom.slider.setValue (-6.0);
    ceiling.slider.setValue (-0.5);
    held.slider.setValue (-12.0);

    // The held widget's own slider would draw its resting thumb under the held one.
    held.slider.setAlpha (0.0f);
    heldThumb = std::make_unique<HeldThumb> (held.slider);
    addAndMakeVisible (*heldThumb);

    addAndMakeVisible (levelMeter);

    // 3.2 s of the main panel's 16 ms ticks, pushed at once so that every
    // screenshot shows the same levels; the holders' own timers still run, so
    // peak lines have begun to fall and held numbers show the latest level
    // when the window is captured.
    for (int i = 1; i <= pushes; ++i)
        push (i);

    setSize (560, 300);
}

MetersGallery::~MetersGallery() = default;

void MetersGallery::push (int tick)
{
    // Input crossing the -6 dB headroom, so the accent part shows.
    headroom.leftMeter.pushValue (levelDb (tick, -6.0f, 0.0f));
    headroom.rightMeter.pushValue (levelDb (tick, -7.0f, 0.3f));
    // Limited output: never above the ceiling.
    ceiling.leftMeter.pushValue (juce::jmin (-0.5f, levelDb (tick, -3.5f, 0.0f)));
    ceiling.rightMeter.pushValue (juce::jmin (-0.5f, levelDb (tick, -4.0f, 0.3f)));
    held.leftMeter.pushValue (levelDb (tick, -20.0f, 0.4f));
    held.rightMeter.pushValue (levelDb (tick, -22.0f, 0.7f));
    const auto gain = [] (float db) { return std::pow (10.0f, db / 20.0f); };
    levelMeter.setLevels (gain (levelDb (tick, -5.0f, 0.0f)), gain (levelDb (tick, -10.0f, 0.3f)));
}

void MetersGallery::resized()
{
    headroom.setBounds (50, 40, 100, 240);
    ceiling.setBounds (180, 40, 100, 240);
    held.setBounds (330, 40, 100, 240);
    heldThumb->setBounds (held.getBounds().withTrimmedTop (held.slider.getY()).withHeight (held.slider.getHeight()));
    levelMeter.setBounds (470, 40, 60, 240);
}

void MetersGallery::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
    caption (g, "Headroom", { 50, 20, 100, 20 });
    caption (g, "Ceiling", { 180, 20, 100, 20 });
    caption (g, "thumb held", { 330, 20, 100, 20 });
    caption (g, "segments", { 470, 20, 60, 20 });
}
