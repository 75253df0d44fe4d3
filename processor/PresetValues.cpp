#include "PresetValues.h"

const juce::File& presetRootFolder()
{
    // A function-local static rather than a global: the documents folder comes
    // from the environment and JUCE's file helpers, which must not run during
    // static initialisation of the module.
    static const juce::File folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                         .getChildFile ("Brenmoor Audio")
                                         .getChildFile ("Tolvane");
    return folder;
}

const juce::String presetFileExtension { "brn" };
const juce::String presetVersionString { "1.1" };
const juce::String PRESET_VERSION_ID { "PRESET_VERSION_ID" };
const juce::String presetLastPathProperty { "presetLastPathProperty" };
