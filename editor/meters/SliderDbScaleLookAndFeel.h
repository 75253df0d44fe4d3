#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a level widget's threshold slider as a thumb only, with no track.

    At rest the thumb is a small bar in the gap between the two meters; while
    the slider is held it spans both meters and casts a shadow. Its top edge
    sits at the slider position, it is not centred on it. Colours are read
    when painting. Message thread only.
*/
class SliderDbScaleLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr float thumbHeight = 8.0f;
    static constexpr float cornerSize = 4.0f;

    SliderDbScaleLookAndFeel();
    ~SliderDbScaleLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;

    /** The thumb for a slider of the given width, at rest or held. */
    static void drawThumb (juce::Graphics&, int width, float sliderPos, bool held);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderDbScaleLookAndFeel)
};
