#include "MainPanel.h"

#include "ColourPalette.h"
#include "processor/ProcessorCore.h"

MainPanel::MainPanel (ProcessorCore& processorCore, juce::AudioProcessorValueTreeState& state, juce::Component&,
                      MainWindow&)
    : core (&processorCore)
    , apvts (state)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

MainPanel::~MainPanel() = default;

void MainPanel::updateMeters() {}

void MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
}
