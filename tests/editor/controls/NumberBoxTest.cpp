/*
 * Drives NumberBox through its keyboard, mouse and painting code, and checks NumberBoxComplex's
 * text and its hiding on focus loss. ShownBox puts a 60 x 15 box on screen with the shared
 * pendingNumberKey cleared. editor() finds the text editor of the box's child label, if one is
 * open. The keyboard tests open that editor with a key and then type into it through the editor's
 * own keyPressed. The mouse tests call the box's handlers directly, or go through a window for a
 * double-click. The frame test paints at four times scale and probes mirrored pixels in each
 * corner.
 */
#include "editor/controls/NumberBox.h"
#include "editor/controls/NumberBoxComplex.h"
#include "../EditorTestSupport.h"
#include "ControlsTestSupport.h"

using namespace editor_testing;
using namespace controls_testing;

namespace
{
    struct ShownBox
    {
        ShownBox()
        {
            // pendingNumberKey is shared between boxes, so clearing it stops a key left by an
            // earlier row from appearing in this box's editor.
            pendingNumberKey.clear();
            box.setSize (60, 15);
        }

        // Returns the first label child's open editor, or nullptr when there is no label or it has
        // no editor open.
        juce::TextEditor* editor() const
        {
            for (auto* child : box.getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    return label->getCurrentTextEditor();

            return nullptr;
        }

        NumberBox box;
        // Declared after box, so it is built after the box and destroyed before it.
        OnScreen screen { box };
    };

    void type (juce::TextEditor& editor, const juce::String& text)
    {
        for (auto c : text)
            editor.keyPressed (typed (c));
    }
} // namespace

TEST (NumberBox, KeysThatOpenTheEditor)
{
    struct Row
    {
        const char* name;
        juce::KeyPress key;
        bool consumed;
        const char* editorText; // nullptr: no editor opens
    };

    // In short, digits, minus and point open the editor holding that character, with comma and
    // number-pad point becoming "." and U+2212 becoming "-". Letters, space, arrows, plus and keys
    // held with Ctrl or Alt are not taken. Shift is allowed only while the typed character is
    // still a digit, point or minus.
    const Row rows[] = {
        { "digit", typed ('7'), true, "7" },
        { "zero", typed ('0'), true, "0" },
        { "minus", typed ('-'), true, "-" },
        { "letter", typed ('a'), false, nullptr },
        { "space", juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), false, nullptr },
        { "arrow up", juce::KeyPress (juce::KeyPress::upKey), false, nullptr },
        { "arrow left", juce::KeyPress (juce::KeyPress::leftKey), false, nullptr },
        { "point", typed ('.'), true, "." },
        // The number pad's keys have codes of their own where the system keeps them apart.
        { "number pad 6", juce::KeyPress (juce::KeyPress::numberPad6, {}, '6'), true, "6" },
        { "number pad minus", juce::KeyPress (juce::KeyPress::numberPadSubtract, {}, '-'), true, "-" },
        { "number pad point", juce::KeyPress (juce::KeyPress::numberPadDecimalPoint, {}, '.'), true, "." },
        { "number pad point typing a comma", juce::KeyPress (juce::KeyPress::numberPadDecimalPoint, {}, ','), true, "." },
        { "number pad minus as the X11 peer codes it", juce::KeyPress (0xad, {}, '-'), true, "-" },
        { "number pad plus", juce::KeyPress (juce::KeyPress::numberPadAdd, {}, '+'), false, nullptr },
        { "ctrl+5, a shortcut", juce::KeyPress ('5', juce::ModifierKeys::ctrlModifier, '5'), false, nullptr },
        { "alt+minus, a shortcut", juce::KeyPress ('-', juce::ModifierKeys::altModifier, '-'), false, nullptr },
        { "comma, the decimal point of many keyboards", typed (','), true, "." },
        { "U+2212, the minus sign some layouts type", typed ((juce::juce_wchar) 0x2212), true, "-" },
        // On an AZERTY keyboard the digits and the point take Shift.
        { "shift+6 typing '6'", juce::KeyPress ('6', juce::ModifierKeys::shiftModifier, '6'), true, "6" },
        { "shift+point typing '.'", juce::KeyPress ('.', juce::ModifierKeys::shiftModifier, '.'), true, "." },
        // A digit or minus key whose character is something else, as Shift
        // makes it on many layouts: the character decides.
        { "shift+1 typing '!'", juce::KeyPress ('1', juce::ModifierKeys::shiftModifier, '!'), false, nullptr },
        { "shift+minus typing '_'", juce::KeyPress ('-', juce::ModifierKeys::shiftModifier, '_'), false, nullptr },
        { "shift+point typing '>'", juce::KeyPress ('.', juce::ModifierKeys::shiftModifier, '>'), false, nullptr },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ShownBox shown;
        ASSERT_TRUE (shown.screen.focus (shown.box));

        // The return value tells the caller whether the box used the key.
        EXPECT_EQ (shown.box.keyPressed (row.key), row.consumed);
        testing_support::pumpMessages (30);

        auto* editor = shown.editor();

        if (row.editorText == nullptr)
        {
            EXPECT_EQ (editor, nullptr);
            // A new box holds 50, so any other value here means the key moved it.
            EXPECT_EQ (shown.box.getValue(), 50.0) << "an arrow must not step the value";
        }
        else if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor opened"; // and the rows after are still tried
        }
        else
        {
            EXPECT_EQ (editor->getText(), juce::String (row.editorText));
            // The caret sits after the single character, so the next key adds to it instead of
            // replacing it.
            EXPECT_EQ (editor->getCaretPosition(), 1) << "typing goes on after the key";
        }
    }
}

TEST (NumberBox, TypedNumberIsEnteredWithReturn)
{
    ShownBox shown;
    ASSERT_TRUE (shown.screen.focus (shown.box));

    ASSERT_TRUE (shown.box.keyPressed (typed ('7')));
    auto* editor = shown.editor();
    ASSERT_NE (editor, nullptr);
    testing_support::pumpMessages (30);

    // Typed into the open editor, so "7" and "5" give "75".
    type (*editor, "5");
    EXPECT_EQ (editor->getText(), "75");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    testing_support::pumpMessages (30);

    EXPECT_EQ (shown.editor(), nullptr);
    EXPECT_DOUBLE_EQ (shown.box.getValue(), 75.0);
    // Entered as a value, it is shown again with the box's two decimals.
    EXPECT_EQ (shown.box.getTextFromValue (shown.box.getValue()), "75.00");
}

TEST (NumberBox, EditorTakesAtMostFiveNumberCharacters)
{
    ShownBox shown;
    ASSERT_TRUE (shown.screen.focus (shown.box));
    ASSERT_TRUE (shown.box.keyPressed (typed ('1')));
    auto* editor = shown.editor();
    ASSERT_NE (editor, nullptr);

    type (*editor, "x");
    EXPECT_EQ (editor->getText(), "1") << "a letter is refused";
    type (*editor, "2.3-");
    // The filter counts characters without checking form, so "12.3-" is accepted though it is not
    // a number.
    EXPECT_EQ (editor->getText(), "12.3-") << "digits, point and minus are taken";
    type (*editor, "4");
    EXPECT_EQ (editor->getText(), "12.3-") << "a sixth character is refused";

    // A comma is the decimal point of many keyboards, and U+2212 the minus
    // sign of many copied figures: each is taken as what it means, typed or
    // pasted over the whole text, within the same five characters.
    editor->selectAll();
    type (*editor, juce::String::charToString ((juce::juce_wchar) 0x2212) + "1,5");
    EXPECT_EQ (editor->getText(), "-1.5");
    editor->selectAll();
    editor->insertTextAtCaret (juce::String::charToString ((juce::juce_wchar) 0x2212) + "12,75 dB");
    // The minus sign and comma are mapped, the space and letters are dropped, and the remaining
    // "-12.75" is cut to five characters, giving "-12.7".
    EXPECT_EQ (editor->getText(), "-12.7");
}

TEST (NumberBox, PendingKeyIsClearedOnceAnEditorTookIt)
{
    ShownBox first;
    ASSERT_TRUE (first.screen.focus (first.box));
    ASSERT_TRUE (first.box.keyPressed (typed ('7')));
    ASSERT_NE (first.editor(), nullptr);
    EXPECT_EQ (first.editor()->getText(), "7");
    // The first editor has used up the shared key.
    EXPECT_TRUE (pendingNumberKey.isEmpty());

    // Another box whose editor opens by some other way than a typed key.
    NumberBox other;
    other.setSize (60, 15);
    OnScreen screen (other);
    // Opened directly, with no key pressed, so any text in this editor could only be a leftover
    // from the first box.
    other.showTextBox();
    juce::TextEditor* editor = nullptr;

    for (auto* child : other.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            editor = label->getCurrentTextEditor();

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "") << "no stale key";
}

TEST (NumberBox, CtrlDragIsTwentyTimesFiner)
{
    // Drags of 100 px run at the full velocity-mode speed, so the change per
    // event is proportional to the sensitivity alone.
    const auto secondDragChange = [] (juce::ModifierKeys mods) {
        NumberBox box;
        box.setSize (60, 15);
        const juce::Point<float> down (30.0f, 7.0f);
        // The same modifiers go with every event, so Ctrl is held through the whole drag.
        box.mouseDown (mouseEvent (box, down, mods));
        box.mouseDrag (mouseEvent (box, down.translated (0.0f, -100.0f), mods, 1, true, down));
        const auto afterFirst = box.getValue();
        box.mouseDrag (mouseEvent (box, down.translated (0.0f, -200.0f), mods, 1, true, down));
        // Only the second drag event's change is measured, leaving out whatever the first event
        // alone adds.
        const auto change = box.getValue() - afterFirst;
        box.mouseUp (mouseEvent (box, down.translated (0.0f, -200.0f), mods, 1, true, down));
        return change;
    };

    const auto plain = secondDragChange (juce::ModifierKeys::leftButtonModifier);
    const auto fine = secondDragChange (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    EXPECT_GT (plain, 0.0) << "dragging up raises the value";
    ASSERT_GT (fine, 0.0);
    EXPECT_NEAR (plain / fine, 20.0, 1.0e-6);
    // 2.0 per 100 px plain, so the fine drag moves 0.1.
    EXPECT_NEAR (plain, 2.0, 1.0e-9);
}

TEST (NumberBox, DoubleOrAltClickReturnsToFifty)
{
    struct Row
    {
        const char* name;
        int clicks;
        juce::ModifierKeys mods;
        double minimum, expected;
    };

    const auto left = juce::ModifierKeys::leftButtonModifier;
    // A reset to 50 happens only when 50 lies in the range. With a minimum of 60 the value stays
    // at 80.
    const Row rows[] = {
        { "double-click", 2, left, 0.0, 50.0 },
        { "alt-click", 1, left | juce::ModifierKeys::altModifier, 0.0, 50.0 },
        { "50 outside the range: nothing", 2, left, 60.0, 80.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        NumberBox box;
        box.setSize (60, 15);
        // The range is set before the value, so 80 is valid in every row.
        box.setRange (row.minimum, 100.0, 0.01);
        box.setValue (80.0, juce::dontSendNotification);

        if (row.clicks == 2)
        {
            // Through a window, in the order JUCE delivers a double-click.
            OnScreen screen (box);
            RealMouse (box).doubleClick ({ 30.0f, 7.0f });
        }
        else
        {
            // A single alt-click goes straight to the handlers, with a click count of one.
            const auto e = mouseEvent (box, { 30.0f, 7.0f }, row.mods, row.clicks);
            box.mouseDown (e);
            box.mouseUp (e);
        }

        EXPECT_DOUBLE_EQ (box.getValue(), row.expected);
    }
}

TEST (NumberBox, FocusFrameBrackets)
{
    // A 60 x 15 box: arms of 0.15 * 15 = 2.25 px, strokes of 1.125 px centred
    // on the edges, so 0.5625 px of each shows. Painted 4 times larger, an arm
    // covers pixels 0-8 and the visible stroke pixels 0-1 (2 partly).
    constexpr float scale = 4.0f;
    const auto red = juce::Colour (0xffff0000);
    const auto black = juce::Colour (0xff000000);

    struct Probe
    {
        const char* name;
        int x, y; // pixels of the scaled top-left corner
        bool onFrame;
    };

    const Probe probes[] = {
        { "along the top arm", 4, 0, true },
        { "top arm, inner stroke row", 4, 1, true },
        { "under the top arm's stroke", 4, 3, false },
        { "last pixel of the top arm", 8, 0, true },
        { "past the top arm", 9, 0, false },
        { "along the side arm", 0, 4, true },
        { "last pixel of the side arm", 0, 8, true },
        { "past the side arm", 0, 9, false },
        { "inside the bracket", 4, 4, false },
    };

    struct Row
    {
        const char* name;
        bool focused, showFrame;
    };

    // The brackets should appear only when the box has focus and showFocusFrame is on.
    const Row rows[] = { { "focused", true, true }, { "not focused", false, true }, { "frame switched off", true, false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        NumberBox box;
        box.setSize (60, 15);
        box.showFocusFrame = row.showFrame;
        box.setColour (juce::Slider::textBoxOutlineColourId, red);
        Backdrop host (box, black);
        // The backdrop is put on screen so the box inside it can take keyboard focus.
        OnScreen screen (host);

        if (row.focused)
            ASSERT_TRUE (screen.focus (box));

        const auto image = host.snapshot (scale);
        const auto w = image.getWidth();
        const auto h = image.getHeight();

        for (const auto& probe : probes)
        {
            // The same probe at each of the four corners.
            const juce::Point<int> at[] = { { probe.x, probe.y }, { w - 1 - probe.x, probe.y },
                                            { w - 1 - probe.x, h - 1 - probe.y }, { probe.x, h - 1 - probe.y } };

            for (int corner = 0; corner < 4; ++corner)
            {
                const auto expected = probe.onFrame && row.focused && row.showFrame ? red : black;
                EXPECT_TRUE (coloursNear (image.getPixelAt (at[corner].x, at[corner].y), expected))
                    << probe.name << ", corner " << corner;
            }
        }
    }
}

TEST (NumberBoxComplex, FixedDecimalsAndHidingOnMouseFocusLoss)
{
    NumberBoxComplex box;
    box.setTextValueSuffix (" dB");

    struct TextRow
    {
        int decimals;
        double value;
        const char* expected;
    };

    // Decimals are fixed by the field. 1500 stays "1500.0 dB" with no switch to thousands, and
    // 12.7 with no decimals rounds to "13 dB".
    const TextRow texts[] = { { 3, -1.23456, "-1.235 dB" }, { 0, 12.7, "13 dB" }, { 1, 1500.0, "1500.0 dB" } };

    for (const auto& row : texts)
    {
        box.decimals = row.decimals;
        EXPECT_EQ (box.getTextFromValue (row.value), juce::String (row.expected)) << row.decimals << " decimals";
    }

    struct FocusRow
    {
        const char* name;
        bool hideOnFocusLoss;
        juce::Component::FocusChangeType cause;
        bool staysVisible;
    };

    const FocusRow rows[] = {
        { "mouse click hides", true, juce::Component::focusChangedByMouseClick, false },
        { "tab key keeps it", true, juce::Component::focusChangedByTabKey, true },
        { "hiding switched off", false, juce::Component::focusChangedByMouseClick, true },
    };

    // One box serves every row, so it is made visible again before each call.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        box.setVisible (true);
        box.hideOnFocusLoss = row.hideOnFocusLoss;
        // Called directly with each cause. Only a mouse click with hiding switched on makes the
        // box invisible.
        box.focusLost (row.cause);
        EXPECT_EQ (box.isVisible(), row.staysVisible);
    }
}
