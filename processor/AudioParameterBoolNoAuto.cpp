/*
 * A JUCE boolean parameter whose only change from its base is answering false to isAutomatable, so
 * hosts offer no automation for it.
 */
#include "AudioParameterBoolNoAuto.h"

AudioParameterBoolNoAuto::AudioParameterBoolNoAuto (const juce::ParameterID& parameterID,
                                                    const juce::String& parameterName,
                                                    bool defaultValue)
    : juce::AudioParameterBool (parameterID, parameterName, defaultValue)
{
}

bool AudioParameterBoolNoAuto::isAutomatable() const
{
    return false;
}
