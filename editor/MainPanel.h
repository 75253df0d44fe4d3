#pragma once

#include "controls/GestureSafeSliderAttachment.h"
#include "controls/ParamPanel.h"
#include "meters/CircularMeter.h"
#include "meters/HistogramContainer.h"
#include "meters/LoudnessWidget.h"
#include "meters/MacroMeterWidget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class MainWindow;
class ProcessorCore;

/** The knobs, switches and meters under the preset bar, 820 x 470: the
    Headroom and Ceiling level widgets with the Link button between them, the
    gain circle, the gain-reduction history, three sections of knobs with the
    four Type buttons, Mode and Bypass, and the loudness row. A grey veil
    covers the panel (all but the Bypass button) while "BypassSwitch" is on.

    Parameters change only through attachments, the knob units and, for the
    link, Headroom's state-tree value; the one direct write towards the
    processor is the link flag, which the panel clears when it goes, so a
    closed editor never leaves Headroom tied to Ceiling. Message thread only.
*/
class MainPanel : public juce::Component
    , public juce::AudioProcessorValueTreeState::Listener
    , public juce::Value::Listener
{
public:
    /** The info line and the window are taken for symmetry with the window's
        other children; the panel uses neither. */
    MainPanel (ProcessorCore& core, juce::AudioProcessorValueTreeState& apvts, juce::Component& infoLine,
               MainWindow& window);
    ~MainPanel() override;

    //==============================================================================
    /** Grey at 40 %: drawn over the panel and, being in front, takes every click
        on what it covers. */
    class BypassPanel : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
        void resized() override {}
    };

    /** A Type button: a text button with the share of its width that is
        highlighted to show how near the Type value is to it. */
    class MyTextButton : public juce::TextButton
    {
    public:
        explicit MyTextButton (const juce::String& name);

        /** Fraction of the width drawn as a bar; 0 or less draws none. */
        float highlight = 0.0f;
    };

    /** The look of the four Type buttons: a translucent bar of the highlight's
        width behind white text that turns to the accent colour under the mouse. */
    class LookAndFeelCustom2 : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    };

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    /** Swallowed: modifier changes are nothing the window needs to hear of. */
    void modifierKeysChanged (const juce::ModifierKeys&) override {}
    void resized() override;
    /** Registered for Release, Type and Clip (Atk); nothing to do. Called on
        whichever thread changed the parameter. */
    void parameterChanged (const juce::String&, float) override {}
    /** The Type knob moved (knob, Type button, host, preset): new highlights. */
    void valueChanged (juce::Value&) override;

    /** One meter tick: pulls the levels and the gain from the processor core
        into the meters and repaints only what they cover. Does nothing until
        the first block has been processed. */
    void updateMeters();

    /** Makes a knob unit for a parameter and adds it to the panel. */
    void createKnob (std::unique_ptr<ParamPanel>& slot, const juce::String& caption, float minimum, float maximum,
                     const juce::String& paramID, float interval);

    //==============================================================================
    // For the window's tests and benchmark.
    ParamPanel& getKnob (const juce::String& paramID);
    juce::DrawableButton& getLinkButton() noexcept { return *linkButton; }
    juce::TextButton& getModeButton() noexcept { return *modeButton; }
    juce::TextButton& getLoudnessButton() noexcept { return *loudnessButton; }
    juce::TextButton& getBypassButton() noexcept { return *bypassButton; }
    BypassPanel& getBypassPanel() noexcept { return bypassPanel; }
    MyTextButton& getTypeButton (int index) { return *typeButtons[(size_t) index]; }
    CircularMeter& getCircularMeter() noexcept { return circularMeter; }
    LoudnessWidget& getLoudnessWidget() noexcept { return loudnessWidget; }
    HistogramContainer& getHistogram() noexcept { return histogram; }
    MacroMeterWidget& getHeadroomMeter() noexcept { return headroomMeter; }
    MacroMeterWidget& getCeilingMeter() noexcept { return ceilingMeter; }
    juce::Label& getHeadroomLabel() noexcept { return headroomLabel; }
    juce::Label& getCeilingLabel() noexcept { return ceilingLabel; }
    juce::Rectangle<float> getSection (int index) const { return sections[(size_t) index]; }

private:
    class LinkStep;

    /** The Link click: one undo step of its own, which copies Ceiling into
        Headroom and then links or unlinks. */
    void linkClicked();
    /** The button, the handler's flag and the four attachments; copies nothing. */
    void setLinked (bool linked);
    /** Headroom := the Ceiling value, through Headroom's state-tree value (and
        so through the undo manager). */
    void copyCeilingIntoHeadroom();
    /** New attachments for the two sliders and two number boxes; each new one
        is made before the old one goes, and a held control's drag goes on
        inside a gesture of the new one. */
    void attachLevelControls (const juce::String& headroomControlsID);
    void updateLoudnessState();

    std::unique_ptr<ParamPanel> releaseKnob, typeKnob, clipKnob, driveKnob, colorKnob, dryWetKnob, lookaheadKnob;
    std::unique_ptr<juce::DrawableButton> linkButton;
    std::unique_ptr<juce::TextButton> modeButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> modeAttachment;
    std::unique_ptr<juce::TextButton> loudnessButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> loudnessAttachment;
    std::unique_ptr<juce::TextButton> bypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    BypassPanel bypassPanel;
    LookAndFeelCustom2 lookAndFeel2;
    std::array<std::unique_ptr<MyTextButton>, 4> typeButtons;
    CircularMeter circularMeter;
    LoudnessWidget loudnessWidget;
    HistogramContainer histogram;
    ProcessorCore* core;
    juce::AudioProcessorValueTreeState& apvts;
    MacroMeterWidget headroomMeter { "Headroom", -0.5f };
    MacroMeterWidget ceilingMeter { "Ceiling", -0.5f };
    juce::Label headroomLabel { "Headroom", "Headroom" };
    juce::Label ceilingLabel { "Ceiling", "Ceiling" };
    std::unique_ptr<GestureSafeSliderAttachment> headroomSliderAttachment,
        ceilingSliderAttachment, headroomBoxAttachment, ceilingBoxAttachment;
    std::array<juce::Rectangle<float>, 3> sections;

    // Found once: the meter tick reads them without looking anything up by name.
    const std::atomic<float>* headroomValue = nullptr;
    const std::atomic<float>* ceilingValue = nullptr;
    const std::atomic<float>* bypassValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};
