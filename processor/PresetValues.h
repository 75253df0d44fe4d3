#pragma once

#include <juce_core/juce_core.h>

// Preset values shared by every instance in the process: the preset manager,
// the state blob and the preset bar all read them.

/** "Brenmoor Audio"/"Tolvane" in the user's documents folder. Worked out on
    first use and then kept for the life of the process, so every instance and
    both plug-in formats agree on one folder even if the environment changes. */
const juce::File& presetRootFolder();

/** "brn", without the dot; listings use "*." + this. */
extern const juce::String presetFileExtension;

/** The preset format version this build writes and the newest it accepts. */
extern const juce::String presetVersionString;

/** Root property that carries a preset's version. */
extern const juce::String PRESET_VERSION_ID;

/** Attribute under which the state blob stores the current preset file. */
extern const juce::String presetLastPathProperty;

/** Sorts files into the order every preset listing shows: by path ignoring
    case, with the exact path breaking ties, since "A.brn" and "a.brn" are two
    files on a case-sensitive file system and must keep a fixed order. */
void sortPresetPaths (juce::Array<juce::File>& files);
