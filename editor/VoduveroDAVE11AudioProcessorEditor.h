#pragma once

#include "MainWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VoduveroDAVE11AudioProcessor;

/** The plug-in's editor: one main window, laid out at 820 x 512 and scaled to
    the size the host gives, which is kept in the processor core for the next
    opening. Message thread only.
*/
class VoduveroDAVE11AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VoduveroDAVE11AudioProcessorEditor (VoduveroDAVE11AudioProcessor& processor);
    ~VoduveroDAVE11AudioProcessorEditor() override;

    /** Draws nothing: the main window covers the editor. */
    void paint (juce::Graphics&) override {}
    void resized() override;

    static constexpr int logicalWidth = MainWindow::logicalWidth;
    static constexpr int logicalHeight = MainWindow::logicalHeight;

    /** The scales the host may choose: a quarter to twice the logical size. */
    static constexpr float minimumScale = 0.25f;
    static constexpr float maximumScale = 2.0f;

    /** The size an editor opens at for a stored scale: the width that scale
        was taken from (rounded, not truncated, so a reopened editor never
        comes back a pixel narrower) and the smallest height at which that
        width / height, in single precision, is not above 820 : 512 (512 for
        820, 768 for 1230, 599 for 959).
        A scale outside the limits opens at the nearest limit; NaN at 1. */
    static juce::Rectangle<int> getOpeningBounds (float uiScale);

    MainWindow& getMainWindow() noexcept { return mainWindow; }

private:
    MainWindow mainWindow;
    VoduveroDAVE11AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoduveroDAVE11AudioProcessorEditor)
};
