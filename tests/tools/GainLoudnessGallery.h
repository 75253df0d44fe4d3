#pragma once

#include "dsp/LoudnessAnalyser.h"
#include "dsp/TruePeakDetector.h"
#include "editor/meters/CircularMeter.h"
#include "editor/meters/HistogramContainer.h"
#include "editor/meters/LoudnessWidget.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The gain circle at a few values, the gain-reduction history with a drawn
    history, and the loudness readout on and off (with the loudness button over
    its left edge as the main panel places it), at the editor's 820 x 512. */
class GainLoudnessGallery : public juce::Component
{
public:
    GainLoudnessGallery();
    ~GainLoudnessGallery() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    LoudnessAnalyser analyser;
    TruePeakDetector truePeak;

    juce::OwnedArray<CircularMeter> circles;
    HistogramContainer history;
    juce::OwnedArray<LoudnessWidget> loudnessRows;
    juce::OwnedArray<juce::TextButton> loudnessButtons;

    JUCE_DECLARE_NON_COPYABLE (GainLoudnessGallery)
};
