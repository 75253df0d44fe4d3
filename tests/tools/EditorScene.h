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

    /** Plays the audio through processor (message thread, with the editor on
        screen), then switches "BypassSwitch" on if asked. */
    void play (juce::AudioProcessor& processor) const;
};
