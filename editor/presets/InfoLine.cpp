/*
 * Paints a single line of text centred on a rounded pill, and repaints only when setText gets a
 * different string.
 */
#include "InfoLine.h"

#include "editor/ColourPalette.h"

InfoLine::InfoLine() = default;
InfoLine::~InfoLine() = default;

void InfoLine::setText (const juce::String& newText)
{
    if (text != newText)
    {
        text = newText;
        repaint();
    }
}

void InfoLine::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // A corner radius of half the height rounds both ends fully, so the shape is a pill at any
    // width.
    const auto corner = height * 0.5f;

    juce::Path pill;
    pill.addRoundedRectangle (0.0f, 0.0f, width, height, corner, corner, true, true, true, true);
    g.setColour (Palette::panelColour);
    g.fillPath (pill);

    g.setColour (juce::Colours::white);
    g.setFont (20.0f);
    // 15 pixels stay free at each side; jmax keeps a bar narrower than 30 pixels from giving a
    // negative width.
    g.drawFittedText (text, 15, 0, juce::jmax (0, getWidth() - 30), juce::jmax (0, getHeight()), juce::Justification::centred, 1);
}

// Nothing to lay out: the text is placed at paint time.
void InfoLine::resized() {}
