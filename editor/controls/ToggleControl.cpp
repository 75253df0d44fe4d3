/*
 * Sets up toggle icon buttons with an on-colour and no highlight, and builds the menu button from
 * the embedded icon.
 */
#include "ToggleControl.h"

#include "../EmbeddedResources.h"

ToggleControl::ToggleControl (IconShape iconShape, float iconScale, juce::Colour onColour)
    : IconButton (std::move (iconShape), iconScale, juce::Colour (defaultIconColour))
{
    setClickingTogglesState (true);
    showHighlight = false;
    setOnColour (onColour);
}

ToggleControl::~ToggleControl() = default;

void ToggleControl::reset()
{
    showHighlight = false;
    repaint();
}

std::unique_ptr<ToggleControl> ToggleControl::createMenuButton (juce::Colour onColour)
{
    auto button = std::make_unique<ToggleControl> (IconShape (EmbeddedResources::getMenuIconPath(), IconShape::fill, 1.0f),
                                                   0.5f, onColour);
    button->reset();
    // Undoes the constructor's click-toggling, so a click never leaves the menu button on.
    button->setClickingTogglesState (false);
    return button;
}
