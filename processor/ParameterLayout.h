#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The twelve host-visible parameters, in the order that fixes their indices.
    Every call makes new parameter objects; any thread may call it. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Value to text for every float parameter: two decimals, whatever the unit.
    The maximum length is ignored, as hosts that pass one still get the full text. */
juce::String stringFromValue (float value, int maximumStringLength);

/** Text to value for every float parameter: the leading number, 0 when there is none.
    A unit typed after the number ("12.5 ms") is ignored; the range then limits the result. */
float valueFromString (const juce::String& text);
