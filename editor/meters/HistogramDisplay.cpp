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

    // Under a fractional scale the clip takes in the whole of each edge pixel,
    // so whatever is drawn just outside the display tints its edge rows. The
    // curves run outside on purpose (closing edges, silence, the rest of the
    // reduction above the top): what lies out of sight is cut off here rather
    // than left to the clip.

    /** The filled shape cut to the rows between the top and bottom edges: each
        segment clamped, with a point added where it crosses an edge. A curve
        wholly outside leaves no area. */
    juce::Path cutToHeight (const juce::Path& curve, float height)
    {
        const auto clampY = [height] (float y) { return juce::jlimit (0.0f, height, y); };
        juce::Path cut;
        juce::Point<float> from;

        for (juce::Path::Iterator i (curve); i.next();)
        {
            const juce::Point<float> to { i.x1, i.y1 };

            if (i.elementType == juce::Path::Iterator::startNewSubPath)
            {
                cut.startNewSubPath (to.x, clampY (to.y));
            }
            else if (i.elementType == juce::Path::Iterator::lineTo)
            {
                float crossings[2];
                int count = 0;

                for (auto edge : { 0.0f, height })
                    if ((from.y - edge) * (to.y - edge) < 0.0f)
                        crossings[count++] = (edge - from.y) / (to.y - from.y);

                if (count == 2 && crossings[0] > crossings[1])
                    std::swap (crossings[0], crossings[1]);

                for (int c = 0; c < count; ++c)
                {
                    const auto at = from + (to - from) * crossings[c];
                    cut.lineTo (at.x, clampY (at.y));
                }

                cut.lineTo (to.x, clampY (to.y));
            }

            from = to;
        }

        return cut;
    }

    /** The segments of the outline whose stroke reaches into the area, in runs;
        a segment further than half the stroke outside would only tint edge pixels. */
    juce::Path segmentsInSight (const juce::Path& curve, juce::Rectangle<float> area, float strokeWidth)
    {
        const auto reach = area.expanded (strokeWidth * 0.5f);
        juce::Path inSight;
        juce::Point<float> from;
        auto runOpen = false;

        for (juce::Path::Iterator i (curve); i.next();)
        {
            const juce::Point<float> to { i.x1, i.y1 };

            if (i.elementType == juce::Path::Iterator::lineTo)
            {
                const auto box = juce::Rectangle<float> (from, to);
                const auto seen = box.getX() < reach.getRight() && box.getRight() > reach.getX()
                                  && box.getY() < reach.getBottom() && box.getBottom() > reach.getY();

                if (seen && ! runOpen)
                    inSight.startNewSubPath (from);

                if (seen)
                    inSight.lineTo (to);

                runOpen = seen;
            }
            else
            {
                runOpen = false;
            }

            from = to;
        }

        return inSight;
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

    const auto area = getLocalBounds().toFloat();

    g.setColour (Palette::meterGreenColour);
    g.strokePath (segmentsInSight (levelCurve, area, levelStrokeWidth), juce::PathStrokeType (levelStrokeWidth));
    g.setColour (Palette::meterGreenColour.withAlpha (levelFillAlpha));
    g.fillPath (cutToHeight (levelCurve, curveHeight));

    g.setColour (Palette::accentColour.withAlpha (reductionFillAlpha));
    g.fillPath (cutToHeight (reductionCurve, curveHeight));
    g.setColour (Palette::accentColour);
    g.strokePath (segmentsInSight (reductionCurve, area, reductionStrokeWidth), juce::PathStrokeType (reductionStrokeWidth));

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
