/*
 * Formats the analyser's three loudness figures and the detector's true peak into four labelled
 * texts and paints them in equal columns. It repaints on refresh only when a text has changed. A
 * click resets the analyser and lowers the stored peak.
 */
#include "LoudnessWidget.h"

#include "dsp/LoudnessAnalyser.h"
#include "dsp/TruePeakDetector.h"

#include <cmath>

namespace
{
    // The lowest dB shown for the true peak, which is also what zero, negative or non-finite peaks
    // read as.
    constexpr float truePeakFloorDb = -100.0f;

    // A NaN or infinite figure would paint as "nan" or "inf": it reads as the
    // figure's own floor instead.
    juce::String loudnessText (float loudness)
    {
        return juce::String (std::isfinite (loudness) ? loudness : LoudnessAnalyser::floorLoudness, 1) + " LU";
    }

    juce::String rangeText (float range)
    {
        return juce::String (std::isfinite (range) ? range : 0.0f, 1) + " LU";
    }

    juce::String truePeakText (float peak)
    {
        // The peak is linear: 0.5 gives 20 * log10 0.5 = -6.0 dB, while the -300 stored by a click
        // is not positive, so it reads as -100.0 dB.
        const auto db = peak > 0.0f && std::isfinite (peak) ? juce::jmax (20.0f * std::log10 (peak), truePeakFloorDb)
                                                            : truePeakFloorDb;
        return juce::String (db, 1) + " dB";
    }
} // namespace

LoudnessWidget::LoudnessWidget (LoudnessAnalyser& analyserToRead, TruePeakDetector& truePeakToRead)
    : analyser (&analyserToRead)
    , truePeak (&truePeakToRead)
{
}

LoudnessWidget::~LoudnessWidget() = default;

juce::StringArray LoudnessWidget::getTexts() const
{
    // While the widget is disabled, each value becomes "--" and the labels stay.
    const juce::String off ("--");

    return { "SHORT TERM: " + (enabled ? loudnessText (analyser->getShortTermLoudness()) : off),
             "INTEGRATED: " + (enabled ? loudnessText (analyser->getIntegratedLoudness()) : off),
             "RANGE: " + (enabled ? rangeText (analyser->getLoudnessRange()) : off),
             "TRUE PEAK: " + (enabled ? truePeakText (truePeak->peak.load (std::memory_order_relaxed)) : off) };
}

void LoudnessWidget::refresh()
{
    if (drawn.update (getTexts()))
        repaint();
}

juce::Rectangle<int> LoudnessWidget::getTextArea (int index) const
{
    // The width left after the first column's offset and the right margin is split in four: at 530
    // pixels, (530 - 150) / 4 = 95 per column.
    const auto column = (float) (getWidth() - firstColumnX - rightMargin) * 0.25f;
    return { (int) ((float) firstColumnX + column * (float) index), 0, juce::jmax (0, (int) column), 30 };
}

juce::Font LoudnessWidget::getTextFont()
{
    return juce::Font (16.0f, juce::Font::plain);
}

void LoudnessWidget::paint (juce::Graphics& g)
{
    g.setFont (getTextFont());
    g.setColour (enabled ? juce::Colour (0xffffffff) : juce::Colour (0x80ffffff));

    const auto texts = getTexts();

    for (int i = 0; i < texts.size(); ++i)
        g.drawText (texts[i], getTextArea (i), juce::Justification::centredLeft, true);
}

void LoudnessWidget::mouseDown (const juce::MouseEvent&)
{
    analyser->reset();
    truePeak->peak.store (-300.0f);
}
