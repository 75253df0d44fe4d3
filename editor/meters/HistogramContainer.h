#pragma once

#include "HistogramDisplay.h"

/** Holds the gain-reduction history display named "HISTOGRAM" and keeps it
    filling its bounds. Message thread only. */
class HistogramContainer : public juce::Component
{
public:
    HistogramContainer();
    ~HistogramContainer() override;

    /** Forwards one meter tick to the display, which repaints what changed. */
    void pushValues (float levelDb, float reductionDb);

    HistogramDisplay& getDisplay() noexcept { return display; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    HistogramDisplay display { "HISTOGRAM" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistogramContainer)
};
