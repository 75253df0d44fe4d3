#include "CircularMeter.h"

#include "editor/ColourPalette.h"

#include <cmath>

CircularMeter::CircularMeter() = default;
CircularMeter::~CircularMeter() = default;

void CircularMeter::setValue (float gainDb)
{
    // A broken block upstream must not paint "nan dB" or a NaN-sized ring.
    value = std::isfinite (gainDb) ? juce::jlimit (rangeFloor, -rangeFloor, gainDb) : 0.0f;

    if (drawn.update (value))
        repaint();
}

juce::String CircularMeter::getText() const
{
    return juce::String (value, 1) + " dB";
}

void CircularMeter::paint (juce::Graphics& g)
{
    const auto w = juce::jmax (0, getWidth() - 8);
    const auto h = juce::jmax (0, getHeight() - 8);

    // 0.5 at 0 dB, 1 at the floor (no ring left), 0 at +36 dB (the whole area).
    const auto k = (value / rangeFloor + 1.0f) * 0.5f;

    g.setColour (Palette::textColour);
    g.drawEllipse ((float) (w / 4 + 4), (float) (h / 4 + 4), (float) (w / 2), (float) (h / 2), 1.0f);
    g.drawText (getText(), w / 2 - 21, h / 2 - 6, 50, 20, juce::Justification::centred, true);

    const auto ringWidth = (float) w - (float) w * k;
    const auto ringHeight = (float) h - (float) h * k;

    if (ringWidth > 0.0f && ringHeight > 0.0f)
    {
        // Offset by half the shrinkage so the ring stays centred on the 0 dB ring.
        g.setColour (Palette::accentColourCopy);
        g.drawEllipse ((float) w * k * 0.5f + 4.0f, (float) h * k * 0.5f + 4.0f, ringWidth, ringHeight, 2.0f);
    }
}

void CircularMeter::resized() {}
