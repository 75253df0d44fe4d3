#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A line of white text on a pill in the panel colour, made to lie over the
    preset bar. The main window adds one to the bar as a hidden child with an
    empty text; nothing shows it yet. Message thread only. */
class InfoLine : public juce::Component
{
public:
    InfoLine();
    ~InfoLine() override;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoLine)
};
