#include "ParamPanel.h"

ParamPanel::ParamPanel (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : apvts (state),
      paramID (id)
{
    caption = std::make_unique<juce::Label> (juce::String(), juce::String());
    addAndMakeVisible (*caption);
    caption->setJustificationType (juce::Justification::centred);
    caption->setText (paramID, juce::dontSendNotification);
    caption->setEditable (false, false);

    knob = std::make_unique<KnobSlider>();
    knob->setName (paramID);
    addAndMakeVisible (*knob);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 15);
    knob->onValueChange = [this] {
        if (numberBox != nullptr)
            numberBox->setValue (knob->getValue(), juce::dontSendNotification);
    };

    if (auto* parameter = apvts.getParameter (paramID))
        knob->setTextValueSuffix (parameter->getLabel());

    knob->setNumDecimalPlacesToDisplay (2);

    addMouseListener (this, true);

    attachment = std::make_unique<GestureSafeSliderAttachment> (apvts, paramID, *knob);

    numberBox = std::make_unique<NumberBox>();
    numberBox->setName (paramID + "_number_box");
    numberBox->setRange (knob->getMinimum(), juce::jmax (knob->getMaximum(), knob->getMinimum()), knob->getInterval());
    numberBox->setSkewFactor (knob->getSkewFactor(), false);
    numberBox->setNumDecimalPlacesToDisplay (juce::jmax (0, knob->getNumDecimalPlacesToDisplay()));
    // A double-click on the box returns the parameter to its default, as one on
    // the knob does; the box's own 50 would be a value of no meaning here.
    numberBox->setDoubleClickReturnValue (true, knob->getDoubleClickReturnValue());
    addChildComponent (*numberBox);
    caption->setVisible (! numberBox->isVisible());
    numberBox->addMouseListener (this, false);

    numberBox->textFromValueFunction = [this] (double value) { return knob->getTextFromValue (value); };
    numberBox->setValue (knob->getValue(), juce::dontSendNotification);
    // setValue leaves the text alone when the value happens to be the box's
    // start value, which would keep it without the knob's unit.
    numberBox->updateText();
    // The box reports each user change (drag, typed entry, double-click,
    // wheel) between a drag start and a drag end. Reported to the knob as its
    // own drag, that becomes the attachment's gesture: the host hears begin and
    // end, and the undo manager starts a new transaction.
    numberBox->onDragStart = [this] {
        if (boxGesture == nullptr && knob != nullptr)
            boxGesture = std::make_unique<juce::Slider::ScopedDragNotification> (*knob);
    };
    numberBox->onDragEnd = [this] { boxGesture.reset(); };
    numberBox->onValueChange = [this] {
        if (knob != nullptr)
            moveKnob (numberBox->getValue());
    };
    numberBox->onEntryEnded = [this] { showForPointerPosition(); };
}

ParamPanel::~ParamPanel()
{
    removeMouseListener (this);

    // The box outlives the members its callbacks reach (boxGesture above all),
    // and a box destroyed mid-drag still reports the drag's end.
    numberBox->onDragStart = nullptr;
    numberBox->onDragEnd = nullptr;
    numberBox->onValueChange = nullptr;
    numberBox->onEntryEnded = nullptr;

    boxGesture.reset();
}

void ParamPanel::mouseMove (const juce::MouseEvent&)
{
}

void ParamPanel::mouseEnter (const juce::MouseEvent&)
{
    numberBox->setVisible (true);
    caption->setVisible (false);
}

void ParamPanel::mouseExit (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;

    numberBox->setVisible (false);
    caption->setVisible (true);
}

void ParamPanel::showForPointerPosition()
{
    // While the box's editor was open it was modal, and JUCE gave a mouse-exit
    // from the knob to nobody: the pointer may have left long ago.
    const auto inside = getLocalBounds().contains (getMouseXYRelative());
    numberBox->setVisible (inside);
    caption->setVisible (! inside);
}

void ParamPanel::mouseDown (const juce::MouseEvent&)
{
}

void ParamPanel::mouseUp (const juce::MouseEvent&)
{
}

void ParamPanel::mouseDrag (const juce::MouseEvent&)
{
}

void ParamPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const juce::Rectangle<int> textArea (6, 2, juce::jmax (w - 12, 0), juce::jmax (juce::jmin (h, 18) - 4, 0));

    caption->setBounds (textArea);
    numberBox->setBounds (textArea);
    knob->setBounds (0, textArea.getHeight() - 2, w, juce::jmin (w, h));
}

void ParamPanel::setValue (double value)
{
    moveKnob (value);
    numberBox->setValue (knob->getValue(), juce::dontSendNotification);
    repaint();
}

void ParamPanel::moveKnob (double value)
{
    // Synchronous, so the attachment writes the parameter while the gesture is
    // open; a change after its end would reach the host outside any gesture
    // and join whichever undo transaction came next.
    if (boxGesture != nullptr)
    {
        knob->setValue (value, juce::sendNotificationSync);
        return;
    }

    // The box also sends one late notification of its own start-up value,
    // which is the knob's: no gesture for a change that changes nothing.
    if (value == knob->getValue())
        return;

    const juce::Slider::ScopedDragNotification gesture (*knob);
    knob->setValue (value, juce::sendNotificationSync);
}

void ParamPanel::setup (const juce::String& captionText, float min, float max, float interval)
{
    caption->setText (captionText, juce::dontSendNotification);
    knob->setRange ((double) min, (double) max, (double) interval);
}
