/*
 * Paints the plug-in's main window top row with either the About box laid over it or the main menu
 * drawn open below the menu button. The constructor fixes the 820 x 512 size and, when asked,
 * shows the About component over this one, so paint only draws what lies beneath it. Otherwise
 * paint adds the hovered logo button and renders the menu item by item through the look-and-feel.
 */
#include "AboutMenuGallery.h"

#include "editor/ColourPalette.h"
#include "editor/EmbeddedResources.h"
#include "editor/MainMenu.h"

AboutMenuGallery::AboutMenuGallery (bool showAboutBox)
    : aboutShown (showAboutBox)
    , logo (AboutComponent::createLogo())
{
    setSize (820, 512);
    about.setDescription (AboutComponent::productDescription);

    // The box is shown over this component as a whole, so it covers everything paint draws before
    // its early return.
    if (aboutShown)
        about.showOver (*this);
}

AboutMenuGallery::~AboutMenuGallery() = default;

void AboutMenuGallery::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    g.fillAll (Palette::backgroundColour);

    // The window's top row: menu icon, product name, logo button.
    {
        g.setColour (juce::Colour (0xff979797));
        const auto icon = EmbeddedResources::getMenuIconPath();
        g.fillPath (icon, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                              .getTransformToFit (icon.getBounds(), { 20.0f, 23.0f, 20.0f, 20.0f }));
        g.setColour (juce::Colours::white);
        g.setFont (22.0f);
        g.drawFittedText ("Tolvane", { 70, 9, 150, 48 }, juce::Justification::left, 1);

        // The saved state is restored at the block's end, so this origin and clip do not carry
        // over to the panel fill.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (660, 9);
        g.reduceClipRegion (0, 0, 150, 48);
        AboutComponent::paintLogoButton (g, 150, 48, logo.get(), false);
    }

    // A stand-in for the panel below.
    g.setColour (Palette::panelColour);
    g.fillRect (10, 66, 800, 436);

    // With the About box shown, the hovered logo and the open menu would lie under it, so they are
    // left out.
    if (aboutShown)
        return;

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (500, 9);
        g.reduceClipRegion (0, 0, 150, 48);
        AboutComponent::paintLogoButton (g, 150, 48, logo.get(), true);
    }

    g.setColour (Palette::textColour);
    g.setFont (13.0f);
    g.drawFittedText ("logo button hovered", { 500, 58, 150, 16 }, juce::Justification::centred, 1);

    // The menu as it opens at the pointer, just below the menu button.
    const auto menu = MainMenu::build (1.5f);
    // First pass: width is the widest item and height the sum of item heights at a 40-px standard
    // row, so the background is sized before any item is drawn.
    int width = 0, height = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize (item.text, item.isSeparator, 40, w, h);
        width = juce::jmax (width, w);
        height += h;
    }

    // y 45 puts the menu just under the menu icon, which ends at 43 (23 + 20).
    const juce::Rectangle<int> area (30, 45, width, height);
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    g.reduceClipRegion (area.withZeroOrigin());
    lf.drawPopupMenuBackground (g, area.getWidth(), area.getHeight());

    int y = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        // Measured again so each row's h matches the heights summed in the first pass.
        lf.getIdealPopupMenuItemSize (item.text, item.isSeparator, 40, w, h);
        // The second item as if under the mouse.
        lf.drawPopupMenuItem (g, { 0, y, width, h }, item.isSeparator, item.isEnabled, item.itemID == MainMenu::videoChannelId,
                              item.isTicked, item.subMenu != nullptr, item.text, item.shortcutKeyDescription,
                              item.image.get(), item.colour.isTransparent() ? nullptr : &item.colour);
        y += h;
    }
}
