#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's drawing style: pill-shaped buttons in the accent colour,
    thin-ring knobs with a pointer line, black rounded text fields, and menus,
    tooltips and call-out boxes in the palette colours.

    Colours come from the Palette globals at paint time, so a palette change
    shows at the next repaint. The main window owns one, gives it the embedded
    typeface and installs it on itself and as JUCE's default look-and-feel.
    Message thread only; it holds no state of its own.
*/
class LookAndFeelCustom : public juce::LookAndFeel_V4
{
public:
    LookAndFeelCustom();
    ~LookAndFeelCustom() override;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& ignoredColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    //==============================================================================
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    //==============================================================================
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;

    //==============================================================================
    /** Draws nothing: a combo box shows only its text. */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    //==============================================================================
    /** The knobs named "Clip (Atk)" and "DryWet" swap ring and pointer colours
        (exact name match); a disabled knob draws at half alpha. */
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    //==============================================================================
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    //==============================================================================
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path& path,
                                   juce::Image& cachedImage) override;
    float getCallOutBoxCornerSize (const juce::CallOutBox&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelCustom)
};
