/*
 * A slider that keeps fixed name lists for note pitches and note lengths, and turns values into
 * text. Large values in hertz or milliseconds are shown in the next larger unit.
 */
#include "CustomSlider.h"

namespace
{
    juce::StringArray makeNoteNames()
    {
        static const char* const pitches[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        juce::StringArray names;

        // Octaves -2 to 5 give 8 x 12 = 96 names, from C-2 to B5. Adding C6 makes 97 in all.
        for (int octave = -2; octave <= 5; ++octave)
            for (auto* pitch : pitches)
                names.add (pitch + juce::String (octave));

        names.add ("C6");
        return names;
    }

    juce::String textFor (double value, int decimals, const juce::String& suffix)
    {
        return juce::String (value, decimals) + suffix;
    }
} // namespace

// Each length list runs from shortest to longest. The triplet and dotted lists fit their variants
// in between the plain lengths, and the last list holds them all.
CustomSlider::CustomSlider()
    : noteNames (makeNoteNames()),
      noteLengths ({ "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1" }),
      noteLengthsTriplet ({ "1/128", "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4",
                            "1/2T", "1/2", "1/1T", "1/1", "2/1" }),
      noteLengthsDotted ({ "1/128", "1/64", "1/64D", "1/32", "1/32D", "1/16", "1/16D", "1/8", "1/8D", "1/4",
                           "1/4D", "1/2", "1/2D", "1/1", "2/1" }),
      noteLengthsAll ({ "1/128", "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D",
                        "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2", "1/1T", "1/2D", "1/1", "2/1" })
{
}

CustomSlider::~CustomSlider() = default;

void CustomSlider::valueChanged()
{
}

juce::String CustomSlider::getTextFromValue (double value)
{
    const auto suffix = getTextValueSuffix();

    // A custom text function is used only when no suffix is set. With a suffix, the built-in
    // formatting below is used instead.
    if (textFromValueFunction != nullptr && suffix.isEmpty())
        return textFromValueFunction (value);

    // Example: 440 with " Hz" gives "440.00 Hz". Negative values also take this path.
    if (value < 1000.0)
        return textFor (value, 2, suffix);

    // Thousands: only the two units that have a larger name keep one. No
    // parameter with another unit reaches 1000.
    if (suffix == " Hz")
        return textFor (value / 1000.0, 2, " kHz");

    // Example: 2500 with " ms" gives "2.50 s".
    if (suffix == " ms")
        return textFor (value / 1000.0, 2, " s");

    // Any other suffix is dropped: 1500 with " %" gives "1.50".
    return textFor (value / 1000.0, 2, {});
}
