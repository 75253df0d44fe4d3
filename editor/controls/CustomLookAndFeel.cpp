/*
 * Supplies a number box's value label and caret on top of LookAndFeel_V4. The constructor sets the
 * embedded typeface as the default sans-serif, which then applies to everything this look-and-feel
 * draws.
 */
#include "CustomLookAndFeel.h"

#include "CustomLabel.h"

#include "../EmbeddedResources.h"

CustomLookAndFeel::CustomLookAndFeel()
{
    setDefaultSansSerifTypeface (EmbeddedResources::getTypeface());
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

juce::Label* CustomLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new CustomLabel();
    label->setJustificationType (juce::Justification::centred);

    // The slider's text-box colour is used both for viewing and for editing, so the text keeps its
    // colour when an entry opens.
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);
    label->setColour (juce::Label::textColourId, text);
    label->setColour (juce::Label::textWhenEditingColourId, text);
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0x00ffffff));

    label->setInterceptsMouseClicks (false, false);
    label->setFont (juce::Font (14.0f, juce::Font::plain));
    return label;
}

juce::CaretComponent* CustomLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    // The caret takes its colour from the focus owner's label text. When there is no owner, it
    // uses this look-and-feel's own label colour.
    caret->setColour (juce::CaretComponent::caretColourId,
                      keyFocusOwner != nullptr ? keyFocusOwner->findColour (juce::Label::textColourId)
                                               : findColour (juce::Label::textColourId));
    return caret;
}
