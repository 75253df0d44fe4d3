/*
 * Checks CustomSlider's text for values and its note tables. The text test gives each row a fresh
 * slider with a suffix, and sometimes a text function, and compares getTextFromValue against the
 * expected string. The table test checks the sizes and sample entries of the tables. It then uses
 * a duration parser to check that every length table is ordered by duration and that the combined
 * table holds exactly the other three.
 */
#include "editor/controls/CustomSlider.h"

#include <gtest/gtest.h>

#include <set>

TEST (CustomSlider, TextRule)
{
    // Used only in rows with withFunction set; the value is rounded first, so 42.0 gives "value
    // 42".
    const std::function<juce::String (double)> words = [] (double v) { return "value " + juce::String (juce::roundToInt (v)); };

    struct Row
    {
        const char* name;
        double value;
        const char* suffix;
        bool withFunction;
        const char* expected;
    };

    // The rows fix the rule. Values are shown with two decimals. From 1000 on, the value is
    // divided by 1000: " ms" becomes " s", " Hz" becomes " kHz", and any other suffix is dropped.
    // The 999.996 row shows that the switch follows the raw value and not the rounded text, so it
    // prints "1000.00 ms". A text function counts only when the suffix is empty.
    const Row rows[] = {
        { "Release default", 150.0, " ms", false, "150.00 ms" },
        { "rounds down below 1000", 999.994, " ms", false, "999.99 ms" },
        { "rounds up to 1000 but stays in ms", 999.996, " ms", false, "1000.00 ms" },
        { "1000 ms becomes seconds", 1000.0, " ms", false, "1.00 s" },
        { "1500 ms", 1500.0, " ms", false, "1.50 s" },
        { "Release maximum", 4000.0, " ms", false, "4.00 s" },
        { "1000 Hz becomes kHz", 1000.0, " Hz", false, "1.00 kHz" },
        { "Hz below 1000 stays", 440.0, " Hz", false, "440.00 Hz" },
        { "Type keeps its trailing blank", 2.0, " ", false, "2.00 " },
        { "negative dB", -0.5, " dB", false, "-0.50 dB" },
        { "two decimals, rounded", 12.3456, " %", false, "12.35 %" },
        { "no suffix, no function", 7.0, "", false, "7.00" },
        { "other units lose their name from 1000 on", 2500.0, " %", false, "2.50" },
        { "a text function without a suffix is used", 42.0, "", true, "value 42" },
        { "a text function with a suffix is ignored", 150.0, " ms", true, "150.00 ms" },
        { "a text function with a suffix is ignored in thousands too", 1500.0, " ms", true, "1.50 s" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A new slider per row, so a text function set in one row never reaches a later one.
        CustomSlider slider;
        slider.setTextValueSuffix (row.suffix);

        if (row.withFunction)
            slider.textFromValueFunction = words;

        EXPECT_EQ (slider.getTextFromValue (row.value), juce::String (row.expected));
    }
}

TEST (CustomSlider, NoteTables)
{
    CustomSlider slider;

    // 97 names are eight octaves of twelve from C-2 plus a closing C6. The octave is index / 12 -
    // 2, so index 60 gives 5 - 2 = 3, that is C3.
    ASSERT_EQ (slider.noteNames.size(), 97);
    EXPECT_EQ (slider.noteNames[0], "C-2");
    EXPECT_EQ (slider.noteNames[1], "C#-2");
    EXPECT_EQ (slider.noteNames[11], "B-2");
    EXPECT_EQ (slider.noteNames[12], "C-1");
    EXPECT_EQ (slider.noteNames[60], "C3");
    EXPECT_EQ (slider.noteNames[95], "B5");
    EXPECT_EQ (slider.noteNames[96], "C6");

    // Natural names use a capital B, so a lowercase 'b' could only come from a flat.
    for (const auto& name : slider.noteNames)
        EXPECT_FALSE (name.containsChar ('b')) << name << ": sharps only";

    EXPECT_EQ (slider.noteLengths.size(), 9);
    EXPECT_EQ (slider.noteLengthsTriplet.size(), 15);
    EXPECT_EQ (slider.noteLengthsDotted.size(), 15);
    // The tables hold 9 + 15 + 15 = 39 entries between them but combine into 21. This works only
    // because the triplet and dotted tables share entries with the plain one, as the set
    // comparison below confirms.
    ASSERT_EQ (slider.noteLengthsAll.size(), 21);

    // Duration of "1/8", "1/8T", "1/8D" in whole notes.
    const auto duration = [] (const juce::String& length) {
        // getDoubleValue reads only the leading digits, so "8T" gives 8. For example "1/8T" is
        // 0.125 * 2 / 3 ≈ 0.083 and "1/16D" is 0.0625 * 1.5 = 0.094, which is why the triplet
        // comes first.
        const auto base = length.upToFirstOccurrenceOf ("/", false, false).getDoubleValue()
                          / length.fromFirstOccurrenceOf ("/", false, false).getDoubleValue();
        return length.endsWith ("T") ? base * 2.0 / 3.0 : (length.endsWith ("D") ? base * 1.5 : base);
    };

    // Every table runs by duration, and the combined one holds exactly the
    // other three, with the triplet first where a triplet and a dotted value
    // share a gap (1/8T and 1/16D both lie between 1/16 and 1/8).
    const juce::StringArray* tables[] = { &slider.noteLengths, &slider.noteLengthsTriplet,
                                          &slider.noteLengthsDotted, &slider.noteLengthsAll };
    // A std::set, so entries shared between tables are counted once.
    std::set<juce::String> unionOfThree;

    for (auto* table : tables)
    {
        // The comparison is strict, so two entries of equal duration in one table also fail, not
        // just a wrong order.
        for (int i = 1; i < table->size(); ++i)
            EXPECT_LT (duration ((*table)[i - 1]), duration ((*table)[i])) << (*table)[i - 1] << " before " << (*table)[i];

        if (table != &slider.noteLengthsAll)
            for (const auto& length : *table)
                unionOfThree.insert (length);
    }

    const std::set<juce::String> all (slider.noteLengthsAll.begin(), slider.noteLengthsAll.end());
    EXPECT_EQ (all, unionOfThree);
    EXPECT_LT (slider.noteLengthsAll.indexOf ("1/8T"), slider.noteLengthsAll.indexOf ("1/16D"));
    // Neither table reaches these extremes; indexOf gives -1 for an absent entry.
    EXPECT_EQ (slider.noteLengthsTriplet.indexOf ("1/64T"), -1);
    EXPECT_EQ (slider.noteLengthsDotted.indexOf ("1/1D"), -1);
}
