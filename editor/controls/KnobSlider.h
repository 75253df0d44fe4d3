#pragma once

#include "CustomSlider.h"

/** The rotary knob of a knob unit. It has no look-and-feel of its own: the
    window's LookAndFeelCustom draws it, switching colours by component name. */
class KnobSlider : public CustomSlider
{
public:
    KnobSlider();
    ~KnobSlider() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};
