#pragma once

#include "editor/controls/ComboBoxWrapper.h"
#include "editor/controls/IconButton.h"
#include "editor/controls/ToggleControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One window of every control that the main look-and-feel and the icon
    buttons draw, in each of their states, laid out at the editor's 820 x 512.
    Popup menus and tooltips open windows of their own, so their look is shown
    by calling the look-and-feel directly. */
class ControlsGallery : public juce::Component
{
public:
    ControlsGallery();
    ~ControlsGallery() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::OwnedArray<juce::Slider> knobs;
    juce::OwnedArray<juce::Button> buttons;
    juce::TextEditor textEditor;
    juce::ComboBox comboBox, wrappedBox;
    std::unique_ptr<ComboBoxWrapper> wrapper;
    juce::OwnedArray<IconButton> iconButtons;
    std::unique_ptr<juce::Drawable> addNewIcon;

    JUCE_DECLARE_NON_COPYABLE (ControlsGallery)
};
