/*
 * Builds the stereo level widget from a vertical slider ranged -36 to 0 dB, two channel meters and
 * a number box. The slider's value object carries the threshold; the four bars and the number box
 * refer to it, so a drag, a typed number or a double-click reaches all of them at once. The number
 * box lives on the heap and is always created here, so resized may use it.
 */
#include "MacroMeterWidget.h"

#include "editor/ColourPalette.h"
#include "editor/controls/NumberBox.h"

namespace
{
    constexpr double minimumDb = -36.0;
    constexpr double maximumDb = 0.0;
    constexpr int gap = 20;
    constexpr int boxWidth = 60;
    constexpr int boxHeight = 15;
} // namespace

MacroMeterWidget::MacroMeterWidget (const juce::String& name, float doubleClickValue)
{
    setOpaque (true);
    setName (name);
    slider.setLookAndFeel (&dbScaleLookAndFeel);

    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (minimumDb, maximumDb);
    slider.setSliderSnapsToMousePosition (false);
    slider.setDoubleClickReturnValue (true, doubleClickValue);

    addAndMakeVisible (slider);
    addAndMakeVisible (leftMeter);
    addAndMakeVisible (rightMeter);

    // Only the two bars of each meter take the threshold; the text meters show levels and ignore
    // it.
    for (auto* meter : { &leftMeter.mainMeter, &leftMeter.instantMeter, &rightMeter.mainMeter, &rightMeter.instantMeter })
        meter->threshold.referTo (slider.getValueObject());

    numberBox = std::make_unique<NumberBox>();
    numberBox->setName (name + "_number_box");
    numberBox->setRange (minimumDb, maximumDb);
    numberBox->setDoubleClickReturnValue (true, doubleClickValue);
    numberBox->getValueObject().referTo (slider.getValueObject());
    addAndMakeVisible (*numberBox);
}

MacroMeterWidget::~MacroMeterWidget()
{
    // The slider is cleared of the look-and-feel while both still exist.
    slider.setLookAndFeel (nullptr);
}

void MacroMeterWidget::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
}

void MacroMeterWidget::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Each meter gets half of what the gap leaves: a 100-pixel widget gives two 40-pixel meters,
    // at x 0 and x 60.
    const auto half = (w - gap) / 2;

    // The bottom 25 rows stay free for the 15-pixel number box.
    leftMeter.setBounds (0, 0, half, h - 25);
    rightMeter.setBounds (leftMeter.getRight() + gap, 0, half, h - 25);
    numberBox->setBounds ((int) ((float) w * 0.5f - (float) boxWidth / 2.0f), h - boxHeight, boxWidth, boxHeight);

    // Over both meters and in front of them, so a drag anywhere on the meters
    // moves the threshold.
    slider.setBounds (0, leftMeter.getY() + 6, w, leftMeter.getHeight() + leftMeter.getY() + 1);
    slider.toFront (false);
}
