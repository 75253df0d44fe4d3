#pragma once

#include "DrawnState.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LoudnessAnalyser;
class TruePeakDetector;

/** The one-line loudness readout: short-term, integrated, range and true peak,
    in four equal columns to the right of the loudness button that lies over
    its left 100 pixels. A click restarts all four measurements.

    It reads only what the analyser and the detector publish for the display,
    through their thread-safe getters, so painting never touches the audio
    thread's working stores. The analyser and detector are not owned and must
    outlive the widget (the processor outlives its editor). It draws only its
    texts, over its parent's background, so it is not opaque. Message thread
    only.
*/
class LoudnessWidget : public juce::Component
{
public:
    LoudnessWidget (LoudnessAnalyser& analyserToRead, TruePeakDetector& truePeakToRead);
    ~LoudnessWidget() override;

    /** Values are shown while set, "--" in half-transparent white while clear.
        Not Component::setEnabled: the widget stays clickable either way. The
        owner repaints after changing it. */
    bool enabled = true;

    //==============================================================================
    /** The four texts as painted now, left to right, e.g. "SHORT TERM: -23.0 LU". */
    juce::StringArray getTexts() const;

    /** Repaints when one of the four texts differs from the last ones drawn;
        the main panel calls it at every meter tick. */
    void refresh();

    /** Where text 0 to 3 is drawn at the current width. */
    juce::Rectangle<int> getTextArea (int index) const;

    /** The font of the four texts. */
    static juce::Font getTextFont();

    /** Where the first column starts: clear of the loudness button over the left 100 pixels. */
    static constexpr int firstColumnX = 130;
    /** Kept free at the right edge. */
    static constexpr int rightMargin = 20;

    //==============================================================================
    void paint (juce::Graphics&) override;
    /** Any click asks the analyser for a reset (carried out by the audio thread)
        and stores -300 into the detector's peak. */
    void mouseDown (const juce::MouseEvent&) override;

private:
    LoudnessAnalyser* analyser;
    TruePeakDetector* truePeak;
    DrawnState<juce::StringArray> drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoudnessWidget)
};
