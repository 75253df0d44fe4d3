#include "Meter.h"

#include "MeterLevel.h"
#include "editor/ColourPalette.h"

namespace
{
    // Far enough outside the scale that the clipped drawing is unchanged, near
    // enough that the pixel arithmetic below never overflows an int.
    float drawable (float levelDb) noexcept
    {
        return juce::jlimit (-200.0f, 200.0f, levelDb);
    }
} // namespace

Meter::Meter() = default;

Meter::~Meter() = default;

void Meter::setValue (float levelDb)
{
    value = MeterLevel::sanitise (levelDb);
    peak.setValue (value);
    repaint();
}

void Meter::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = (float) getHeight();
    const auto level = drawable (value);
    const auto e = (level - bottomDb) / rangeDb;
    const auto p = (drawable (peak.getValue()) - bottomDb) / rangeDb;
    const auto t = drawable (MeterLevel::sanitise ((float) threshold.getValue()));

    g.fillAll (Palette::backgroundColour);

    g.setColour (Palette::textColour.withAlpha ((juce::uint8) 0x1a));
    g.fillRect (getLocalBounds());

    const auto barY = (int) ((1.0f - e) * h);
    g.setColour (Palette::meterGreenColour);
    g.fillRect (0, barY, w, juce::jmax (0, (int) (h * e)));

    if (level > t)
    {
        g.setColour (Palette::accentColour.withAlpha ((juce::uint8) 0xe6));
        g.fillRect (0, barY, w, juce::jmax (0, (int) (h * (level - t) / rangeDb)));
    }

    const auto peakY = (1.0f - p) * h;
    g.setColour (Palette::accentColour);
    g.drawLine (0.0f, peakY, (float) w, peakY, 2.0f);
}
