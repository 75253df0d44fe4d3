#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A number box's value text. Its editor takes at most five characters of
    "-0123456789." (a comma typed or pasted is taken as the decimal point, and
    the minus sign U+2212 as '-') and starts from the key that opened it
    (pendingNumberKey), so the first typed digit replaces the old value rather
    than adding to it. */
class CustomLabel : public juce::Label
{
public:
    CustomLabel();
    ~CustomLabel() override;

    // Every end of an entry comes through one of these two (lost focus and a
    // click elsewhere too); afterwards the number box owning the label hears
    // of it through its onEntryEnded. An entry ended by Return or Escape
    // hands the keyboard back to its box.
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    /** A click elsewhere while the editor is open ends the entry; the click
        then goes where it was aimed. */
    void inputAttemptWhenModal() override;

protected:
    juce::TextEditor* createEditorComponent() override;
    /** Takes pendingNumberKey as the editor's text and empties it, so no later
        editor, however it is opened, starts from a stale key. */
    void editorShown (juce::TextEditor*) override;

private:
    bool endingByClickElsewhere = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLabel)
};
