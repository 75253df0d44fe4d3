#include "CustomLabel.h"

#include "NumberBox.h"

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
    textEditor->setInputRestrictions (5, "-0123456789.");
    textEditor->setIndents (4, 0);
    return textEditor;
}

void CustomLabel::editorShown (juce::TextEditor* textEditor)
{
    textEditor->setMouseCursor (juce::MouseCursor::NoCursor);
    // clear() also drops the undo history, so an undo cannot bring the old
    // value text back in front of what is typed.
    textEditor->clear();
    textEditor->setText (pendingNumberKey, true);
    pendingNumberKey.clear();
}
