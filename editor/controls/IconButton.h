#pragma once

#include "IconShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A button drawn from a vector icon: an optional background shape, a
    translucent disc while pressed, the icon fitted into the inset area, an
    optional checkbox-like indicator and an optional outline.

    It uses no look-and-feel colour and ignores the mouse-over state, so hovering
    looks exactly like rest. Change the public fields, then call repaint().
    Message thread only.
*/
class IconButton : public juce::Button
    , private juce::Value::Listener
{
public:
    /** Told when the button's toggle state changes (asynchronously, through its
        toggle-state value); listeners registered last are told first. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void iconButtonToggled (IconButton& button) = 0;
    };

    static constexpr juce::uint32 defaultIconColour = 0xff979797;

    IconButton (IconShape icon, float iconScaleX, float iconScaleY, juce::Colour iconColour);
    IconButton (IconShape icon, float iconScale, juce::Colour iconColour = juce::Colour (defaultIconColour));
    ~IconButton() override;

    void addToggleListener (Listener* listener) { listeners.add (listener); }
    void removeToggleListener (Listener* listener) { listeners.remove (listener); }

    void setOnColour (juce::Colour colour);

    /** True when the toggle state is shown: showToggleState or click-toggling is on. */
    bool showsToggleState() const noexcept { return showToggleState || getClickingTogglesState(); }
    /** True when the button shows its on state. */
    bool showsOnState() const noexcept { return showsToggleState() && getToggleState(); }

    //==============================================================================
    juce::BorderSize<float> insets;
    bool showHighlight = false;
    bool indicatorMode = false;
    bool roundIndicator = false;
    bool roundBackground = true;
    bool showToggleState = false;
    bool drawOutline = false;
    float cornerSize = 0.0f;
    float iconScaleX, iconScaleY;
    float iconScaleOnX, iconScaleOnY;
    juce::Colour iconColour;
    juce::Colour highlightColour { juce::Colours::white.withAlpha ((juce::uint8) 0x26) };
    /** Also the outline colour of the toggle indicator. */
    juce::Colour onBackgroundColour { 0x00000000 };
    juce::Colour iconOnColour { juce::Colours::black.withAlpha ((juce::uint8) 0xbf) };
    juce::Colour outlineColour { 0x00000000 };
    IconShape icon;
    /** Shown instead of icon while the button shows its on state, if not empty. */
    IconShape iconOn;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void valueChanged (juce::Value&) override;

    juce::Rectangle<float> getInsetArea() const;
    juce::Path makeRoundedBackground (juce::Rectangle<float> area) const;
    void drawBackground (juce::Graphics&, float edge);
    void drawIcon (juce::Graphics&, const IconShape&);
    void drawIndicator (juce::Graphics&, bool down);

    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
