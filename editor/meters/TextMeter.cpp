/*
 * Shows a channel's level as text with two decimals, preferring the holder's maximum while it
 * holds. setValue feeds both the current level and the holder, then repaints only when the text
 * differs from what was last drawn.
 */
#include "TextMeter.h"

#include "MeterLevel.h"
#include "editor/ColourPalette.h"

TextMeter::TextMeter()
    : current (MeterLevel::silenceDb)
{
    setOpaque (true);
}

TextMeter::~TextMeter() = default;

void TextMeter::setValue (float levelDb)
{
    current = MeterLevel::sanitise (levelDb);
    holder.setValue (current);

    if (drawn.update (getText()))
        repaint();
}

juce::String TextMeter::getText() const
{
    return juce::String (holder.isHolding() ? holder.getValue() : current, 2);
}

void TextMeter::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
    g.setFont (12.0f);
    g.setColour (juce::Colours::white);
    g.drawFittedText (getText(), getLocalBounds(), juce::Justification::horizontallyCentred, 1);
}
