#pragma once

#include "CustomLookAndFeel.h"
#include "CustomSlider.h"

#include <functional>

/** The last digit, minus sign, decimal point or comma typed into any number
    box, handed to the text editor that the key opens. One per process, shared
    by every box and editor; emptied as soon as an editor has taken it.
    Message thread only. */
extern juce::String pendingNumberKey;

/** The editor's numeric field: only the value text is shown. Dragging up or
    down changes the value with a hidden pointer (20 times finer while Ctrl is
    held); typing a digit, minus, decimal point or comma while it has focus
    opens its editor with that character entered (a comma as the point).
    Corner brackets frame it while it has keyboard focus.

    Starts with range 0 to 100 (step 0.01) at 50, and a double-click or
    Alt-click returns it to 50; its owner sets range, text and handlers.
    Message thread only.
*/
class NumberBox : public CustomSlider
{
public:
    NumberBox();
    ~NumberBox() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    /** Puts the pointer back where the button went down. */
    void mouseUp (const juce::MouseEvent&) override;
    /** Only the focus brackets; the value text is a child label. */
    void paint (juce::Graphics&) override;
    /** Takes only a key that types '0' to '9', '-' (or the minus sign
        U+2212), '.' or ',', on the main keys or the number pad, without Ctrl,
        Alt or Command (Shift+1 typing '!' is not a digit); anything else is
        left to other handlers. */
    bool keyPressed (const juce::KeyPress&) override;
    /** A text that is one number (an optional minus, digits with at most one
        decimal point, at least one digit; blanks around it are allowed) as
        the slider reads it. Anything else (an emptied editor, "-", "--6",
        "6-", "1.2.3") reads as the value the box already holds, so that
        ending such an entry, however it ends, changes nothing. */
    double getValueFromText (const juce::String&) override;

    /** The corner brackets are drawn while this is set and the box has focus. */
    bool showFocusFrame = true;

    /** Called once a typed entry has ended (Return, Escape, lost focus), after
        its value has been taken. */
    std::function<void()> onEntryEnded;

private:
    // Declared after the slider base, so destroyed before it; the destructor
    // detaches it first.
    CustomLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberBox)
};
