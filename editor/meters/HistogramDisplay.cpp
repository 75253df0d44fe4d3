#include "HistogramDisplay.h"

#include "editor/ColourPalette.h"
#include "editor/meters/MeterLevel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    constexpr float displayRangeDb = 36.0f;

    /** Stores one value; false when the curve drawn through the ring stays the
        same, which happens only when every entry already holds that value.
        Values are compared exactly: points beyond the edges still set the
        slope of the visible segments. */
    bool push (std::vector<float>& history, std::atomic<int>& writeIndex, size_t& run, float value)
    {
        const auto index = writeIndex.load (std::memory_order_relaxed);
        const auto newest = history[index > 0 ? (size_t) index - 1 : history.size() - 1];
        const auto unchanged = value == newest && run >= history.size();

        run = value == newest ? std::min (run + 1, history.size()) : 1;
        history[(size_t) index] = value;
        const auto next = index + 1 < (int) history.size() ? index + 1 : 0;
        writeIndex.exchange (next);
        return ! unchanged;
    }
} // namespace

HistogramDisplay::HistogramDisplay (const juce::String& displayName)
    : juce::Component (displayName)
    , levelHistory (defaultHistorySize, levelRestDb)
    , reductionHistory (historySize, reductionRestDb)
{
    setOpaque (true);
}

HistogramDisplay::~HistogramDisplay() = default;

void HistogramDisplay::pushValues (float levelDb, float reductionDb)
{
    // Sanitised here so no NaN reaches the path geometry.
    const auto levelMoved = push (levelHistory, levelWriteIndex, levelRun, MeterLevel::sanitise (levelDb));
    const auto reductionMoved = push (reductionHistory, reductionWriteIndex, reductionRun,
                                      std::isfinite (reductionDb) ? reductionDb : 0.0f);
    const auto cleared = std::exchange (levelCleared, false);

    if (levelMoved || reductionMoved || cleared)
        repaint();
}

void HistogramDisplay::mouseDown (const juce::MouseEvent&)
{
    // The reduction keeps its history: a click restarts only the level view.
    std::fill (levelHistory.begin(), levelHistory.end(), levelRestDb);
    levelRun = levelHistory.size();
    levelCleared = true;
}

juce::Path HistogramDisplay::buildCurve (const std::vector<float>& history, int oldestIndex, bool hangsFromTop) const
{
    const auto h = curveHeight;
    const auto edge = hangsFromTop ? 0.0f : h;
    const auto size = history.size();

    juce::Path p;
    p.startNewSubPath (0.0f, edge);

    for (size_t i = 0; i < historySize; ++i)
    {
        const auto v = history[((size_t) oldestIndex + i) % size];
        p.lineTo ((float) i, h - h * (v + displayRangeDb) / displayRangeDb);
    }

    p.lineTo ((float) historySize, edge);

    // The 2 % stretch pushes the closing edge and the newest few points past
    // the right edge, and the one-pixel shift hides the opening edge at the left.
    const auto sx = (float) ((double) ((float) getWidth() / (float) historySize) * 1.02);
    p.applyTransform (juce::AffineTransform::scale (sx, 1.0f).translated (-1.0f, 0.0f));
    return p;
}

void HistogramDisplay::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
    g.setFont (15.0f);

    const auto levelCurve = buildCurve (levelHistory, levelWriteIndex.load (std::memory_order_relaxed), false);
    const auto reductionCurve = buildCurve (reductionHistory, reductionWriteIndex.load (std::memory_order_relaxed), true);

    g.setColour (Palette::meterGreenColour);
    g.strokePath (levelCurve, juce::PathStrokeType (levelStrokeWidth));
    g.setColour (Palette::meterGreenColour.withAlpha (levelFillAlpha));
    g.fillPath (levelCurve);

    g.setColour (Palette::accentColour.withAlpha (reductionFillAlpha));
    g.fillPath (reductionCurve);
    g.setColour (Palette::accentColour);
    g.strokePath (reductionCurve, juce::PathStrokeType (reductionStrokeWidth));

    const auto width = getWidth();

    for (int i = 1; i <= 5; ++i)
    {
        // Line i lies exactly at -6 * i dB on the curves' scale.
        const auto y = curveHeight / 6.0f * (float) i;
        const auto labelY = (int) (y - 11.0f);
        const auto label = juce::String (-6 * i);

        g.setColour (juce::Colours::white.withAlpha (0.4f));
        g.drawLine (25.0f, y, (float) (width - 25), y, 1.0f);
        g.setColour (juce::Colours::white);
        g.drawText (label, 0, labelY, 20, 20, juce::Justification::centredLeft, true);
        g.drawText (label, width - 20, labelY, 20, 20, juce::Justification::centredRight, true);
    }
}

void HistogramDisplay::resized()
{
    curveHeight = (float) getHeight();
    reductionFillAlpha = 0.2f;
    levelFillAlpha = 0.2f;
    levelStrokeWidth = 2.0f;
    reductionStrokeWidth = 2.0f;
}
