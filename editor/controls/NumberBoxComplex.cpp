#include "NumberBoxComplex.h"

#include <iomanip>
#include <sstream>

NumberBoxComplex::NumberBoxComplex() = default;
NumberBoxComplex::~NumberBoxComplex() = default;

void NumberBoxComplex::focusLost (FocusChangeType cause)
{
    NumberBox::focusLost (cause);

    if (hideOnFocusLoss && cause == focusChangedByMouseClick)
        setVisible (false);
}

juce::String NumberBoxComplex::getTextFromValue (double value)
{
    // juce::String (double, 0) falls back to significant digits; a stream
    // keeps zero decimals in fixed notation too.
    std::ostringstream text;
    text << std::fixed << std::setprecision (juce::jmax (0, decimals)) << value;
    return juce::String (text.str()) + getTextValueSuffix();
}
