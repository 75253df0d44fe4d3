#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A switch that hosts may not automate; the editor and the project state still set it. */
class AudioParameterBoolNoAuto : public juce::AudioParameterBool
{
public:
    AudioParameterBoolNoAuto (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultValue);

    bool isAutomatable() const override;
};
