#include "SliderDbScaleLookAndFeel.h"

#include "editor/ColourPalette.h"

SliderDbScaleLookAndFeel::SliderDbScaleLookAndFeel() = default;

SliderDbScaleLookAndFeel::~SliderDbScaleLookAndFeel() = default;

void SliderDbScaleLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                                 float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    drawThumb (g, width, sliderPos, slider.isMouseButtonDown());
}

void SliderDbScaleLookAndFeel::drawThumb (juce::Graphics& g, int width, float sliderPos, bool held)
{
    // At rest the thumb fits the 20-pixel gap between the meters of a
    // 100-pixel widget (x 41 to 59); held, it reaches across both meters.
    const auto thumb = held ? juce::Rectangle<float> (1.0f, sliderPos, (float) juce::jmax (0, width - 2), thumbHeight)
                            : juce::Rectangle<float> (41.0f, sliderPos, (float) juce::jmax (0, width - 82), thumbHeight);

    g.setColour (Palette::accentColour);
    g.fillRoundedRectangle (thumb, cornerSize);
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (thumb, cornerSize, 1.0f);

    // The shadow goes on last, so it also shades the thumb's lower half.
    if (held)
    {
        const juce::DropShadow shadow (juce::Colours::black.withAlpha (0.7f), 10, { 0, 3 });
        shadow.drawForRectangle (g, { 5, juce::roundToInt (sliderPos + 4.0f), juce::jmax (0, width - 10), (int) thumbHeight });
    }
}
