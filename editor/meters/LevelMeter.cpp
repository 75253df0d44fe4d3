/*
 * Takes linear levels from setLevels and copies them to the shown levels on each timer tick that
 * moves them far enough. It paints each channel as a column of segments lit from the bottom on a
 * square-root scale.
 */
#include "LevelMeter.h"

#include "editor/ColourPalette.h"

#include <cmath>

namespace
{
    float sanitiseLinear (float level) noexcept
    {
        return std::isfinite (level) ? juce::jmax (0.0f, level) : 0.0f;
    }

    // Movements smaller than this are not worth a new level.
    constexpr float minimumChange = 0.005f;
    // Segments count from the bottom, so indices 10 and 11 are the red ones.
    constexpr int firstRedSegment = 10;
} // namespace

LevelMeter::LevelMeter()
{
    startTimer (timerPeriodMs);
}

LevelMeter::~LevelMeter() = default;

void LevelMeter::setLevels (float left, float right)
{
    levels = { sanitiseLinear (left), sanitiseLinear (right) };
}

int LevelMeter::getLitSegments (int channel) const
{
    const auto shown = shownLevels[(size_t) juce::jlimit (0, 1, channel)];
    // The square root lifts quiet levels: 0.25 gives sqrt 0.25 = 0.5, times 12, so 6 segments are
    // lit.
    return juce::jlimit (0, segments, juce::roundToInt (std::sqrt (shown) * (float) segments));
}

void LevelMeter::tick (bool showing)
{
    if (! showing)
    {
        shownLevels = {};
        return;
    }

    // A change of 0.005 or less leaves that channel's shown level as it was, but the meter still
    // repaints.
    for (size_t c = 0; c < levels.size(); ++c)
        if (std::abs (levels[c] - shownLevels[c]) > minimumChange)
            shownLevels[c] = levels[c];

    repaint();
}

void LevelMeter::paint (juce::Graphics& g)
{
    const auto onColour = Palette::meterGreenColour;
    const auto span = (float) juce::jmax (0, getHeight() - 20) / (float) segments;
    const auto segmentHeight = span - 1.0f;
    const auto pitch = span + 1.0f / (float) segments;
    const float columnX[] = { (float) (getWidth() / 2 - 12), (float) (getWidth() / 2 + 2) };

    for (int c = 0; c < 2; ++c)
    {
        const auto lit = getLitSegments (c);

        for (int i = 0; i < segments; ++i)
        {
            if (i >= lit)
                g.setColour (onColour.withAlpha ((juce::uint8) 0x33));
            else
                g.setColour (i >= firstRedSegment ? juce::Colour (0xffff0000) : onColour);

            // Row 0 is the bottom segment: i = 0 lands at y = 10 + 11 * pitch.
            g.fillRect (columnX[c], 10.0f + (float) (segments - 1 - i) * pitch, 10.0f, segmentHeight);
        }
    }
}
