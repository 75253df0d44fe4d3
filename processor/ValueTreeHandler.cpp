#include "ValueTreeHandler.h"

#include "ParameterLayout.h"

ValueTreeHandler::ValueTreeHandler (juce::AudioProcessor& processor)
    : audioProcessor (processor)
    , apvts (processor, &undoManager, juce::Identifier ("Tolvane"), createParameterLayout())
{
}

ValueTreeHandler::~ValueTreeHandler() = default;

void ValueTreeHandler::parameterChanged (const juce::String&, float)
{
}
