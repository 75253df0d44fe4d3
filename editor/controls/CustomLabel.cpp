#include "CustomLabel.h"

#include "NumberBox.h"

namespace
{
    /** At most five characters of "-0123456789.", as typed or pasted. A comma
        is the decimal point of many keyboards, and the minus sign U+2212 is
        what a copied figure often carries: dropped, they would leave the rest
        to be read as another number ("-1,5" as -15, a U+2212 minus and 6 as 6). */
    class NumberEntryFilter : public juce::TextEditor::LengthAndCharacterRestriction
    {
    public:
        NumberEntryFilter() : LengthAndCharacterRestriction (5, "-0123456789.") {}

        juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
        {
            const auto asTyped = newInput.replaceCharacter (',', '.').replaceCharacter ((juce::juce_wchar) 0x2212, '-');
            return LengthAndCharacterRestriction::filterNewText (editor, asTyped);
        }
    };
} // namespace

CustomLabel::CustomLabel()
    : juce::Label ({}, {})
{
}

CustomLabel::~CustomLabel() = default;

juce::TextEditor* CustomLabel::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setJustification (juce::Justification::centred);
    textEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    textEditor->setInputFilter (new NumberEntryFilter(), true);
    textEditor->setIndents (4, 0);
    return textEditor;
}

void CustomLabel::editorShown (juce::TextEditor* textEditor)
{
    textEditor->setMouseCursor (juce::MouseCursor::NoCursor);
    // clear() also drops the undo history, so an undo cannot bring the old
    // value text back in front of what is typed.
    textEditor->clear();
    // Typed in, not set: setText also stores the text in the editor's value,
    // whose asynchronous update later sets the editor back to it, dropping a
    // key that came before the message loop ran (a quick "-6" entered as "-").
    // Typing sends the change message all the same.
    textEditor->insertTextAtCaret (pendingNumberKey);
    pendingNumberKey.clear();
}

namespace
{
    /** The box whose entry is about to end, or nothing when no entry is open. */
    juce::Component::SafePointer<NumberBox> boxWithOpenEntry (const juce::Label& label)
    {
        return label.isBeingEdited() ? dynamic_cast<NumberBox*> (label.getParentComponent()) : nullptr;
    }

    // Taking the value may end in callbacks that delete the label (and even the
    // box): only a box that is still there is told.
    void tellEntryEnded (const juce::Component::SafePointer<NumberBox>& box, bool endedByKey)
    {
        if (box == nullptr)
            return;

        if (box->onEntryEnded != nullptr)
            box->onEntryEnded();

        // The editor went with the keyboard focus, which JUCE then gives to
        // nobody: the next Tab would lead nowhere, and keys would pass to the
        // host. A box its owner has just hidden cannot take it.
        if (endedByKey && box != nullptr && box->isShowing()
            && juce::Component::getCurrentlyFocusedComponent() == nullptr)
            box->grabKeyboardFocus();
    }
} // namespace

void CustomLabel::textEditorReturnKeyPressed (juce::TextEditor& textEditor)
{
    // Also how JUCE ends an entry on a lost focus (the editor no longer has
    // it) and on a click elsewhere.
    const auto endedByKey = textEditor.hasKeyboardFocus (false) && ! endingByClickElsewhere;
    const auto box = boxWithOpenEntry (*this);
    juce::Label::textEditorReturnKeyPressed (textEditor);
    tellEntryEnded (box, endedByKey);
}

void CustomLabel::textEditorEscapeKeyPressed (juce::TextEditor& textEditor)
{
    const auto endedByKey = textEditor.hasKeyboardFocus (false) && ! endingByClickElsewhere;
    const auto box = boxWithOpenEntry (*this);
    juce::Label::textEditorEscapeKeyPressed (textEditor);
    tellEntryEnded (box, endedByKey);
}

void CustomLabel::inputAttemptWhenModal()
{
    // The entry ends first (committed as Return would), and JUCE then
    // delivers the click to the component it was meant for, which may take
    // the focus: it is left where that click puts it, not pulled back to the
    // box.
    const juce::Component::SafePointer<CustomLabel> self (this);
    endingByClickElsewhere = true;
    juce::Label::inputAttemptWhenModal();

    if (self != nullptr)
        endingByClickElsewhere = false;
}
