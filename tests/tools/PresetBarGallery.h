#pragma once

#include "editor/presets/PresetComponentSimple.h"
#include "support/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The preset bar where the main window puts it (236, 5, 348 x 50), showing a
    user preset two folders down, with its preset menu open and the mouse over
    the folder rows, so that both sub-menus and the current preset's mark show.
    The presets are written to a temporary folder, never the user's own. */
class PresetBarGallery : public juce::Component, private juce::Timer
{
public:
    PresetBarGallery();
    ~PresetBarGallery() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void timerCallback() override;

    juce::File folder;
    testing_support::BareProcessor processor;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<PresetComponentSimple> presetBar;
    bool menuShown = false;
    int hoverStep = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetBarGallery)
};
