/*
 * Wraps one histogram display, passing each tick's values on to it and sizing it to the
 * container's whole area.
 */
#include "HistogramContainer.h"

HistogramContainer::HistogramContainer()
{
    addAndMakeVisible (display);
}

HistogramContainer::~HistogramContainer() = default;

void HistogramContainer::pushValues (float levelDb, float reductionDb)
{
    display.pushValues (levelDb, reductionDb);
}

void HistogramContainer::paint (juce::Graphics&) {}

void HistogramContainer::resized()
{
    display.setBounds (0, 0, getWidth(), getHeight());
}
