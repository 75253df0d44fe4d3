#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What the editor view shows beyond its scene: a preset loaded, and the About
    box or one of the menus open the way a user opens them. */
struct EditorOverlay
{
    /** A preset file under the preset root, e.g. "Factory/Mastering/Loud.brn";
        the plug-in writes it from its current state and loads it. Empty: none. */
    juce::String presetPath;
    /** "about", "menu" (the main menu) or "presets" (the preset menu); empty: nothing. */
    juce::String open;
    /** Ceiling set to -3 dB and then Link clicked, so both level widgets show
        and drive Ceiling. */
    bool link = false;

    bool isValid() const { return open.isEmpty() || open == "about" || open == "menu" || open == "presets"; }

    /** Before the scene plays. */
    void loadPreset (juce::AudioProcessorEditor& editor) const;

    /** Before the scene plays, after the preset. */
    void linkLevels (juce::AudioProcessorEditor& editor) const;

    /** After the scene: opens what was asked for. */
    void openPopup (juce::AudioProcessorEditor& editor) const;

    /** A menu is a window of its own over the editor: the capture then reads
        the screen where the editor is rather than the editor's window alone. */
    bool capturesScreen() const { return open == "menu" || open == "presets"; }

    /** The X root window, for a capture of the screen. */
    static unsigned long screenWindow();
};
