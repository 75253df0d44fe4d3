#include "VoduveroDAVE11AudioProcessorEditor.h"

#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

VoduveroDAVE11AudioProcessorEditor::VoduveroDAVE11AudioProcessorEditor (VoduveroDAVE11AudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , audioProcessor (p)
{
    const auto scale = audioProcessor.getCore()->uiScale;
    setSize ((int) (logicalWidth * scale), (int) (logicalHeight * scale));
}

VoduveroDAVE11AudioProcessorEditor::~VoduveroDAVE11AudioProcessorEditor() = default;

void VoduveroDAVE11AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void VoduveroDAVE11AudioProcessorEditor::resized()
{
    audioProcessor.getCore()->uiScale = (float) getWidth() / (float) logicalWidth;
}
