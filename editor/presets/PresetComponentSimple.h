#pragma once

#include "processor/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

/** The preset bar at the top of the editor: a button stepping to the previous
    preset, a wide button showing the current preset's name and folder that
    opens the preset menu, and a button stepping to the next preset.

    The menu lists the preset folders and files under the manager's root and
    offers "Add New", "Overwrite" (for a user preset), "Reveal Folder" and
    "Initialize". Every file operation goes through the PresetManager; the bar
    keeps only what it shows. The name shown follows the manager within one
    500 ms tick of any change.

    Every callback that can arrive after the bar has gone (menu actions, the
    save dialog, the overwrite question) holds a SafePointer and then does
    nothing. Message thread only.
*/
class PresetComponentSimple : public juce::Component,
                              public juce::Timer,
                              public juce::ValueTree::Listener
{
public:
    /** A text button with a smaller italic second line under its text. */
    class TextButtonMultiLines : public juce::TextButton
    {
    public:
        explicit TextButtonMultiLines (const juce::String& buttonName);

        void setSecondLine (const juce::String& newSecondLine);
        const juce::String& getSecondLine() const noexcept { return secondLine; }

        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        /** Where and how large the two lines are drawn. Both areas are empty when
            the button is too narrow to hold any text. */
        struct TextLayout
        {
            float nameFontHeight = 0.0f;
            juce::Rectangle<int> nameArea;
            float folderFontHeight = 0.0f;
            juce::Rectangle<int> folderArea;
        };

        static TextLayout getTextLayout (int width, int height, bool connectedOnLeft, bool connectedOnRight);

    private:
        juce::String secondLine;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonMultiLines)
    };

    //==============================================================================
    /** mainWindow is the owner that the overwrite question is centred on; it may
        be null (the question is then centred on the screen). */
    PresetComponentSimple (PresetManager& presetManager, juce::Component* mainWindow);
    ~PresetComponentSimple() override;

    void resized() override;

    /** Shows the current preset's name and folder when something asked for it. */
    void timerCallback() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    /** A project restored by the host replaces the whole state tree, which
        JUCE reports as a redirect rather than as property changes. */
    void valueTreeRedirected (juce::ValueTree&) override;

    //==============================================================================
    /** Rebuilds the preset menu from the disk; every rebuild hands out fresh item IDs. */
    void refreshPresetMenu();

    /** The preset files of a folder of the manager's preset tree, then a
        sub-menu, titled with the folder's own name, for every sub-folder that
        holds a preset file at some depth. */
    juce::PopupMenu addPresetItems (const PresetTreeWalker::Folder& folder);

    /** What "Add New" does with the file the save dialog returned; an empty
        file means the dialog was cancelled. Only the chosen file's name is
        used: the preset always goes into the "User" folder. */
    void handleSaveAsResult (const juce::File& chosen);

    /** The preset file name for a name the user chose: made legal, with the
        preset extension added when it lacks it, and cut at a character so
        that it fits PresetManager::maxFileNameBytes. Empty when nothing usable
        is left ("", "." or "..", or only illegal characters). */
    static juce::String presetFileNameFor (const juce::String& chosenName);

    //==============================================================================
    /** Shows a question box and hands its answer (1 for Yes, 0 for No) to the
        callback. Opens JUCE's asynchronous alert window; tests replace it to
        answer without a display. */
    std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)> showQuestion;

    //==============================================================================
    TextButtonMultiLines& getNameButton() noexcept { return *presetNameButton; }
    juce::DrawableButton& getPreviousButton() noexcept { return *previousButton; }
    juce::DrawableButton& getNextButton() noexcept { return *nextButton; }

    /** The combo box that holds the preset menu and shows it as its popup. */
    juce::ComboBox& getPresetMenuBox() noexcept { return presetMenuBox; }
    const juce::PopupMenu& getPresetMenu() { return *presetMenuBox.getRootMenu(); }

private:
    void showPresetMenu();
    void launchSaveAsDialog();
    void askToOverwriteCurrentPreset();
    void revealCurrentFolder();
    void initialize();
    void loadPresetFromMenu (const juce::File& file);

    /** Asks the overwrite question about target; on Yes, while the bar still
        exists, calls onYes with the same target. */
    void askBeforeReplacing (const juce::File& target, std::function<void (PresetComponentSimple&, const juce::File&)> onYes);

    void saveNewPresetTo (const juce::File& target);
    void overwritePreset (const juce::File& target);

    PresetManager& presetManager;
    std::unique_ptr<TextButtonMultiLines> presetNameButton;
    std::unique_ptr<juce::DrawableButton> previousButton;
    std::unique_ptr<juce::DrawableButton> nextButton;
    juce::ComboBox presetMenuBox;
    std::unique_ptr<juce::FileChooser> fileChooser;
    int nextItemId = 1;
    juce::PopupMenu::Item addNewItem { "Add New" };
    juce::PopupMenu::Item overwriteItem { "Overwrite" };
    juce::PopupMenu::Item revealFolderItem { "Reveal Folder" };
    juce::PopupMenu::Item initializeItem { "Initialize" };
    // Atomic: the host may restore its project state, and so reach the tree
    // listeners, from a thread other than the message thread.
    std::atomic<bool> needsRefresh { true };
    juce::Component* mainWindow = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComponentSimple)
};
