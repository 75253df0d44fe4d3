#pragma once

#include "editor/meters/LevelMeter.h"
#include "editor/meters/MacroMeterWidget.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The Headroom and Ceiling level widgets as the main panel places them, fed
    with levels that move like music, plus a widget whose thumb is drawn held
    (no mouse can hold it under Xvfb) and the segment meter that the editor
    does not use. */
class MetersGallery : public juce::Component
{
public:
    MetersGallery();
    ~MetersGallery() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void push (int tick);

    MacroMeterWidget headroom { "Headroom", -0.5f };
    MacroMeterWidget ceiling { "Ceiling", -0.5f };
    MacroMeterWidget held { "Held", -0.5f };
    std::unique_ptr<juce::Component> heldThumb;
    LevelMeter levelMeter;

    JUCE_DECLARE_NON_COPYABLE (MetersGallery)
};
