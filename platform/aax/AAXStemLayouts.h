#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The speaker layouts JUCE pairs with AAX stem formats, indexed by the
    TOLVANE_AAX_LAYOUT_... values of TolvaneAAXStandIn.h. */
namespace AAXStemLayouts
{
    /** The channel set of a layout index; disabled() for an index out of range. */
    juce::AudioChannelSet toChannelSet (int layout);
} // namespace AAXStemLayouts
