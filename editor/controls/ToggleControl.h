#pragma once

#include "IconButton.h"

/** An IconButton that toggles when clicked and shows its icon in an on-colour
    while on. The main window's menu button is one (see createMenuButton).
*/
class ToggleControl : public IconButton
{
public:
    ToggleControl (IconShape icon, float iconScale, juce::Colour onColour);
    ~ToggleControl() override;

    /** Drops the highlight fill. */
    void reset();

    /** The main window's menu button: the embedded three-bar icon at half size
        in grey, with click-toggling switched off again so that it never stays on.
        The caller sets its onClick to open the menu. */
    static std::unique_ptr<ToggleControl> createMenuButton (juce::Colour onColour);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleControl)
};
