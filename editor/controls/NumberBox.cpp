#include "NumberBox.h"

juce::String pendingNumberKey;

namespace
{
    constexpr double dragSensitivity = 0.1;
    // Twenty times finer than a plain drag, for fine-tuning.
    constexpr double fineDragSensitivity = 0.005;
} // namespace

NumberBox::NumberBox()
{
    setLookAndFeel (&lookAndFeel);
    setColour (trackColourId, juce::Colour (0x00ffffff));
    setSliderStyle (LinearBarVertical);
    setTextBoxIsEditable (true);
    setVelocityBasedMode (true);
    setVelocityModeParameters (dragSensitivity, 1, 0.09, false, juce::ModifierKeys::ctrlAltCommandModifiers);
    setRange (0.0, 100.0, 0.01);
    setValue (50.0, juce::sendNotificationAsync);
    setDoubleClickReturnValue (true, 50.0);
    setWantsKeyboardFocus (true);
    onValueChange = [this] { updateText(); };
}

NumberBox::~NumberBox()
{
    setLookAndFeel (nullptr);
}

void NumberBox::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void NumberBox::mouseDown (const juce::MouseEvent& e)
{
    CustomSlider::mouseDown (e);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void NumberBox::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
        CustomSlider::mouseDrag (e);

    // Ctrl is read per drag event, so pressing or releasing it mid-drag
    // changes the speed from the next event on.
    setVelocityModeParameters (e.mods.isCtrlDown() ? fineDragSensitivity : dragSensitivity,
                               1, 0.1, false, juce::ModifierKeys::ctrlAltCommandModifiers);
}

void NumberBox::mouseUp (const juce::MouseEvent& e)
{
    CustomSlider::mouseUp (e);
    // The drag hid the pointer and let it run unbounded; bring it back where
    // the drag began. JUCE already gives this position in logical (scaled)
    // screen coordinates.
    auto source = e.source;
    source.setScreenPosition (source.getLastMouseDownPosition());
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void NumberBox::paint (juce::Graphics& g)
{
    if (! (showFocusFrame && hasKeyboardFocus (true)))
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto arm = 0.15f * juce::jmin (w, h);

    juce::Path bracket;
    bracket.startNewSubPath (0.0f, 0.0f);
    bracket.lineTo (0.0f, arm);
    bracket.startNewSubPath (0.0f, 0.0f);
    bracket.lineTo (arm, 0.0f);

    juce::Path frame;
    const std::pair<juce::Point<float>, float> corners[] = {
        { { 0.0f, 0.0f }, 0.0f },
        { { w, 0.0f }, juce::MathConstants<float>::halfPi },
        { { w, h }, juce::MathConstants<float>::pi },
        { { 0.0f, h }, 1.5f * juce::MathConstants<float>::pi },
    };

    for (const auto& [corner, angle] : corners)
        frame.addPath (bracket, juce::AffineTransform::rotation (angle).translated (corner));

    // Centred on the edges: the outer half of each stroke is clipped away.
    g.setColour (findColour (textBoxOutlineColourId));
    g.strokePath (frame, juce::PathStrokeType (arm / 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

bool NumberBox::keyPressed (const juce::KeyPress& key)
{
    // A comma is the decimal point of many keyboards, and U+2212 the minus
    // sign some layouts and input methods type: each opens the entry as a
    // point or a minus does, and the editor takes it as one.
    const auto isNumberCharacter = [] (juce::juce_wchar c)
    {
        return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ',' || c == 0x2212;
    };
    const auto character = key.getTextCharacter();
    const auto mods = key.getModifiers();

    // Judged by the character the key types, which goes into the editor past
    // its input filter: Shift+1 typing '!' is no digit, and the number pad's
    // keys carry codes of their own (on Linux its minus comes as a soft
    // hyphen's), yet type digits, '-' and '.' as the main keys do. A key held
    // with Ctrl, Alt or Command is a shortcut, not typing.
    if (! isNumberCharacter (character) || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    pendingNumberKey = juce::String::charToString (character);
    showTextBox();
    return true;
}

namespace
{
    /** An optional minus, then digits with at most one decimal point, at least one digit. */
    bool isOneNumber (const juce::String& text)
    {
        auto c = text.getCharPointer();

        if (*c == '-')
            ++c;

        auto digits = 0, points = 0;

        for (; ! c.isEmpty(); ++c)
        {
            if (*c >= '0' && *c <= '9')
                ++digits;
            else if (*c != '.' || ++points > 1)
                return false;
        }

        return digits > 0;
    }
} // namespace

double NumberBox::getValueFromText (const juce::String& text)
{
    // The slider reads whatever number a text starts with, and a text that
    // starts with none as 0: a slip of a key ("--6", "-.-5") would set the top
    // of a level's range and "6-" would pass for 6. Tab also opens the editor
    // empty, and JUCE commits whatever an editor holds when it loses focus.
    // Anything that is not one number therefore reads as the value the box
    // already holds, which the slider takes as no change at all.
    const auto number = text.trim();

    if (! isOneNumber (number))
        return getValue();

    return CustomSlider::getValueFromText (number);
}
