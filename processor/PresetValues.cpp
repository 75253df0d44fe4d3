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

void sortPresetPaths (juce::Array<juce::File>& files)
{
    struct PathOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            const auto& pathA = a.getFullPathName();
            const auto& pathB = b.getFullPathName();
            const auto ignoringCase = pathA.compareIgnoreCase (pathB);
            return ignoringCase != 0 ? ignoringCase : pathA.compare (pathB);
        }
    };

    PathOrder order;
    files.sort (order, true);
}
