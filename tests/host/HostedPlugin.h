#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host_testing
{
    /** The Tolvane.vst3 bundle that this build produced. */
    juce::File builtVst3Bundle();

    /** The bundle's one plug-in type, as JUCE's VST3 hosting describes it. */
    juce::PluginDescription describeBuiltPlugin();

    /** A new instance through JUCE's VST3 hosting, prepared for stereo in and out. */
    std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate, int blockSize);
} // namespace host_testing
