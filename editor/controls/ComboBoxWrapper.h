#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows the items of a combo box as a row (wider than high) or a column of
    toggle buttons and keeps both in step: button i stands for item id i + 1.

    The buttons are drawn by their look-and-feel. The combo box is not owned and
    must outlive the wrapper. Message thread only.
*/
class ComboBoxWrapper : public juce::Component
    , private juce::ComboBox::Listener
{
public:
    /** One button per item of the box at construction, labelled with the item's text.
        The reserves are taken off the width and height before the button size is worked out. */
    explicit ComboBoxWrapper (juce::ComboBox& box, const juce::String& text = {},
                              float horizontalReserve = 0.0f, float verticalReserve = 0.0f);
    ~ComboBoxWrapper() override;

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::Button* getButton (int index) const noexcept { return buttons[index]; }
    const juce::String& getText() const noexcept { return text; }

    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*);

    juce::ComboBox* comboBox;
    juce::OwnedArray<juce::Button> buttons;
    float horizontalReserve, verticalReserve;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxWrapper)
};
