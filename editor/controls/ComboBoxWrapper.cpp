/*
 * Mirrors a combo box as a set of toggle buttons. The constructor makes one TextButton per item,
 * wires each click to buttonClicked, listens to the box and syncs the toggles once. A click
 * selects an id through the box, and the box's notification comes back to comboBoxChanged, which
 * sets the toggles. resized lays the buttons out with a FlexBox.
 */
#include "ComboBoxWrapper.h"

#include <functional>

ComboBoxWrapper::ComboBoxWrapper (juce::ComboBox& box, const juce::String& caption,
                                  float hReserve, float vReserve)
    : comboBox (&box)
    , horizontalReserve (hReserve)
    , verticalReserve (vReserve)
    , text (caption)
{
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        // The button's index is the item's index, so a click later selects id index + 1.
        auto* button = buttons.add (std::make_unique<juce::TextButton> (box.getItemText (i)));
        button->onClick = [this, button] { buttonClicked (button); };
        addAndMakeVisible (button);
    }

    comboBox->addListener (this);
    // Syncs once at the start, so an item already selected shows as toggled on.
    comboBoxChanged (comboBox);
}

ComboBoxWrapper::~ComboBoxWrapper()
{
    // Dereferences the box, which is why it must outlive the wrapper.
    comboBox->removeListener (this);
}

void ComboBoxWrapper::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (width <= 0 || height <= 0 || buttons.isEmpty())
        return;

    // Example: 300 x 40 with three buttons and no reserves is laid out as a row of cells 100 x 40.
    const auto asRow = width > height;
    auto itemW = (float) width - horizontalReserve;
    auto itemH = (float) height - verticalReserve;

    if (asRow)
        itemW /= (float) buttons.size();
    else
        itemH /= (float) buttons.size();

    // A square cell gets a fixed-size button.
    if (std::equal_to<float>() (itemW, itemH))
        itemW = itemH = 36.0f;

    juce::FlexBox flex;
    flex.flexDirection = asRow ? juce::FlexBox::Direction::row : juce::FlexBox::Direction::column;
    flex.flexWrap = juce::FlexBox::Wrap::wrap;
    flex.alignContent = juce::FlexBox::AlignContent::center;
    flex.alignItems = juce::FlexBox::AlignItems::center;
    flex.justifyContent = juce::FlexBox::JustifyContent::center;

    for (auto* button : buttons)
        flex.items.add (juce::FlexItem (*button).withWidth (itemW).withHeight (itemH));

    flex.performLayout (getLocalBounds().toFloat());
}

void ComboBoxWrapper::buttonClicked (juce::Button* button)
{
    // With sendNotification, the box's listeners hear of the change, this wrapper among them, so
    // the toggles are updated through comboBoxChanged.
    comboBox->setSelectedId (buttons.indexOf (button) + 1, juce::sendNotification);
}

void ComboBoxWrapper::comboBoxChanged (juce::ComboBox* box)
{
    if (box != comboBox)
        return;

    // All toggles are cleared first, so at most one stays on, and none stays on when the id has no
    // button.
    for (auto* button : buttons)
        button->setToggleState (false, juce::dontSendNotification);

    // The box may hold ids that no button stands for (0 for nothing selected,
    // or any foreign id); the range is checked before subtracting so that
    // INT_MIN cannot overflow.
    const auto id = comboBox->getSelectedId();

    if (id >= 1 && id <= buttons.size())
        buttons.getUnchecked (id - 1)->setToggleState (true, juce::dontSendNotification);
}
