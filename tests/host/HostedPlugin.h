#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host_testing
{
    /** The Tolvane.vst3 bundle that this build produced. */
    juce::File builtVst3Bundle();

    /** The bundle's one plug-in type, as JUCE's VST3 hosting describes it. */
    juce::PluginDescription describeBuiltPlugin();

    /** A new instance through JUCE's VST3 hosting, as the module hands it over:
        its buses as the plug-in declares them, not prepared. */
    std::unique_ptr<juce::AudioPluginInstance> createBuiltPlugin (double sampleRate, int blockSize);

    /** Prepares a hosted instance as a host does before playing; delivers the
        latency the plug-in reports on the way. */
    void prepareHosted (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

    /** A new instance through JUCE's VST3 hosting, prepared for stereo in and out. */
    std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate, int blockSize);
} // namespace host_testing
