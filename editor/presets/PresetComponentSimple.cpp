/*
 * Drives the preset bar: a name button that opens a menu of actions and presets, and previous and
 * next buttons that step presets through the PresetManager. The menu is rebuilt from a fresh scan
 * on each opening and after each load, save or initialise, and its popup comes from the hidden
 * presetMenuBox under the name button. Value-tree changes and the buttons only raise needsRefresh;
 * a 500 ms timer then reads the current preset and rewrites the name and folder lines. Saving runs
 * through an asynchronous file chooser and, for an existing file, an asynchronous Yes/No question,
 * each reaching the bar through a SafePointer.
 */
#include "PresetComponentSimple.h"

#include "editor/LinkLauncher.h"

#include <BinaryData.h>

namespace
{
    // Shown as the name whenever the manager has no current preset path.
    const juce::String noPresetText { "No Preset Selected" };
    const juce::String cannotCreateTitle { "Could not create preset file!" };
    const juce::String cannotOverwriteTitle { "Could not overwrite preset file!" };

    /** Through the image cache, so every icon of a kind shares one image. */
    std::unique_ptr<juce::Drawable> iconFrom (const char* data, int size)
    {
        return std::make_unique<juce::DrawableImage> (juce::ImageCache::getFromMemory (data, size));
    }

    /** A preset's name as the user sees it: the file name without its extension,
        or the whole file name when nothing comes before the extension (".brn"). */
    juce::String presetNameOf (const juce::File& file)
    {
        const auto name = file.getFileNameWithoutExtension();
        return name.isNotEmpty() ? name : file.getFileName();
    }

    /** The longest start of the text that takes at most maxBytes in UTF-8. */
    juce::String leadingCharactersWithin (const juce::String& text, size_t maxBytes)
    {
        // Adds each character's UTF-8 size and stops before the one that would pass maxBytes: with
        // maxBytes 4, "aé€" counts 1, 3, then 6 bytes, so "aé" is kept.
        size_t bytes = 0;
        auto end = text.getCharPointer();

        for (; ! end.isEmpty(); ++end)
        {
            bytes += juce::CharPointer_UTF8::getBytesRequiredFor (*end);

            if (bytes > maxBytes)
                break;
        }

        // end points at the first character left out, or at the terminator when the whole text
        // fits.
        return juce::String (text.getCharPointer(), end);
    }

    bool holdsAnItem (const juce::PopupMenu& menu)
    {
        // True as soon as one entry is not a separator; an empty menu gives false.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                return true;

        return false;
    }
} // namespace

//==============================================================================
PresetComponentSimple::TextButtonMultiLines::TextButtonMultiLines (const juce::String& buttonName)
    : juce::TextButton (buttonName)
{
}

// The timer sets this on every refresh, often to the same text, so unchanged text costs no
// repaint.
void PresetComponentSimple::TextButtonMultiLines::setSecondLine (const juce::String& newSecondLine)
{
    if (secondLine != newSecondLine)
    {
        secondLine = newSecondLine;
        repaint();
    }
}

PresetComponentSimple::TextButtonMultiLines::TextLayout
    PresetComponentSimple::TextButtonMultiLines::getTextLayout (int width, int height, bool connectedOnLeft, bool connectedOnRight)
{
    // JUCE's own text-button indents, so the name sits where a plain button's text would.
    TextLayout layout;
    layout.nameFontHeight = juce::jmin (18.0f, (float) height * 0.6f);
    layout.folderFontHeight = juce::jmin (16.0f, (float) height * 0.3f);

    // In a 200 x 50 button: yIndent 4, cornerSize 25, fontHeight 11, both indents min (11, 14) =
    // 11, so the text is 178 wide and both areas 42 high.
    const auto yIndent = juce::jmin (4, juce::roundToInt ((float) height * 0.3f));
    const auto cornerSize = juce::jmin (width, height) / 2;
    const auto fontHeight = juce::roundToInt (layout.nameFontHeight * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (connectedOnLeft ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (connectedOnRight ? 4 : 2));
    const auto textWidth = width - leftIndent - rightIndent;

    // A button too narrow for any text gets empty areas, and paintButton then draws only the
    // background.
    if (textWidth <= 0)
        return layout;

    // The two lines share one area; the name is pushed 2 px down and the
    // folder 2 px up, so they keep apart in a 50-px bar.
    layout.nameArea = { leftIndent, yIndent + 2, textWidth, height - yIndent * 2 };
    layout.folderArea = { leftIndent, yIndent - 2, textWidth, height - yIndent * 2 };
    return layout;
}

void PresetComponentSimple::TextButtonMultiLines::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    getLookAndFeel().drawButtonBackground (g, *this, findColour (on ? buttonOnColourId : buttonColourId), highlighted, down);

    const auto layout = getTextLayout (getWidth(), getHeight(), isConnectedOnLeft(), isConnectedOnRight());

    if (layout.nameArea.isEmpty())
        return;

    // Both lines are drawn at half alpha while the button is disabled.
    g.setColour (findColour (on ? textColourOnId : textColourOffId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    g.setFont (juce::Font (layout.nameFontHeight, juce::Font::bold));
    // With no folder line the name is centred in the whole area; with one it moves to the top so
    // the folder line fits below it.
    g.drawFittedText (getButtonText(), layout.nameArea,
                      secondLine.isEmpty() ? juce::Justification::centred : juce::Justification::centredTop, 1);

    g.setFont (juce::Font (layout.folderFontHeight, juce::Font::italic));
    g.drawFittedText (secondLine, layout.folderArea, juce::Justification::centredBottom, 1);
}

//==============================================================================
PresetComponentSimple::PresetComponentSimple (PresetManager& manager, juce::Component* owner)
    : showQuestion ([] (const juce::MessageBoxOptions& options, std::function<void (int)> onAnswer)
                    { juce::AlertWindow::showAsync (options, std::move (onAnswer)); })
    , presetManager (manager)
    , mainWindow (owner)
{
    presetNameButton = std::make_unique<TextButtonMultiLines> (noPresetText);
    presetNameButton->setClickingTogglesState (false);
    // The name button never toggles; each click rebuilds the menu from a fresh scan before showing
    // it.
    presetNameButton->onClick = [this] { showPresetMenu(); };
    addAndMakeVisible (*presetNameButton);

    // The triangles are drawn black; the overlay shows them white on the accent pill.
    juce::DrawableImage previousImage (juce::ImageCache::getFromMemory (BinaryData::preset_previous_png, BinaryData::preset_previous_pngSize));
    juce::DrawableImage nextImage (juce::ImageCache::getFromMemory (BinaryData::preset_next_png, BinaryData::preset_next_pngSize));
    previousImage.setOverlayColour (juce::Colours::white);
    nextImage.setOverlayColour (juce::Colours::white);

    // setImages copies the drawables, so the two above may go at the end of this scope.
    previousButton = std::make_unique<juce::DrawableButton> ("Previous", juce::DrawableButton::ImageOnButtonBackground);
    previousButton->setImages (&previousImage);
    previousButton->setTooltip ("Select previous preset");
    previousButton->onClick = [this]
    {
        presetManager.loadPreviousPreset();
        // The label is not set here: the next timer tick, at most 500 ms on, reads the new current
        // preset.
        needsRefresh = true;
    };

    nextButton = std::make_unique<juce::DrawableButton> ("Next", juce::DrawableButton::ImageOnButtonBackground);
    nextButton->setImages (&nextImage);
    nextButton->setTooltip ("Select next preset");
    nextButton->onClick = [this]
    {
        presetManager.loadNextPreset();
        needsRefresh = true;
    };

    addAndMakeVisible (*previousButton);
    addAndMakeVisible (*nextButton);

    // Menu actions run after the menu has closed, by then the bar may be gone.
    const auto whileAlive = [safeThis = juce::Component::SafePointer<PresetComponentSimple> (this)] (void (PresetComponentSimple::*action)())
    {
        return [safeThis, action]
        {
            // Does nothing once the bar has been deleted, so a late menu action never reaches a
            // destroyed component.
            if (auto* bar = safeThis.getComponent())
                (bar->*action)();
        };
    };

    // The four action items are built once here and copied into the root menu on every rebuild.
    addNewItem.image = iconFrom (BinaryData::preset_add_new_png, BinaryData::preset_add_new_pngSize);
    addNewItem.action = whileAlive (&PresetComponentSimple::launchSaveAsDialog);
    overwriteItem.image = iconFrom (BinaryData::preset_overwrite_png, BinaryData::preset_overwrite_pngSize);
    overwriteItem.action = whileAlive (&PresetComponentSimple::askToOverwriteCurrentPreset);
    revealFolderItem.image = iconFrom (BinaryData::preset_reveal_folder_png, BinaryData::preset_reveal_folder_pngSize);
    revealFolderItem.action = whileAlive (&PresetComponentSimple::revealCurrentFolder);
    initializeItem.image = iconFrom (BinaryData::preset_initialize_png, BinaryData::preset_initialize_pngSize);
    initializeItem.action = whileAlive (&PresetComponentSimple::initialize);

    // Never made visible; only its popup is used.
    addChildComponent (presetMenuBox);

    // Polls needsRefresh twice a second; the value-tree listener below only raises that flag, so
    // all label updates happen in the timer.
    startTimer (500);
    presetManager.getValueTreeState().state.addListener (this);

    // The first build also raises needsRefresh, so the name button shows the current preset from
    // the first timer tick.
    refreshPresetMenu();
}

PresetComponentSimple::~PresetComponentSimple()
{
    // The timer and the listener go first, so neither calls into a bar being destroyed.
    stopTimer();
    presetManager.getValueTreeState().state.removeListener (this);
}

//==============================================================================
void PresetComponentSimple::resized()
{
    // Square step buttons 99 % of the bar's height; the name button takes the rest.
    const auto side = getHeight() * 0.99;
    // In a 300 x 50 bar, side is 49.5: step buttons 49 x 49 at x 0 and x 250, and the name button
    // at x 49, 201 wide.
    const auto sideInt = (int) side;
    const auto width = getWidth();

    previousButton->setBounds (0, 0, sideInt, sideInt);
    presetNameButton->setBounds (sideInt, 0, (int) (width - 2.0 * side), sideInt);
    nextButton->setBounds ((int) (width - side), 0, sideInt, sideInt);

    // Never shown itself: it lies under the name button only so that its popup
    // opens there, at least as wide as the button.
    presetMenuBox.setBounds (presetNameButton->getBounds());
    presetMenuBox.setVisible (false);
}

void PresetComponentSimple::timerCallback()
{
    // The flag is cleared as it is read, so a change arriving during the update raises it again
    // and shows on the next tick.
    if (! needsRefresh.exchange (false))
        return;

    const auto current = presetManager.getCurrentPresetPath();
    juce::String text;

    // An empty full path means no preset is current; the folder line is then cleared.
    if (current.getFullPathName().isNotEmpty())
    {
        // The folder line is the preset's folder relative to the root folder, so a preset in
        // root/A/B shows A/B.
        presetNameButton->setSecondLine (current.getParentDirectory().getRelativePathFrom (presetManager.getRootFolder()));
        text = presetNameOf (current);
    }
    else
    {
        presetNameButton->setSecondLine ({});
        text = noPresetText;
    }

    presetNameButton->setButtonText (text.removeCharacters ("*"));
}

void PresetComponentSimple::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Like a redirect, any property change only raises the flag; the timer does the reading.
    needsRefresh = true;
}

void PresetComponentSimple::valueTreeRedirected (juce::ValueTree&)
{
    needsRefresh = true;
}

//==============================================================================
void PresetComponentSimple::refreshPresetMenu()
{
    // Cleared without notification, so emptying the box sends no change message.
    presetMenuBox.clear (juce::dontSendNotification);

    // Rescans the root folder on every rebuild, so files added or removed on disk show at the next
    // opening.
    presetManager.scanPresets (presetManager.getRootFolder());
    auto fileMenu = addPresetItems (presetManager.listPresetTree());

    const auto current = presetManager.getCurrentPresetPath();
    // Overwrite is offered only for an existing file inside the user folder; otherwise the menu
    // holds only Add New, Reveal and Initialize before the presets.
    const auto isUserPreset = current.existsAsFile() && current.isAChildOf (presetManager.getUserFolder());

    auto& menu = *presetMenuBox.getRootMenu();
    menu.addItem (addNewItem);

    if (isUserPreset)
        menu.addItem (overwriteItem);

    menu.addItem (revealFolderItem);
    menu.addItem (initializeItem);
    menu.addSeparator();

    // The preset entries follow the fixed actions and the separator, copied one by one from the
    // built menu into the box's root menu.
    for (juce::PopupMenu::MenuItemIterator it (fileMenu); it.next();)
        menu.addItem (it.getItem());

    // A rebuild often follows a load or save, so the label is refreshed as well.
    needsRefresh = true;
}

juce::PopupMenu PresetComponentSimple::addPresetItems (const PresetTreeWalker::Folder& folder)
{
    juce::PopupMenu menu;
    const auto current = presetManager.getCurrentPresetPath();
    const auto userFolder = presetManager.getUserFolder();
    const auto safeThis = juce::Component::SafePointer<PresetComponentSimple> (this);

    for (const auto& file : folder.presetFiles)
    {
        juce::PopupMenu::Item item (presetNameOf (file));
        // nextItemId is a member that keeps counting across rebuilds instead of starting again.
        item.itemID = nextItemId++;
        item.isEnabled = true;
        // Captures the file by value and loads it only if the bar still exists when the menu runs
        // the action.
        item.action = [safeThis, file]
        {
            if (auto* bar = safeThis.getComponent())
                bar->loadPresetFromMenu (file);
        };

        // Only the current preset gets an icon.
        if (file == current)
            item.image = iconFrom (BinaryData::preset_current_png, BinaryData::preset_current_pngSize);

        menu.addItem (std::move (item));
    }

    for (const auto& subTree : folder.subFolders)
    {
        // Built first, so that the IDs inside a folder come before the folder's own.
        auto subMenu = addPresetItems (subTree);

        // A folder whose subtree holds no preset is left out of the menu entirely.
        if (! holdsAnItem (subMenu))
            continue;

        const auto& subFolder = subTree.folder;
        // A folder counts as the user's when it is the user folder or lies below it, else it gets
        // a factory icon; holdsCurrent marks whether the current preset lies anywhere under it.
        const auto isUserFolder = subFolder == userFolder || subFolder.isAChildOf (userFolder);
        const auto holdsCurrent = current.isAChildOf (subFolder);

        auto icon = isUserFolder ? (holdsCurrent ? iconFrom (BinaryData::folder_user_current_png, BinaryData::folder_user_current_pngSize)
                                                 : iconFrom (BinaryData::folder_user_png, BinaryData::folder_user_pngSize))
                                 : (holdsCurrent ? iconFrom (BinaryData::folder_factory_current_png, BinaryData::folder_factory_current_pngSize)
                                                 : iconFrom (BinaryData::folder_factory_png, BinaryData::folder_factory_pngSize));

        menu.addSubMenu (subFolder.getFileName(), std::move (subMenu), true, std::move (icon), false, nextItemId++);
    }

    return menu;
}

//==============================================================================
void PresetComponentSimple::showPresetMenu()
{
    // Rebuilding first puts a fresh scan and the current-preset marks in the popup.
    refreshPresetMenu();
    presetMenuBox.showPopup();
}

void PresetComponentSimple::loadPresetFromMenu (const juce::File& file)
{
    // A refused load has shown the manager's message; the menu is rebuilt either way.
    presetManager.loadPreset (file);
    refreshPresetMenu();
}

void PresetComponentSimple::revealCurrentFolder()
{
    const auto current = presetManager.getCurrentPresetPath();
    // With no existing current file, the manager's current folder is revealed instead.
    LinkLauncher::reveal (current.existsAsFile() ? current : presetManager.getCurrentFolder());
}

void PresetComponentSimple::initialize()
{
    // The menu is rebuilt only when the manager reports success.
    if (presetManager.initializePreset())
        refreshPresetMenu();
}

//==============================================================================
void PresetComponentSimple::launchSaveAsDialog()
{
    // The user folder is created when missing, so the chooser can open inside it.
    auto userFolder = presetManager.getUserFolder();

    if (! userFolder.isDirectory())
        userFolder.createDirectory();

    // Replacing the chooser closes a dialog still open from an earlier "Add New".
    fileChooser = std::make_unique<juce::FileChooser> ("Save Preset As",
                                                       userFolder.getChildFile ("Untitled"),
                                                       "*." + presetFileExtension,
                                                       true,
                                                       false,
                                                       getTopLevelComponent());

    // The result arrives later through the SafePointer; a bar deleted meanwhile ignores it.
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode,
                              [safeThis = juce::Component::SafePointer<PresetComponentSimple> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (auto* bar = safeThis.getComponent())
                                      bar->handleSaveAsResult (chooser.getResult());
                              });
}

juce::String PresetComponentSimple::presetFileNameFor (const juce::String& chosenName)
{
    // createLegalFileName removes characters not allowed in file names and trim drops spaces at
    // the ends; a result of nothing, "." or ".." gives the empty string that the caller treats as
    // failure.
    auto name = juce::File::createLegalFileName (chosenName).trim();

    if (name.isEmpty() || name == "." || name == "..")
        return {};

    // Case matters: the listings match "*.brn" exactly on this file system.
    const auto extension = "." + presetFileExtension;

    // A name that already ends in the extension loses it, so "Bass.brn" and "Bass" both become
    // "Bass.brn", never "Bass.brn.brn".
    if (name.endsWith (extension))
        name = name.dropLastCharacters (extension.length());

    // Cut at a character, never inside one: the preset and its temporary
    // sibling must both fit the file system's limit on a name, in bytes.
    const auto maxStemBytes = (size_t) PresetManager::maxFileNameBytes - extension.getNumBytesAsUTF8();
    // The stem gets maxFileNameBytes less the bytes of the extension with its dot.
    return leadingCharactersWithin (name, maxStemBytes) + extension;
}

void PresetComponentSimple::handleSaveAsResult (const juce::File& chosen)
{
    // An empty File is what the chooser gives when it is cancelled.
    if (chosen == juce::File())
        return;

    // Only the chosen file's name is kept: whatever folder the user browsed to, the preset goes
    // into the user folder.
    const auto fileName = presetFileNameFor (chosen.getFileName());

    if (fileName.isEmpty())
    {
        presetManager.showWarning (cannotCreateTitle, chosen.getFullPathName());
        return;
    }

    // Joined as text: File::getChildFile would read a name starting with "~" as
    // someone's home folder.
    const auto userFolder = presetManager.getUserFolder();
    const juce::File target (userFolder.getFullPathName() + juce::File::getSeparatorString() + fileName);

    // The joined path must name a direct child of the user folder with exactly that name; a name
    // the path parser would split or reshape fails here.
    if (target.getParentDirectory() != userFolder || target.getFileName() != fileName)
    {
        presetManager.showWarning (cannotCreateTitle, target.getFullPathName());
        return;
    }

    // An existing file is replaced only after a Yes in the question box.
    if (target.exists())
        askBeforeReplacing (target, [] (PresetComponentSimple& bar, const juce::File& file) { bar.saveNewPresetTo (file); });
    else
        saveNewPresetTo (target);
}

void PresetComponentSimple::saveNewPresetTo (const juce::File& target)
{
    // A failed write has shown the manager's "could not create" box.
    if (! presetManager.saveNewPreset (target))
        return;

    // After a successful write the menu is rescanned and the new file is loaded as the current
    // preset; the label follows at the next tick.
    refreshPresetMenu();
    presetManager.loadPreset (target);
    needsRefresh = true;
}

//==============================================================================
void PresetComponentSimple::askToOverwriteCurrentPreset()
{
    // Captured now: a preset loaded while the question is open must not
    // become the file that "Yes" writes.
    const auto target = presetManager.getCurrentPresetPath();

    // No current preset means there is nothing to overwrite.
    if (target.getFullPathName().isEmpty())
        return;

    askBeforeReplacing (target, [] (PresetComponentSimple& bar, const juce::File& file) { bar.overwritePreset (file); });
}

void PresetComponentSimple::overwritePreset (const juce::File& target)
{
    // On success the menu is rebuilt; on failure a warning names the file.
    if (presetManager.savePreset (target))
        refreshPresetMenu();
    else
        presetManager.showWarning (cannotOverwriteTitle, target.getFullPathName());
}

void PresetComponentSimple::askBeforeReplacing (const juce::File& target,
                                                std::function<void (PresetComponentSimple&, const juce::File&)> onYes)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle ("\"" + target.getFileName() + "\"\nalready exists. Do you want to overwrite it?")
                       .withMessage ("Click Yes to overwrite the preset file.\n"
                                     "Please note that if you click Yes you cannot undo the operation.")
                       .withButton ("Yes")
                       .withButton ("No");

    // Without a main window the question box is shown unattached.
    if (mainWindow != nullptr)
        options = options.withAssociatedComponent (mainWindow);

    // Goes through the member showQuestion, which the constructor sets to AlertWindow::showAsync.
    showQuestion (options,
                  [safeThis = juce::Component::SafePointer<PresetComponentSimple> (this), target, onYes = std::move (onYes)] (int result)
                  {
                      // Any result but 1 writes nothing.
                      if (result != 1)
                          return;

                      // target and onYes were captured by value, so the answer acts on the file
                      // named in the question.
                      if (auto* bar = safeThis.getComponent())
                          onYes (*bar, target);
                  });
}
