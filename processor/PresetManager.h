#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "PresetTreeWalker.h"
#include "PresetValues.h"

#include <functional>
#include <memory>
#include <mutex>

/** Reads and writes preset files for one plug-in instance and replaces its
    parameter state with them. Every member is used on the message thread only,
    except those marked "any thread": hosts save and restore the state blob,
    which carries the current preset and uiBypassed, on threads of their own.

    Preset files are outside input: a load reads a bounded amount of text and
    applies only the known parameters with finite values; everything else in
    the file is ignored. */
class PresetManager
{
public:
    /** rootFolder is the module-wide preset root in the plug-in; tests hand in
        a folder of their own. The root and its "User" folder are created when
        missing; if that fails, the operations fail with their messages. */
    PresetManager (juce::AudioProcessorValueTreeState& state,
                   juce::UndoManager* undoManager,
                   const juce::File& rootFolder = presetRootFolder());
    ~PresetManager();

    //==============================================================================
    /** The preset tree under the root, as the preset menu shows it and as
        previous/next step through it (see PresetTreeWalker). Any thread. */
    PresetTreeWalker::Folder listPresetTree() const;

    /** Step through every preset file of the tree (sorted by path, hidden
        files and folders skipped) and load the one stepped to. */
    bool loadPreviousPreset();
    bool loadNextPreset();

    /** Writes the live state over an existing preset file. No message on failure. */
    bool savePreset (juce::File file);

    /** Stamps the version on the live state and writes it to a file inside the
        "User" folder; any other file is refused with the "could not create" box. */
    bool saveNewPreset (juce::File file);

    /** Checks a preset file and replaces the live state with its parameters,
        keeping the current Headroom and Ceiling. True when the state was replaced. */
    bool loadPreset (juce::File file);

    /** Restores every parameter to its default. Always true. */
    bool initializePreset();

    /** Makes the folder the current folder and lists it: its parent (unless it is
        the root), then its sub-folders, then its preset files, each sorted. */
    void scanPresets (juce::File folder);

    /** Makes the file the current preset when it is one of the preset files
        under the root; otherwise nothing changes. Any thread: called elsewhere,
        the current folder follows on the message thread shortly after. */
    void setLastPresetPath (juce::File file);

    juce::AudioProcessorValueTreeState& getValueTreeState() { return valueTreeState; }
    juce::File getUserFolder() const { return userFolder; }
    juce::File getCurrentFolder() const { return currentFolder; }
    /** Any thread. */
    juce::File getCurrentPresetPath() const;
    juce::File getRootFolder() const { return rootFolder; }
    const juce::Array<juce::File>& getFolderListing() const { return folderListing; }

    /** "1.1" gives 1001: the dot-separated pieces, each read like atoi (but
        saturated to the int range), weighted by powers of 1000 from the right. */
    static float versionStringToNumber (const juce::String& versionText);

    /** The longest preset file name, in bytes of UTF-8, that saving can write:
        the temporary file written beside it first has a name longer by
        temporaryNameExtraBytes, and both must fit the 255 bytes that file
        systems allow for a name. */
    static constexpr int temporaryNameExtraBytes = 14;
    static constexpr int maxFileNameBytes = 255 - temporaryNameExtraBytes;

    //==============================================================================
    /** Called after a preset or the defaults have replaced the live state. */
    std::function<void()> onPresetLoaded;

    /** Kept for the state blob; nothing in this class reads it. Used directly
        only while no host state call can run (tests, set-up); the state blob
        goes through getUiBypassed and setUiBypassed. */
    juce::StringArray uiBypassed { "Headroom", "Ceiling" };

    /** uiBypassed, copied or replaced under the manager's lock: any thread. */
    juce::StringArray getUiBypassed() const;
    void setUiBypassed (const juce::StringArray& items);

    /** Shows a warning to the user. The default opens JUCE's asynchronous alert
        window; tests replace it to see the texts without a display. */
    std::function<void (const juce::String& title, const juce::String& message)> showWarning;

private:
    bool stepToPreset (int step);
    void takeAsCurrentIfListed (const juce::File& file);
    bool writeLiveState (const juce::File& file);
    juce::ValueTree makeStateToApply (const juce::XmlElement& preset) const;
    void replaceLiveState (const juce::ValueTree& newState);
    void setCurrentPresetFile (const juce::File& file);
    /** Message thread: makes the current preset's folder the current folder. */
    void followCurrentPresetFolder();

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::ValueTree defaultState;
    juce::Array<juce::File> folderListing;
    juce::File currentFolder;
    juce::File currentPresetFile;
    juce::File rootFolder;
    juce::File userFolder;
    int currentIndex = -1;

    // Guards currentPresetFile, uiBypassed and folderFollowPending, which the
    // host's state calls reach from any thread. Held only for a copy; the
    // audio thread never takes it.
    mutable std::mutex sharedLock;
    bool folderFollowPending = false;

    // Lets a folder hand-over posted to the message thread find out whether
    // this manager still exists when it runs there.
    std::shared_ptr<PresetManager*> self = std::make_shared<PresetManager*> (this);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
