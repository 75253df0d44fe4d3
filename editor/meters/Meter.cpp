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

    constexpr float peakLineThickness = 2.0f;
} // namespace

Meter::Meter()
{
    setOpaque (true);
}

Meter::~Meter() = default;

void Meter::setValue (float levelDb)
{
    value = MeterLevel::sanitise (levelDb);
    peak.setValue (value);

    if (drawn.update (getShape()))
        repaint();
}

Meter::Shape Meter::getShape() const
{
    const auto h = (float) getHeight();
    const auto level = drawable (value);
    const auto e = (level - bottomDb) / rangeDb;
    const auto p = (drawable (peak.getValue()) - bottomDb) / rangeDb;
    const auto t = drawable (MeterLevel::sanitise ((float) threshold.getValue()));

    Shape s;
    s.barHeight = juce::jmax (0, (int) (h * e));
    s.overshootHeight = level > t ? juce::jmax (0, (int) (h * (level - t) / rangeDb)) : 0;

    // With nothing drawn from it, the top row of the bar is no change.
    if (s.barHeight > 0 || s.overshootHeight > 0)
        s.barY = (int) ((1.0f - e) * h);

    // The line is out of sight once its centre lies half its thickness beyond
    // an edge: a peak that keeps falling below the scale changes nothing on screen.
    const auto halfLine = peakLineThickness * 0.5f;
    s.peakY = juce::jlimit (-halfLine, h + halfLine, (1.0f - p) * h);
    return s;
}

void Meter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto s = getShape();

    g.fillAll (Palette::backgroundColour);

    g.setColour (Palette::textColour.withAlpha ((juce::uint8) 0x1a));
    g.fillRect (bounds);

    // Only what lies inside is drawn, not left to the clip: under a fractional
    // scale the clip takes in the whole of each edge pixel, where an empty
    // rectangle becomes a full row and a line just outside still tints it.
    const auto bar = juce::Rectangle<int> (0, s.barY, bounds.getWidth(), s.barHeight).getIntersection (bounds);

    if (! bar.isEmpty())
    {
        g.setColour (Palette::meterGreenColour);
        g.fillRect (bar);
    }

    const auto overshoot = juce::Rectangle<int> (0, s.barY, bounds.getWidth(), s.overshootHeight).getIntersection (bounds);

    if (! overshoot.isEmpty())
    {
        g.setColour (Palette::accentColour.withAlpha ((juce::uint8) 0xe6));
        g.fillRect (overshoot);
    }

    const auto halfLine = peakLineThickness * 0.5f;

    if (s.peakY + halfLine > 0.0f && s.peakY - halfLine < (float) bounds.getHeight())
    {
        g.setColour (Palette::accentColour);
        g.drawLine (0.0f, s.peakY, (float) bounds.getWidth(), s.peakY, peakLineThickness);
    }
}
