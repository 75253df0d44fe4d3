#pragma once

#include "AboutComponent.h"
#include "LookAndFeelCustom.h"
#include "MainMenu.h"
#include "MainPanel.h"
#include "controls/ToggleControl.h"
#include "presets/InfoLine.h"
#include "presets/PresetComponentSimple.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcessorCore;

/** The whole face of the plug-in, always laid out at 820 x 512; the editor
    scales it to its own size. It owns the main panel, the preset bar, the About
    button and the menu button, the window-wide look-and-feel, the settings file
    that keeps the colour palette, the Undo and Redo commands and the 16 ms timer
    that drives the meters. Message thread only.
*/
class MainWindow : public juce::Component
    , public juce::DragAndDropContainer
    , public juce::ApplicationCommandTarget
    , private juce::Timer
    , public MainMenu::Window
{
public:
    explicit MainWindow (ProcessorCore& core);
    ~MainWindow() override;

    static constexpr int logicalWidth = 820;
    static constexpr int logicalHeight = 512;

    enum CommandIDs
    {
        undoCommand = 1,
        redoCommand = 2
    };

    /** The key in the settings file that holds the palette index. */
    static constexpr const char* paletteKey = "UI_PALETTE";

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}
    /** Swallowed: modifier changes are nothing the host's window needs to hear of. */
    void modifierKeysChanged (const juce::ModifierKeys&) override {}
    void resized() override;

    //==============================================================================
    /** Ends the command chain here. Returning this window would make JUCE walk
        the chain in a circle and stop at its recursion check. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    /** Undo and Redo report success even when there was nothing to undo or redo. */
    bool perform (const InvocationInfo& info) override;

    //==============================================================================
    /** The logo at the top right: a click lays the About box over the whole
        window. */
    class AboutButton : public juce::Component
    {
    public:
        explicit AboutButton (MainWindow& owner);
        ~AboutButton() override;

        AboutComponent& getAboutBox() noexcept { return aboutBox; }
        bool isHovered() const noexcept { return hovered; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        MainWindow* owner;
        AboutComponent aboutBox;
        bool hovered = false;
        // Decoded once; empty when the image cannot be decoded.
        std::unique_ptr<juce::Drawable> logo;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutButton)
    };

    //==============================================================================
    /** Opens the main menu at the mouse. */
    void showMainMenu();

    // What the main menu's items act on.
    juce::Component& getWindowComponent() override { return *this; }
    float getUiScale() override;
    void setUiScale (float scale) override;
    /** The processor's active editor when it is ours, else nullptr. */
    juce::Component* getEditorForDefaultSize() override;
    AboutComponent& getAboutBox() override { return aboutButton.getAboutBox(); }
    /** Stores a palette the menu's handler has applied and repaints. */
    void paletteApplied (int paletteIndex) override;

    /** Applies the palette stored in the settings file, read as JUCE reads a
        number (its leading digits; 0 when missing or not a number). A negative
        index changes nothing; any other is applied (one that no palette has
        changes no colour) and written back as a number, so an index that
        another build wrote stays stored. */
    void applyStoredPalette();

    juce::ApplicationCommandManager& getCommandManager() noexcept { return commandManager; }
    juce::ApplicationProperties& getSettings() noexcept { return settings; }
    MainPanel& getMainPanel() noexcept { return mainPanel; }
    PresetComponentSimple& getPresetBar() noexcept { return *presetBar; }
    InfoLine& getInfoLine() noexcept { return infoLine; }
    AboutButton& getAboutButton() noexcept { return aboutButton; }
    ToggleControl& getMenuButton() noexcept { return *menuButton; }

    /** One meter tick, as the timer runs it. */
    void timerCallback() override;

private:
    ProcessorCore* core;
    juce::TooltipWindow tooltipWindow { this, 500 };
    InfoLine infoLine;
    MainPanel mainPanel;
    std::unique_ptr<PresetComponentSimple> presetBar;
    LookAndFeelCustom lookAndFeel;
    juce::ApplicationProperties settings;
    AboutButton aboutButton { *this };
    std::unique_ptr<ToggleControl> menuButton;
    juce::ApplicationCommandManager commandManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
