#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The editor as a user sees it after some loud programme: the processor is
    fed a few seconds of hot, music-like stereo audio while the editor's meter
    timer runs, so the level widgets, the gain circle, the history and the
    loudness row show real values. */
struct EditorScene
{
    float scale = 1.0f;
    bool bypass = false;
    double seconds = 3.0;
    /** Silence played after the audio, in real time: the meters' peaks and
        holds run on the clock, so this is how long they have had to decay. */
    double silenceSeconds = 0.0;
    /** False: the window is captured as the meters' own repaints left it,
        without repainting it whole first. */
    bool repaintBeforeCapture = true;

    /** Plays the audio and then the silence through processor (message thread,
        with the editor on screen), then switches "BypassSwitch" on if asked. */
    void play (juce::AudioProcessor& processor) const;
};
