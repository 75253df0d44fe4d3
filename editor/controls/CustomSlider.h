#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The slider base of every knob and number box in the editor. It owns the one
    rule by which a slider value becomes text, so knobs, the number boxes under
    them and the level widgets' boxes all read alike.

    It also carries the note-name and note-length tables; the text rule does not
    consult them. Message thread only.
*/
class CustomSlider : public juce::Slider
{
public:
    CustomSlider();
    ~CustomSlider() override;

    void valueChanged() override;

    /** Two decimals in fixed notation plus the text suffix; from 1000 up the
        value is shown in thousands, " Hz" becoming " kHz" and " ms" becoming
        " s" (any other suffix is dropped there). A text function is used only
        while the suffix is empty. */
    juce::String getTextFromValue (double value) override;

    //==============================================================================
    /** "C-2" to "C6", sharps only: 97 names. */
    const juce::StringArray noteNames;
    /** "1/128" to "2/1". */
    const juce::StringArray noteLengths;
    /** The plain lengths with triplets ("T") from 1/32T to 1/1T, by duration. */
    const juce::StringArray noteLengthsTriplet;
    /** The plain lengths with dotted values ("D") from 1/64D to 1/2D, by duration. */
    const juce::StringArray noteLengthsDotted;
    /** All three tables by duration; where a triplet and a dotted length fall
        between the same two plain lengths, the triplet comes first. */
    const juce::StringArray noteLengthsAll;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSlider)
};
