#pragma once

#include "NumberBox.h"

/** A number box with a fixed number of decimals, which can hide itself when a
    click elsewhere takes its focus. */
class NumberBoxComplex : public NumberBox
{
public:
    NumberBoxComplex();
    ~NumberBoxComplex() override;

    void focusLost (FocusChangeType) override;
    /** value with `decimals` digits after the point, then the text suffix. */
    juce::String getTextFromValue (double value) override;

    bool hideOnFocusLoss = false;
    int decimals = 2;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberBoxComplex)
};
