#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

/** The last 256 meter ticks as two scrolling curves on a grid of dB lines
    (-6 to -30): the input peak level standing on the bottom edge and the gain
    reduction hanging from the top edge. The height spans 0 dB (top) to -36 dB
    (bottom); values outside lie beyond the edges, and what lies out of sight
    is not drawn, where a fractional scale would show it in the edge pixels.

    Both histories are fixed-size rings, oldest entry drawn at the left. A click
    clears the level history only. Colours are read from the palette when it
    paints. It fills its bounds, so it is opaque. Message thread only.
*/
class HistogramDisplay : public juce::Component
{
public:
    static constexpr size_t defaultHistorySize = 256;
    /** What a cleared level history holds: the bottom edge. */
    static constexpr float levelRestDb = -36.0f;
    /** What a fresh reduction history holds: just above the top edge, out of sight. */
    static constexpr float reductionRestDb = 1.0f;

    explicit HistogramDisplay (const juce::String& displayName);
    ~HistogramDisplay() override;

    /** Appends one tick: the input peak level and the gain reduction, in dB
        (reduction is 0 or negative). A NaN or infinite level counts as -100 dB,
        a NaN or infinite reduction as 0 dB. Repaints unless the curves stay
        as they were: a ring that holds one value throughout draws the same
        flat curve after another push of that value (long silence). A click's
        clearing shows at the next push. */
    void pushValues (float levelDb, float reductionDb);

    //==============================================================================
    // The rings as stored; the write index names the oldest entry.
    const std::vector<float>& getLevelHistory() const noexcept { return levelHistory; }
    const std::vector<float>& getReductionHistory() const noexcept { return reductionHistory; }
    int getLevelWriteIndex() const noexcept { return levelWriteIndex.load (std::memory_order_relaxed); }
    int getReductionWriteIndex() const noexcept { return reductionWriteIndex.load (std::memory_order_relaxed); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** One curve through the ring, oldest point first, closed along the top
        edge (hanging) or the bottom edge (standing), stretched to the width. */
    juce::Path buildCurve (const std::vector<float>& history, int oldestIndex, bool hangsFromTop) const;

    float curveHeight = 100.0f;
    size_t historySize = defaultHistorySize;
    std::vector<float> levelHistory;
    std::atomic<int> levelWriteIndex { 0 };
    std::vector<float> reductionHistory;
    std::atomic<int> reductionWriteIndex { 0 };
    // How many of the newest entries equal the newest one, up to the ring's
    // size; both rings start filled with one value.
    size_t levelRun = defaultHistorySize;
    size_t reductionRun = defaultHistorySize;
    bool levelCleared = false;
    float reductionFillAlpha = 0.0f;
    float levelFillAlpha = 0.0f;
    float levelStrokeWidth = 0.0f;
    float reductionStrokeWidth = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistogramDisplay)
};
