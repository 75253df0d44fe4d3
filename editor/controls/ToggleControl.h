#pragma once

#include "IconButton.h"

/** An IconButton that toggles when clicked and shows its icon in an on-colour
    while on. The main window's menu button is one, with click-toggling switched
    off again so that it never stays on.
*/
class ToggleControl : public IconButton
{
public:
    ToggleControl (IconShape icon, float iconScale, juce::Colour onColour);
    ~ToggleControl() override;

    /** Drops the highlight fill. */
    void reset();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleControl)
};
