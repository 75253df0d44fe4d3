/*
 * Builds the main popup menu, shows it asynchronously at the mouse and acts on the chosen id. show
 * builds the menu at the window's current scale. makeCallback tracks the window's component with a
 * SafePointer, so a result that arrives after that component is deleted reaches itemChosen with a
 * null window. itemChosen handles the three link items first, since they need no window, and
 * leaves every other result to the window, palette ids included.
 */
#include "MainMenu.h"

#include "AboutComponent.h"
#include "ColourPalette.h"
#include "LinkLauncher.h"
#include "SupportReport.h"

const juce::String MainMenu::shortcutsMessage {
    "[Ctrl-drag] parameter fine-tuning\n"
    "[Double-click] reset parameter value\n"
    "\n"
    "The DAW Undo/Redo commands work on the plugin parameters, too"
};

juce::PopupMenu MainMenu::build (float uiScale)
{
    // A scale that is not a number is not 1 either: the item is offered.
    const auto atDefaultSize = uiScale == 1.0f;

    juce::PopupMenu menu;
    menu.addItem (userGuideId, "User Guide");
    menu.addItem (videoChannelId, "YouTube");
    menu.addItem (emailSupportId, "Email to Support");
    menu.addSeparator();
    // The item is enabled only when the scale is not exactly 1.
    menu.addItem (defaultSizeId, "Default Size", ! atDefaultSize);
    menu.addItem (settingsId, "Settings...");
    menu.addItem (shortcutsId, "Shortcuts");
    menu.addSeparator();
    return menu;
}

juce::PopupMenu::Options MainMenu::getOptions()
{
    // The menu opens at the mouse position with 40-px rows, which drawPopupMenuItem's icon sizing
    // is worked out for.
    return juce::PopupMenu::Options().withMousePosition().withStandardItemHeight (40);
}

void MainMenu::show (Window& window)
{
    build (window.getUiScale()).showMenuAsync (getOptions(), makeCallback (window));
}

std::function<void (int)> MainMenu::makeCallback (Window& window)
{
    // The window reference is passed on only while the SafePointer still finds its component.
    return [safeWindow = juce::Component::SafePointer<juce::Component> (&window.getWindowComponent()), &window] (int result) {
        itemChosen (result, safeWindow != nullptr ? &window : nullptr);
    };
}

void MainMenu::itemChosen (int result, Window* window)
{
    switch (result)
    {
        case userGuideId:
            LinkLauncher::open (juce::URL (userGuideAddress));
            return;
        case videoChannelId:
            LinkLauncher::open (juce::URL (videoChannelAddress));
            return;
        case emailSupportId:
            LinkLauncher::open (SupportReport::makeSupportMailUrl (SupportReport::getSystemInfoText()));
            return;
        default:
            break;
    }

    // Everything below acts on the window, so it is skipped once the window is gone.
    if (window == nullptr)
        return;

    if (result == defaultSizeId)
    {
        if (auto* editor = window->getEditorForDefaultSize())
        {
            window->setUiScale (1.0f);
            // The scale is reset first, then the editor is sized to 820 x 512 at its current
            // position.
            editor->setBounds (editor->getX(), editor->getY(), 820, 512);
        }
    }
    else if (result == settingsId)
    {
        window->getAboutBox().showOver (window->getWindowComponent());
    }
    else if (result == shortcutsId)
    {
        showShortcuts (window->getWindowComponent());
    }
    else if (result >= firstPaletteId && result < firstPaletteId + numPalettes)
    {
        Palette::setPalette (result - firstPaletteId);
        window->paletteApplied (result - firstPaletteId);
    }
}

juce::MessageBoxOptions MainMenu::makeShortcutsOptions (juce::Component* associatedComponent)
{
    // An empty button text would give a button without a label.
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::InfoIcon)
        .withTitle (juce::translate ("Shortcuts"))
        .withMessage (shortcutsMessage)
        .withButton (juce::translate ("OK"))
        .withAssociatedComponent (associatedComponent);
}

void MainMenu::showShortcuts (juce::Component& window)
{
    // The box belongs to the topmost ancestor and has no callback, so its OK button only closes
    // it.
    juce::AlertWindow::showAsync (makeShortcutsOptions (window.getTopLevelComponent()), nullptr);
}
