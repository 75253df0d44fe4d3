/*
 * Loads the bundle this build produced through JUCE's VST3 hosting, the way a host would. The
 * bundle path is derived from the compiled binary's path, and the bundle is scanned for a
 * description. An instance is created from that description. For loadBuiltPlugin the instance is
 * also set to stereo in and out and prepared. Every failure is thrown as std::runtime_error
 * carrying the path or the loader's message, so a test stops at the first step that goes wrong.
 */
#include "HostedPlugin.h"

#include "support/MessageLoop.h"

#include <stdexcept>

namespace host_testing
{
    juce::File builtVst3Bundle()
    {
        // <bundle>/Contents/x86_64-linux/Tolvane.so
        return juce::File (TOLVANE_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    juce::PluginDescription describeBuiltPlugin()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, builtVst3Bundle().getFullPathName());

        // Zero types and several types both fail here, so types[0] is read only when exactly one
        // exists.
        if (types.size() != 1)
            throw std::runtime_error ("expected one plug-in type in " + builtVst3Bundle().getFullPathName().toStdString());

        return *types[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> createBuiltPlugin (double sampleRate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        // The bundle is rescanned on every call, through describeBuiltPlugin.
        auto instance = format.createInstanceFromDescription (describeBuiltPlugin(), sampleRate, blockSize, error);

        if (instance == nullptr)
            throw std::runtime_error ("could not load the plug-in: " + error.toStdString());

        return instance;
    }

    void prepareHosted (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        instance.prepareToPlay (sampleRate, blockSize);
        // The plug-in reports its latency through the host context, which JUCE
        // delivers on the message thread.
        testing_support::pumpMessages();
    }

    std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate, int blockSize)
    {
        auto instance = createBuiltPlugin (sampleRate, blockSize);

        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        // The layout is set before prepareHosted, so prepareToPlay sees the stereo buses rather
        // than whatever the plug-in declared.
        instance->setBusesLayout (stereo);
        prepareHosted (*instance, sampleRate, blockSize);
        return instance;
    }
} // namespace host_testing
