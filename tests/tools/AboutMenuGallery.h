#pragma once

#include "editor/AboutComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The About box and the main menu as the 820 x 512 main window shows them.

    "about": the About box laid over a window with its logo button and menu
    button, shown the way the logo button shows it.
    "menu": the window's top row (logo button at rest and hovered) with the main
    menu open under the menu button at 40-px rows, "Default Size" enabled as
    after the host has resized the editor. The menu is drawn through the
    look-and-feel item by item: a real popup is a window of its own.
*/
class AboutMenuGallery : public juce::Component
{
public:
    explicit AboutMenuGallery (bool showAboutBox);
    ~AboutMenuGallery() override;

    void paint (juce::Graphics&) override;

private:
    bool aboutShown;
    std::unique_ptr<juce::Drawable> logo;
    AboutComponent about;

    JUCE_DECLARE_NON_COPYABLE (AboutMenuGallery)
};
