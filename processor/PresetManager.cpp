#include "PresetManager.h"

#include "ParameterIDs.h"
#include "PresetTreeWalker.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    std::filesystem::path fileSystemPath (const juce::File& file)
    {
        return std::filesystem::u8path (file.getFullPathName().toStdString());
    }

    juce::String randomHex()
    {
        return juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
    }

    /** Writes the bytes to a new temporary file beside the target and renames
        it over the target only once every byte has arrived, so a failed write
        leaves the target's old bytes and no temporary file. The temporary name
        is "." + the target's name + "." + 8 hex digits + ".tmp": hidden, never
        taken for a preset, and PresetManager::temporaryNameExtraBytes longer. */
    bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& content)
    {
        const auto prefix = juce::File::addTrailingSeparator (target.getParentDirectory().getFullPathName()) + "." + target.getFileName() + ".";
        juce::File temporary;

        // A name nothing else is using: FileOutputStream appends to an existing file.
        for (int attempt = 0; attempt < 8 && temporary == juce::File(); ++attempt)
            if (const juce::File candidate (prefix + randomHex() + ".tmp"); ! candidate.exists())
                temporary = candidate;

        if (temporary == juce::File())
            return false;

        bool complete = false;

        {
            juce::FileOutputStream out (temporary);
            complete = out.openedOk() && out.write (content.getData(), content.getSize());
            out.flush();
            complete = complete && out.getStatus().wasOk();
        }

        // A write cut short (a file-size limit, a full disk) can still leave the
        // stream's status good: what counts is the size that arrived.
        complete = complete && temporary.getSize() == (juce::int64) content.getSize();

        std::error_code error;

        if (complete)
            std::filesystem::rename (fileSystemPath (temporary), fileSystemPath (target), error);

        if (! complete || error)
        {
            temporary.deleteFile();
            return false;
        }

        return true;
    }

    /** A regular file (or a link to one). JUCE's existsAsFile also accepts devices
        and pipes, and opening a pipe waits for a writer that may never come. */
    bool isPlainFile (const juce::File& file)
    {
        if (file.getFullPathName().isEmpty())
            return false;

        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
    }

    /** The preset file's root element, or nothing when the file cannot be read
        or its text does not pass the checks every outside XML goes through. */
    std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
    {
        juce::FileInputStream in (file);

        if (in.failedToOpen())
            return {};

        // Read one byte past the limit to tell a full-sized file from a larger one;
        // the stream's reported length is not trusted.
        constexpr int limit = UntrustedXml::maxBytes;
        juce::HeapBlock<char> data ((size_t) limit + 1);
        int size = 0;

        while (size <= limit)
        {
            const auto got = in.read (data + size, limit + 1 - size);

            if (got <= 0)
                break;

            size += got;
        }

        if (size > limit)
            return {};

        const char* text = data;

        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
        {
            text += 3;
            size -= 3;
        }

        return UntrustedXml::parse (text, size);
    }

    /** The whole text as a finite number, or nothing ("abc", "1x", "nan", "inf"). */
    std::optional<double> parseFiniteNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty())
            return {};

        auto p = trimmed.getCharPointer();
        const auto value = juce::CharacterFunctions::readDoubleValue (p);

        if (! p.isEmpty() || ! std::isfinite (value))
            return {};

        return value;
    }

    /** Leading blanks, an optional sign and decimal digits, as atoi reads them,
        but held at the int range instead of overflowing. */
    int readVersionPiece (juce::String::CharPointerType p)
    {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
            negative = p.getAndAdvance() == '-';

        constexpr juce::int64 limit = (juce::int64) INT_MAX + 1;
        juce::int64 magnitude = 0;

        while (*p >= '0' && *p <= '9')
        {
            magnitude = std::min (limit, magnitude * 10 + (*p - '0'));
            ++p;
        }

        if (negative)
            return (int) -magnitude;

        return (int) std::min (magnitude, (juce::int64) INT_MAX);
    }

    void showWarningBox (const juce::String& title, const juce::String& message)
    {
        auto options = juce::MessageBoxOptions()
                           .withIconType (juce::MessageBoxIconType::WarningIcon)
                           .withTitle (title)
                           .withMessage (message)
                           .withButton ("OK");

        if (auto* first = juce::Desktop::getInstance().getComponent (0))
            options = options.withAssociatedComponent (first->getTopLevelComponent());

        juce::AlertWindow::showAsync (options, std::function<void (int)>());
    }
} // namespace

//==============================================================================
// The undo manager is the state's own: loads clear its history through the state.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state,
                              juce::UndoManager*,
                              const juce::File& root)
    : showWarning (showWarningBox)
    , valueTreeState (state)
    , defaultState (state.state.createCopy())
    , currentFolder (root)
    , rootFolder (root)
    , userFolder (root.getChildFile ("User"))
{
    // A folder that cannot be created is not fatal: listings come back empty
    // and saving fails with its message.
    if (rootFolder.getFullPathName().isNotEmpty() && ! rootFolder.isDirectory())
        rootFolder.createDirectory();

    if (userFolder.getFullPathName().isNotEmpty() && ! userFolder.isDirectory())
        userFolder.createDirectory();

    scanPresets (currentFolder);
    currentIndex = -1;
}

// Message thread, as is every hand-over posted to it: none can run meanwhile.
PresetManager::~PresetManager()
{
    *self = nullptr;
}

//==============================================================================
juce::File PresetManager::getCurrentPresetPath() const
{
    const std::lock_guard<std::mutex> lock (sharedLock);
    return currentPresetFile;
}

void PresetManager::setCurrentPresetFile (const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (sharedLock);
    currentPresetFile = file;
}

juce::StringArray PresetManager::getUiBypassed() const
{
    const std::lock_guard<std::mutex> lock (sharedLock);
    return uiBypassed;
}

void PresetManager::setUiBypassed (const juce::StringArray& items)
{
    const std::lock_guard<std::mutex> lock (sharedLock);
    uiBypassed = items;
}

//==============================================================================
void PresetManager::scanPresets (juce::File folder)
{
    currentFolder = folder;
    folderListing.clearQuick();

    if (folder != rootFolder)
        folderListing.add (folder.getParentDirectory());

    const auto entries = PresetTreeWalker::readFolder (folder);
    folderListing.addArray (entries.subFolders);
    folderListing.addArray (entries.presetFiles);
}

PresetTreeWalker::Folder PresetManager::listPresetTree() const
{
    return PresetTreeWalker (rootFolder).listTree();
}

void PresetManager::setLastPresetPath (juce::File file)
{
    if (isPlainFile (file))
        takeAsCurrentIfListed (file);
}

void PresetManager::takeAsCurrentIfListed (const juce::File& file)
{
    // From the file's own path: a host restoring a project must not wait for
    // a walk of the whole tree.
    if (! PresetTreeWalker (rootFolder).isListedPresetFile (file))
        return;

    setCurrentPresetFile (file);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        scanPresets (file.getParentDirectory());
        return;
    }

    // The current folder and its listing belong to the message thread, where
    // the preset bar reads them. The folder follows there, to whichever preset
    // is current by then; one hand-over at a time is enough.
    {
        const std::lock_guard<std::mutex> lock (sharedLock);

        if (folderFollowPending)
            return;

        folderFollowPending = true;
    }

    const auto posted = juce::MessageManager::callAsync ([manager = self]
    {
        if (*manager != nullptr)
            (*manager)->followCurrentPresetFolder();
    });

    if (! posted)
    {
        const std::lock_guard<std::mutex> lock (sharedLock);
        folderFollowPending = false;
    }
}

void PresetManager::followCurrentPresetFolder()
{
    juce::File file;

    {
        const std::lock_guard<std::mutex> lock (sharedLock);
        folderFollowPending = false;
        file = currentPresetFile;
    }

    if (file != juce::File())
        scanPresets (file.getParentDirectory());
}

//==============================================================================
bool PresetManager::loadPreviousPreset() { return stepToPreset (-1); }
bool PresetManager::loadNextPreset() { return stepToPreset (1); }

bool PresetManager::stepToPreset (int step)
{
    if (folderListing.isEmpty())
        return false;

    const auto files = PresetTreeWalker (rootFolder).listPresetFiles();

    // A load from the menu does not move the index; find the current file again.
    const auto current = getCurrentPresetPath();

    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i) == current)
            currentIndex = i;

    currentIndex += step;

    // An index left from a longer listing (files deleted since) also goes to
    // the last file, so that previous never does nothing for several presses.
    if (step < 0 && (currentIndex < 0 || currentIndex >= files.size()))
        currentIndex = files.size() - 1;
    else if (step > 0 && currentIndex >= files.size())
        currentIndex = 0;

    // Out of range only when the listing is empty: an empty file, which the load refuses.
    return loadPreset (files[currentIndex]);
}

//==============================================================================
bool PresetManager::loadPreset (juce::File file)
{
    if (! isPlainFile (file))
        return false;

    const auto preset = readPresetXml (file);

    if (preset == nullptr)
    {
        showWarning ("Could not read preset file!", file.getFullPathName());
        return false;
    }

    const auto versionText = preset->getStringAttribute (PRESET_VERSION_ID);

    if (versionStringToNumber (versionText) > versionStringToNumber (presetVersionString))
    {
        showWarning ("This preset is for a newer version of Tolvane\n", "Require a version >= than " + versionText);
        return false;
    }

    // Exact tag: XmlElement::hasTagName would also accept "anything:Tolvane".
    // The type from the copy taken at construction: a host's state call may be
    // replacing the live tree on another thread right now.
    if (preset->getTagName() != defaultState.getType().toString())
    {
        showWarning ("This preset is from another Brenmoor's plug-in:\n", preset->getTagName());
        return false;
    }

    takeAsCurrentIfListed (file);

    replaceLiveState (makeStateToApply (*preset));
    setCurrentPresetFile (file);

    if (onPresetLoaded)
        onPresetLoaded();

    return true;
}

juce::ValueTree PresetManager::makeStateToApply (const juce::XmlElement& preset) const
{
    // Built from scratch rather than from the file's tree, so that nothing but
    // the version and one child per known parameter reaches the live state.
    juce::ValueTree tree (defaultState.getType());

    if (preset.hasAttribute (PRESET_VERSION_ID))
        tree.setProperty (PRESET_VERSION_ID, preset.getStringAttribute (PRESET_VERSION_ID), nullptr);

    // The children follow the default tree, which JUCE made with one child per
    // parameter in its own order, so loaded and fresh states are written alike.
    for (const auto& defaultChild : defaultState)
    {
        const auto id = defaultChild[idProperty].toString();
        auto* current = valueTreeState.getRawParameterValue (id);

        if (current == nullptr)
            continue;

        // Every parameter gets a child: one without would keep its value anyway,
        // but one whose child lacks a value would fall back to its default.
        double value = current->load();

        // Headroom and Ceiling keep their values. They go into the tree that
        // replaces the state, so they never take the preset's values, not even
        // for one audio block.
        const auto keepsCurrentValue = id == ParameterIDs::headroom || id == ParameterIDs::ceiling;

        if (! keepsCurrentValue)
        {
            // The last usable child of an ID wins, as in JUCE's own state loading.
            for (auto* child : preset.getChildIterator())
                if (child->getTagName() == paramType.toString() && child->getStringAttribute (idProperty) == id)
                    if (auto fromFile = parseFiniteNumber (child->getStringAttribute (valueProperty)))
                        value = *fromFile;
        }

        juce::ValueTree child (paramType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, value, nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

void PresetManager::replaceLiveState (const juce::ValueTree& newState)
{
    // Under the state's lock; the parameters take their new values at once,
    // and the undo history is cleared: its steps refer to the replaced tree.
    valueTreeState.replaceState (newState);
}

//==============================================================================
bool PresetManager::initializePreset()
{
    setUiBypassed ({});

    // Replaced like a load, which also clears the undo history: undo steps
    // recorded against the old tree would do nothing once it is detached.
    replaceLiveState (defaultState.createCopy());

    if (onPresetLoaded)
        onPresetLoaded();

    setCurrentPresetFile ({});
    currentIndex = -1;
    return true;
}

//==============================================================================
bool PresetManager::writeLiveState (const juce::File& file)
{
    const auto xml = valueTreeState.copyState().createXml();

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat());
    return replaceFileContent (file, text.getMemoryBlock());
}

bool PresetManager::saveNewPreset (juce::File file)
{
    if (userFolder.getFullPathName().isEmpty() || ! userFolder.isDirectory())
        userFolder.createDirectory();

    if (file.getFullPathName().isEmpty())
        return false;

    // New presets go to the user's folder only, whatever path the caller built.
    if (! file.isAChildOf (userFolder))
    {
        showWarning ("Could not create preset file!", file.getFullPathName());
        return false;
    }

    valueTreeState.state.setProperty (PRESET_VERSION_ID, presetVersionString, nullptr);

    if (! writeLiveState (file))
    {
        showWarning ("Could not create preset file!", file.getFullPathName());
        return false;
    }

    setCurrentPresetFile (file);
    scanPresets (currentFolder);
    return true;
}

bool PresetManager::savePreset (juce::File file)
{
    // Writing replaces the target by renaming a temporary file over it, which
    // would put a plain file in place of a device.
    if (! isPlainFile (file))
        return false;

    if (! writeLiveState (file))
        return false;

    if (file == getCurrentPresetPath())
        setCurrentPresetFile (file);

    scanPresets (currentFolder);
    return true;
}

//==============================================================================
float PresetManager::versionStringToNumber (const juce::String& versionText)
{
    juce::Array<int> pieces;

    for (int start = 0;;)
    {
        const auto dot = versionText.indexOfChar (start, '.');
        pieces.add (readVersionPiece (versionText.substring (start, dot < 0 ? versionText.length() : dot).getCharPointer()));

        if (dot < 0)
            break;

        start = dot + 1;
    }

    // Summed in double from the last piece; zero pieces are skipped so that a
    // weight that has run to infinity never meets a 0 (which would give NaN).
    double sum = 0.0;
    double weight = 1.0;

    for (int i = pieces.size(); --i >= 0;)
    {
        if (pieces[i] != 0)
            sum += pieces[i] * weight;

        weight *= 1000.0;
    }

    // Only pieces of both signs at weights beyond the double range get here;
    // such a text cannot be trusted to be older than this build.
    if (std::isnan (sum))
        return std::numeric_limits<float>::infinity();

    if (sum > FLT_MAX)
        return std::numeric_limits<float>::infinity();

    if (sum < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();

    return (float) sum;
}
