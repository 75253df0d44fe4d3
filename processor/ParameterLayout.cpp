/*
 * Builds the plug-in's parameter layout: nine float parameters from the floatRows table, each with
 * range, default, unit label and the shared text conversions, then three switches, the last of
 * which hosts cannot automate. The push order fixes each parameter's index.
 */
#include "ParameterLayout.h"

#include "AudioParameterBoolNoAuto.h"
#include "ParameterIDs.h"

namespace
{
    struct FloatRow
    {
        const char* id;
        const char* name;
        // A skew below 1 gives more of the normalised range to low values: for Release, normalised
        // 0.5 maps to about 1 + 3999 × 0.5^3, roughly 501 ms.
        float start, end, interval, skew, defaultValue;
        const char* label;
    };

    // The Release skew is the float nearest 0.333333 (0.33333299), not 1/3: the
    // difference moves every normalised Release value that a host has stored.
    constexpr FloatRow floatRows[] = {
        { ParameterIDs::headroom, "Headroom", -36.0f, 0.0f, 0.001f, 1.0f, -0.5f, " dB" },
        { ParameterIDs::ceiling, "Ceiling", -36.0f, 0.0f, 0.001f, 1.0f, -0.5f, " dB" },
        { ParameterIDs::release, "Release", 1.0f, 4000.0f, 0.001f, 0.333333f, 150.0f, " ms" },
        { ParameterIDs::type, "Type", 0.0f, 3.0f, 0.01f, 1.0f, 2.0f, " " },
        { ParameterIDs::clip, "Clip", 0.0f, 100.0f, 0.001f, 0.5f, 0.0f, " %" },
        { ParameterIDs::drive, "Saturation", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, " " },
        { ParameterIDs::color, "Color", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, " " },
        { ParameterIDs::dryWet, "DryWet", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, " " },
        { ParameterIDs::lookahead, "Lookahead", 0.0f, 5.0f, 0.001f, 1.0f, 3.0f, " ms" },
    };
} // namespace

juce::String stringFromValue (float value, int /*maximumStringLength*/)
{
    // Two decimals for every unit, so 150 shows as "150.00".
    return juce::String (value, 2);
}

float valueFromString (const juce::String& text)
{
    // Only the leading number is read, so "12.5 ms" gives 12.5 and text without a number gives 0.
    return text.getFloatValue();
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    for (const auto& row : floatRows)
    {
        // The skew is applied from the start of the range, not around its midpoint.
        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { row.id, ParameterIDs::versionHint },
            row.name,
            juce::NormalisableRange<float> (row.start, row.end, row.interval, row.skew, false),
            row.defaultValue,
            row.label,
            juce::AudioProcessorParameter::genericParameter,
            stringFromValue,
            valueFromString));
    }

    parameters.push_back (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { ParameterIDs::mode, ParameterIDs::versionHint }, "Mode", true));
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { ParameterIDs::bypassSwitch, ParameterIDs::versionHint }, "BypassSwitch", false));
    // LoudnessSwitch alone uses the non-automatable subclass; Mode and BypassSwitch stay
    // automatable.
    parameters.push_back (std::make_unique<AudioParameterBoolNoAuto> (
        juce::ParameterID { ParameterIDs::loudnessSwitch, ParameterIDs::versionHint }, "LoudnessSwitch", true));

    // The layout takes the parameters over from the vector in the order they were pushed.
    return { parameters.begin(), parameters.end() };
}
