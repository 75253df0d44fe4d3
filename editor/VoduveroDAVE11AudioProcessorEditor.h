#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VoduveroDAVE11AudioProcessor;

/** The plug-in's editor window: laid out at 820 x 512 and scaled to its size. */
class VoduveroDAVE11AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VoduveroDAVE11AudioProcessorEditor (VoduveroDAVE11AudioProcessor& processor);
    ~VoduveroDAVE11AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int logicalWidth = 820;
    static constexpr int logicalHeight = 512;

private:
    VoduveroDAVE11AudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoduveroDAVE11AudioProcessorEditor)
};
