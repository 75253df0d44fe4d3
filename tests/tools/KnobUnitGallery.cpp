/*
 * Shows knob units and number boxes in hover and focus states that normally need a mouse and a
 * focused window. The units are built on a parameter tree made from the plug-in's parameter layout
 * over a bare processor, so each shows a real parameter's range and text. A 50 ms timer keeps
 * sending synthetic mouse-enter events to the units marked hovered and pulls keyboard focus to one
 * number box, which can only take it once the window is on screen. The constructor, timer and
 * paint all read unitRows by index, so its order fixes the units'.
 */
#include "KnobUnitGallery.h"

#include "editor/ColourPalette.h"
#include "processor/ParameterLayout.h"

namespace
{
    struct UnitRow
    {
        const char* id;
        double value;
        bool hovered;
        const char* caption;
    };

    // Units of one parameter share its value, so the pair at rest and hovered
    // shows the same 1500 ms once as caption and once as number.
    const UnitRow unitRows[] = {
        { "Release", 1500.0, false, "at rest" },
        { "Release", 1500.0, true, "hovered" },
        { "Clip (Atk)", 35.0, true, "hovered" },
        { "Type", 2.0, true, "hovered" },
        { "Lookahead", 3.0, true, "hovered" },
        { "DryWet", 1.0, false, "at rest" },
    };

    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.setColour (Palette::textColour);
        g.setFont (13.0f);
        g.drawFittedText (text, area, juce::Justification::centredTop, 2);
    }

    // A mouse-enter event at the target's centre, with the target as both event and originating
    // component, no clicks and no drag, and JUCE's default pressure, orientation and tilt.
    juce::MouseEvent enterEvent (juce::Component& target)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> centre (target.getLocalBounds().getCentre().toFloat());
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now, centre, now, 0, false);
    }
} // namespace

// processor is declared before apvts, so it exists when the tree is built over it; no undo manager
// is given.
KnobUnitGallery::KnobUnitGallery()
    : apvts (processor, nullptr, "PARAMETERS", createParameterLayout())
{
    for (const auto& row : unitRows)
    {
        auto* unit = units.add (std::make_unique<ParamPanel> (apvts, row.id));
        // As the main panel sets them up: the caption is the parameter ID.
        unit->setup (row.id, (float) unit->knob->getMinimum(), (float) unit->knob->getMaximum(),
                     (float) unit->knob->getInterval());
        unit->setValue (row.value);
        addAndMakeVisible (unit);
    }

    // Focused and resting boxes share a -36 to 0 dB range in 0.001 steps; largeBox keeps its
    // default range.
    focusedBox.setRange (-36.0, 0.0, 0.001);
    focusedBox.setTextValueSuffix (" dB");
    focusedBox.setValue (-0.5, juce::dontSendNotification);
    restingBox.setRange (-36.0, 0.0, 0.001);
    restingBox.setTextValueSuffix (" dB");
    restingBox.setValue (-12.25, juce::dontSendNotification);
    largeBox.setValue (50.0, juce::dontSendNotification);

    addAndMakeVisible (focusedBox);
    addAndMakeVisible (restingBox);
    addAndMakeVisible (largeBox);

    setSize (560, 260);
    startTimer (50);
}

KnobUnitGallery::~KnobUnitGallery() = default;

void KnobUnitGallery::timerCallback()
{
    // Re-sent on every tick so hovered units stay hovered; rows marked at rest get no event.
    for (int i = 0; i < units.size(); ++i)
        if (unitRows[i].hovered)
            units[i]->mouseEnter (enterEvent (*units[i]));

    // Passing true also counts a focused child, so focus is requested only while neither the box
    // nor anything inside it holds it.
    if (! focusedBox.hasKeyboardFocus (true))
        focusedBox.grabKeyboardFocus();
}

void KnobUnitGallery::resized()
{
    for (int i = 0; i < units.size(); ++i)
        units[i]->setBounds (20 + i * 90, 30, 77, 77);

    focusedBox.setBounds (20, 170, 60, 15);
    restingBox.setBounds (110, 170, 60, 15);
    largeBox.setBounds (200, 165, 100, 24);
}

void KnobUnitGallery::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);

    for (int i = 0; i < units.size(); ++i)
        caption (g, unitRows[i].caption, { 16 + i * 90, 122, 85, 30 });

    caption (g, "focused", { 5, 195, 90, 30 });
    caption (g, "at rest", { 95, 195, 90, 30 });
    caption (g, "at rest, 100 x 24", { 200, 195, 100, 30 });
}
