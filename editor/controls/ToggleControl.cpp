#include "ToggleControl.h"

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
