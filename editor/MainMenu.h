#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class AboutComponent;

/** The main menu behind the window's menu button: links to the user guide and
    the video channel, the support mail, "Default Size", "Settings..." (the
    About box) and the Shortcuts box. The handler also takes palette results,
    which the menu never offers; the window applies its stored palette on its
    own, so no stored number can reach a link or a box. Message thread only.
*/
struct MainMenu
{
    enum ItemId
    {
        userGuideId = 100,
        videoChannelId = 101,
        emailSupportId = 102,
        defaultSizeId = 103,
        settingsId = 104,
        shortcutsId = 105
    };

    /** Results firstPaletteId .. firstPaletteId + 4 apply palettes 0 .. 4 and
        store the choice through the window; the menu never offers them. */
    static constexpr int firstPaletteId = 1;
    static constexpr int numPalettes = 5;

    static constexpr const char* userGuideAddress = "https://www.example.com/tolvane/user-guide";
    static constexpr const char* videoChannelAddress = "https://www.example.com/tolvane/videos";
    static const juce::String shortcutsMessage;

    /** What the menu's items act on: the main window implements it. */
    struct Window
    {
        virtual ~Window() = default;

        /** The window itself: the About box covers it and the Shortcuts box
            belongs to its topmost ancestor. When it is deleted before a result
            arrives, only the links still open. */
        virtual juce::Component& getWindowComponent() = 0;
        /** The core's editor scale; "Default Size" is offered when it is not 1. */
        virtual float getUiScale() = 0;
        virtual void setUiScale (float scale) = 0;
        /** The processor's active editor when it is ours, else nullptr. */
        virtual juce::Component* getEditorForDefaultSize() = 0;
        virtual AboutComponent& getAboutBox() = 0;
        /** Called after the palette has been applied: store it as "UI_PALETTE",
            save the settings file and repaint. */
        virtual void paletteApplied (int paletteIndex) = 0;
    };

    /** The menu as it opens at the given editor scale. */
    static juce::PopupMenu build (float uiScale);
    static juce::PopupMenu::Options getOptions();

    /** Builds the menu afresh and shows it at the mouse; the chosen item goes
        to itemChosen, with no window if the window is gone by then. */
    static void show (Window& window);
    /** The callback that show passes to the menu. */
    static std::function<void (int)> makeCallback (Window& window);

    /** Acts on a menu result; 0 (dismissed), negative and unknown results do nothing. */
    static void itemChosen (int result, Window* window);

    static juce::MessageBoxOptions makeShortcutsOptions (juce::Component* associatedComponent);
    static void showShortcuts (juce::Component& window);
};
