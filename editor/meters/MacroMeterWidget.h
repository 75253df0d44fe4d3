#pragma once

#include "MacroMeter.h"
#include "SliderDbScaleLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class NumberBox;

/** The stereo level widget beside the Headroom or Ceiling control: a meter
    per channel, a transparent vertical slider over both whose thumb marks the
    threshold (dB, -36 to 0), and a number box under them.

    The number box and the four bars' thresholds share the slider's value
    object, so all of them always hold one value; the owner attaches the slider
    and the number box to the parameter. Laid out for 100 x 240. It fills its
    bounds, so it is opaque. Message thread only.
*/
class MacroMeterWidget : public juce::Component
{
public:
    /** name: "Headroom" or "Ceiling"; the number box is named name + "_number_box".
        doubleClickValue: what a double-click (or Alt-click) on the slider or
        the number box sets. */
    MacroMeterWidget (const juce::String& name, float doubleClickValue);
    ~MacroMeterWidget() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // Declared first so that it outlives the slider that draws with it.
    SliderDbScaleLookAndFeel dbScaleLookAndFeel;

public:
    juce::Slider slider;
    std::unique_ptr<NumberBox> numberBox;
    MacroMeter leftMeter { MacroMeter::left };
    MacroMeter rightMeter { MacroMeter::right };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroMeterWidget)
};
