#include "MainPanel.h"

#include "ColourPalette.h"
#include "processor/ParameterIDs.h"
#include "processor/ProcessorCore.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
    const char* const typeNames[] = { "Aggressive", "Slow", "Clean", "Transient" };
    const char* const sectionCaptions[] = { "Envelope Follower", "Saturator", "Input/Output" };

    constexpr float gainRangeDb = 36.0f;
    constexpr float meterFloorDb = -100.0f;

    float peakToDb (float peak) noexcept
    {
        // NaN and every peak of 0 or below read as the floor.
        return juce::Decibels::gainToDecibels (peak, meterFloorDb);
    }
} // namespace

//==============================================================================
void MainPanel::BypassPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x66808080));
}

MainPanel::MyTextButton::MyTextButton (const juce::String& name)
    : juce::TextButton (name)
{
}

void MainPanel::LookAndFeelCustom2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                          bool, bool)
{
    const auto* typeButton = dynamic_cast<MyTextButton*> (&button);
    const auto w = (float) button.getWidth();
    const auto barWidth = juce::jmin (w, w * (typeButton != nullptr ? typeButton->highlight : 0.0f));

    if (barWidth <= 0.0f)
        return;

    g.setColour (Palette::textColour.withAlpha ((juce::uint8) 0x40));
    g.fillRect (0.0f, 0.0f, barWidth, (float) button.getHeight());
}

juce::Font MainPanel::LookAndFeelCustom2::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmin (0.7f * (float) buttonHeight, 18.0f));
}

void MainPanel::LookAndFeelCustom2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                                    bool down)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    if (down)
        g.setColour (Palette::accentColour);
    else if (highlighted)
        g.setColour (Palette::accentColour.withAlpha ((juce::uint8) 0xb2));
    else
        g.setColour (juce::Colour (0xffffffff));

    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto yIndent = juce::jmin (4, juce::roundToInt ((float) h * 0.3f));
    const auto cornerSize = juce::jmin (h, w) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = w - leftIndent - rightIndent;

    // "Aggressive" is a few pixels wider than the 59 that a 22-pixel button
    // leaves at this font: squeezed a little rather than cut to "Aggressi...".
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, h - yIndent * 2,
                          juce::Justification::centredLeft, 1, 0.8f);
}

//==============================================================================
/** The link's part of a Link click's undo step, performed after Headroom has
    been copied: so an undo unlinks first and then hands Headroom its old value,
    and never leaves a linked Headroom apart from Ceiling. Holds the panel
    weakly: once its editor has closed, the new panel starts unlinked anyway. */
class MainPanel::LinkStep : public juce::UndoableAction
{
public:
    LinkStep (MainPanel& owner, bool linkIt)
        : panel (&owner)
        , link (linkIt)
    {
    }

    bool perform() override { return apply (link); }
    bool undo() override { return apply (! link); }

private:
    bool apply (bool linked)
    {
        if (panel != nullptr)
            panel->setLinked (linked);

        return true;
    }

    juce::Component::SafePointer<MainPanel> panel;
    bool link;
};

//==============================================================================
MainPanel::MainPanel (ProcessorCore& processorCore, juce::AudioProcessorValueTreeState& state, juce::Component&,
                      MainWindow&)
    : loudnessWidget (processorCore.loudness, processorCore.truePeak)
    , core (&processorCore)
    , apvts (state)
{
    headroomValue = apvts.getRawParameterValue (ParameterIDs::headroom);
    ceilingValue = apvts.getRawParameterValue (ParameterIDs::ceiling);
    bypassValue = apvts.getRawParameterValue (ParameterIDs::bypassSwitch);

    setOpaque (true);
    setWantsKeyboardFocus (true);

    // Every editor starts unlinked: the link lives only as long as its panel.
    core->valueTreeHandler->setHeadroomLinked (false);

    createKnob (releaseKnob, ParameterIDs::release, 1.0f, 4000.0f, ParameterIDs::release, 0.001f);
    createKnob (typeKnob, ParameterIDs::type, 0.0f, 3.0f, ParameterIDs::type, 0.01f);
    createKnob (clipKnob, ParameterIDs::clip, 0.0f, 100.0f, ParameterIDs::clip, 0.001f);
    createKnob (driveKnob, ParameterIDs::drive, 0.0f, 1.0f, ParameterIDs::drive, 0.001f);
    createKnob (colorKnob, ParameterIDs::color, 0.0f, 1.0f, ParameterIDs::color, 0.001f);
    createKnob (dryWetKnob, ParameterIDs::dryWet, 0.0f, 1.0f, ParameterIDs::dryWet, 0.001f);
    createKnob (lookaheadKnob, ParameterIDs::lookahead, 0.0f, 5.0f, ParameterIDs::lookahead, 0.001f);

    for (const auto* id : { ParameterIDs::release, ParameterIDs::type, ParameterIDs::clip })
        apvts.addParameterListener (id, this);

    linkButton = std::make_unique<juce::DrawableButton> ("Link", juce::DrawableButton::ImageOnButtonBackground);
    linkButton->setEdgeIndent (3);
    if (auto linkImage = juce::Drawable::createFromImageData (BinaryData::link_png, (size_t) BinaryData::link_pngSize))
        linkButton->setImages (linkImage.get());
    linkButton->setClickingTogglesState (true);
    linkButton->setTooltip ("Link");
    linkButton->setToggleState (false, juce::dontSendNotification);
    linkButton->onClick = [this] { linkClicked(); };
    addAndMakeVisible (*linkButton);

    modeButton = std::make_unique<juce::TextButton> ("Maximizer");
    modeButton->setClickingTogglesState (true);
    modeButton->setTooltip ("Limiter / Maximizer");
    modeButton->setToggleState (false, juce::dontSendNotification);
    const auto showMode = [this] { modeButton->setButtonText (modeButton->getToggleState() ? "Maximizer" : "Limiter"); };
    modeButton->onClick = showMode;
    modeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, ParameterIDs::mode,
                                                                                            *modeButton);
    // The attachment clicks only when it changes the state; an off Mode needs its text too.
    showMode();
    addAndMakeVisible (*modeButton);

    addAndMakeVisible (headroomMeter);
    addAndMakeVisible (ceilingMeter);
    headroomLabel.setJustificationType (juce::Justification::centred);
    ceilingLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (headroomLabel);
    addAndMakeVisible (ceilingLabel);

    attachLevelControls (ParameterIDs::headroom);

    // While linked, whatever moves the Headroom widget (the Ceiling attachment
    // included) copies Ceiling into Headroom. The Ceiling widget needs nothing.
    // An undo or redo that moves it restores Headroom itself, and the undo
    // manager would refuse a new step in the middle of it.
    const auto followCeiling = [this] {
        if (linkButton->getToggleState() && ! core->valueTreeHandler->undoManager.isPerformingUndoRedo())
            copyCeilingIntoHeadroom();
    };
    headroomMeter.slider.onValueChange = followCeiling;
    headroomMeter.numberBox->onValueChange = followCeiling;

    addAndMakeVisible (circularMeter);
    addAndMakeVisible (loudnessWidget);
    addAndMakeVisible (histogram);
    for (auto* knob : { releaseKnob.get(), typeKnob.get(), clipKnob.get(), driveKnob.get(), colorKnob.get(),
                        lookaheadKnob.get(), dryWetKnob.get() })
        addAndMakeVisible (*knob);

    for (size_t i = 0; i < typeButtons.size(); ++i)
    {
        auto& button = typeButtons[i];
        button = std::make_unique<MyTextButton> (typeNames[i]);
        button->setButtonText (typeNames[i]);
        button->onClick = [this, i] { typeKnob->setValue ((double) i); };
        button->setLookAndFeel (&lookAndFeel2);
        addAndMakeVisible (*button);
    }

    typeKnob->knob->getValueObject().addListener (this);
    valueChanged (typeKnob->knob->getValueObject());

    loudnessButton = std::make_unique<juce::TextButton> ("Loudness");
    addAndMakeVisible (*loudnessButton);
    loudnessButton->setClickingTogglesState (true);
    loudnessButton->setTooltip ("Loudness On / Off");
    loudnessAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, ParameterIDs::loudnessSwitch, *loudnessButton);
    loudnessWidget.enabled = apvts.getRawParameterValue (ParameterIDs::loudnessSwitch)->load() != 0.0f;
    loudnessButton->onClick = [this] { updateLoudnessState(); };
    updateLoudnessState();

    addAndMakeVisible (bypassPanel);

    bypassButton = std::make_unique<juce::TextButton> ("Bypass", "Bypass");
    bypassButton->setClickingTogglesState (true);
    bypassButton->setTooltip ("Bypass");
    bypassButton->setToggleState (false, juce::dontSendNotification);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, ParameterIDs::bypassSwitch, *bypassButton);
    bypassButton->onClick = [this] { bypassPanel.setVisible (bypassButton->getToggleState()); };
    // Added after the veil, so it stays above it and usable.
    addAndMakeVisible (*bypassButton);

    bypassPanel.setVisible (bypassValue->load() != 0.0f);
}

MainPanel::~MainPanel()
{
    for (auto& button : typeButtons)
        button->setLookAndFeel (nullptr);

    typeKnob->knob->getValueObject().removeListener (this);

    for (const auto* id : { ParameterIDs::release, ParameterIDs::type, ParameterIDs::clip })
        apvts.removeParameterListener (id, this);

    // The link belongs to this panel: once it is gone, Headroom drives the
    // patch's headroom again (host automation and presets included).
    core->valueTreeHandler->setHeadroomLinked (false);
    core = nullptr;
}

//==============================================================================
void MainPanel::createKnob (std::unique_ptr<ParamPanel>& slot, const juce::String& caption, float minimum,
                            float maximum, const juce::String& paramID, float interval)
{
    slot = std::make_unique<ParamPanel> (apvts, paramID);
    slot->caption->setText (paramID, juce::dontSendNotification);
    slot->setComponentID (paramID);
    slot->addMouseListener (this, true);
    addAndMakeVisible (*slot);

    slot->caption->setText (caption, juce::dontSendNotification);
    slot->knob->setRange ((double) minimum, (double) maximum, (double) interval);
}

ParamPanel& MainPanel::getKnob (const juce::String& paramID)
{
    for (auto* knob : { releaseKnob.get(), typeKnob.get(), clipKnob.get(), driveKnob.get(), colorKnob.get(),
                        dryWetKnob.get(), lookaheadKnob.get() })
        if (knob->paramID == paramID)
            return *knob;

    jassertfalse;
    return *releaseKnob;
}

//==============================================================================
void MainPanel::copyCeilingIntoHeadroom()
{
    // Taken from the parameter, not from its raw value: when Ceiling changes on
    // the message thread, JUCE tells the newest listeners first, so the Ceiling
    // attachment of the Headroom widget runs this before the parameter state
    // has stored the new raw value, and Headroom would trail one step behind.
    // The raw value is made from the parameter in exactly this way.
    const auto* ceiling = apvts.getParameter (ParameterIDs::ceiling);
    apvts.getParameterAsValue (ParameterIDs::headroom).setValue (ceiling->convertFrom0to1 (ceiling->getValue()));
}

void MainPanel::attachLevelControls (const juce::String& headroomControlsID)
{
    using Attachment = GestureSafeSliderAttachment;

    // A new attachment first sets its control to the parameter; the old one
    // stays until then, so the control is never left unattached in between.
    const auto reattach = [this] (std::unique_ptr<Attachment>& slot, const juce::String& id, juce::Slider& control) {
        // Set silently to the parameter's value before the attachment exists. A
        // host may build the editor off JUCE's message thread (JUCE's VST3
        // wrapper on Linux does); the attachment then sets its control only
        // later, and a change message the control still had queued from its own
        // construction (a number box starts at 0 here) would reach the new
        // attachment first and write that stale value into the parameter.
        if (const auto* parameter = apvts.getParameter (id))
            control.setValue (parameter->convertFrom0to1 (parameter->getValue()), juce::dontSendNotification);

        auto fresh = std::make_unique<Attachment> (apvts, id, control, slot.get());
        slot = std::move (fresh);
    };

    reattach (headroomSliderAttachment, headroomControlsID, headroomMeter.slider);
    reattach (ceilingSliderAttachment, ParameterIDs::ceiling, ceilingMeter.slider);
    reattach (headroomBoxAttachment, headroomControlsID, *headroomMeter.numberBox);
    reattach (ceilingBoxAttachment, ParameterIDs::ceiling, *ceilingMeter.numberBox);
}

void MainPanel::linkClicked()
{
    const auto linked = linkButton->getToggleState();
    auto& undoManager = core->valueTreeHandler->undoManager;

    // The parameter state writes parameter changes into its tree only on its
    // timer, and the copy below goes through the tree: a Headroom just moved
    // away from Ceiling (a drag still held, the host) would still read
    // Ceiling's value there, and the copy would change nothing. Flushed before
    // the Link's own transaction, so that the move stays with the edit that
    // made it.
    juce::ignoreUnused (apvts.copyState());

    // Without a transaction of its own the copy would join the edit before the
    // click, and Ctrl+Z would take back both while the link stayed on.
    undoManager.beginNewTransaction();

    if (linked)
        headroomMeter.slider.setValue (ceilingMeter.slider.getValue(), juce::sendNotificationAsync);

    // Moving Headroom onto Ceiling is the user's own edit, by mouse or by
    // Return on the focused button: the host hears it inside a gesture. A
    // Headroom control held meanwhile has one open, which the change falls in.
    auto* headroom = apvts.getParameter (ParameterIDs::headroom);
    const auto* ceiling = apvts.getParameter (ParameterIDs::ceiling);
    const auto headroomHeld = headroomMeter.slider.getThumbBeingDragged() >= 0
                              || headroomMeter.numberBox->getThumbBeingDragged() >= 0;
    const auto ownGesture = headroom != nullptr && ceiling != nullptr && ! headroomHeld
                            && headroom->convertFrom0to1 (headroom->getValue()) != ceiling->convertFrom0to1 (ceiling->getValue());

    if (ownGesture)
        headroom->beginChangeGesture();

    copyCeilingIntoHeadroom();

    if (ownGesture)
        headroom->endChangeGesture();

    undoManager.perform (new LinkStep (*this, linked));
}

void MainPanel::setLinked (bool linked)
{
    linkButton->setToggleState (linked, juce::dontSendNotification);
    core->valueTreeHandler->setHeadroomLinked (linked);
    attachLevelControls (linked ? ParameterIDs::ceiling : ParameterIDs::headroom);
}

void MainPanel::updateLoudnessState()
{
    // The button's state, which its attachment has just set from the parameter:
    // the raw value may not be stored yet when the change came on the message
    // thread (see copyCeilingIntoHeadroom), and the text would show the old state.
    const auto on = loudnessButton->getToggleState();
    loudnessButton->setButtonText (on ? "Loudness On" : "Loudness Off");
    loudnessWidget.enabled = on;
    loudnessWidget.repaint();
}

void MainPanel::valueChanged (juce::Value&)
{
    const auto type = (float) typeKnob->knob->getValue();

    for (size_t i = 0; i < typeButtons.size(); ++i)
    {
        typeButtons[i]->highlight = 1.0f - std::abs ((float) i - type);
        typeButtons[i]->repaint();
    }
}

//==============================================================================
void MainPanel::updateMeters()
{
    if (core == nullptr || core->getInputCopyChannelCount() == 0)
        return;

    const auto inputL = core->inputPeakL.load();
    const auto inputR = core->inputPeakR.load();
    const auto outputL = core->outputPeakL.load();
    const auto outputR = core->outputPeakR.load();
    const auto level = core->levelDb.load();
    auto gain = core->gainDb.load();

    if (! std::isfinite (gain))
        gain = 0.0f;

    // Each meter repaints its own small area, and only when what it draws has
    // changed: in silence a tick repaints nothing.
    headroomMeter.leftMeter.pushValue (peakToDb (inputL));
    headroomMeter.rightMeter.pushValue (peakToDb (inputR));
    ceilingMeter.leftMeter.pushValue (peakToDb (outputL));
    ceilingMeter.rightMeter.pushValue (peakToDb (outputR));

    circularMeter.setValue (juce::jlimit (-gainRangeDb, gainRangeDb, gain));

    // While linked the patch takes Ceiling for its headroom, whatever Headroom
    // holds (an undo, the host or a restored state can set it apart).
    const auto ceiling = ceilingValue->load();
    const auto headroom = core->valueTreeHandler->headroomLinked.load() ? ceiling : headroomValue->load();
    histogram.pushValues (level, headroom + gain - ceiling);

    loudnessWidget.refresh();
}

//==============================================================================
void MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
    g.setFont (18.0f);
    g.setColour (juce::Colour (0xffffffff));

    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto& s = sections[i];
        g.drawLine (s.getX(), s.getY(), s.getRight(), s.getY(), 1.0f);
        g.drawText (sectionCaptions[i], (int) s.getX(), (int) (s.getY() - 27.0f), (int) s.getWidth(), 20,
                    juce::Justification::centredLeft, true);
    }

    g.drawLine (sections[0].getX(), sections[0].getBottom(), sections[2].getRight(), sections[2].getBottom(), 1.0f);
}

void MainPanel::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    juce::Rectangle<int> strip (30, height - 160, juce::jmax (0, width - 60), juce::jmin (juce::jmax (0, height), 100));
    const auto s = strip.getWidth();
    const auto take = [&strip] (int amount) { return strip.removeFromLeft (juce::jmax (0, amount)); };

    const auto s0 = take ((int) ((float) (s - 60) * 0.5f));
    take (30);
    const auto s1 = take ((int) ((float) (s - 60) * 0.25f));
    take (30);
    const auto s2 = take ((int) ((float) (s - 60) * 0.25f));
    sections = { s0.toFloat(), s1.toFloat(), s2.toFloat() };

    const auto l = (float) (s1.getWidth() - 20) * 0.5f;
    const auto k = (int) l;
    const auto knobY = (int) ((float) s0.getY() + 6.0f);

    clipKnob->setBounds (s0.getX(), knobY, k, k);
    releaseKnob->setBounds ((int) (l + (float) s0.getX() + 20.0f), knobY, k, k);
    typeKnob->setBounds ((int) ((float) s0.getX() + 2.0f * l + 40.0f), knobY, k, k);

    for (size_t i = 0; i < typeButtons.size(); ++i)
        typeButtons[i]->setBounds ((int) ((float) typeKnob->getX() + l + 4.0f),
                                   (int) ((float) s0.getY() + 6.0f + (float) i * (l / 3.5f)), (int) (l - 4.0f),
                                   (int) (l / 3.5f));

    driveKnob->setBounds (s1.getX(), knobY, k, k);
    colorKnob->setBounds ((int) (l + (float) s1.getX() + 20.0f), knobY, k, k);
    lookaheadKnob->setBounds (s2.getX(), knobY, k, k);
    dryWetKnob->setBounds ((int) (l + (float) s2.getX() + 20.0f), knobY, k, k);

    headroomMeter.setBounds (50, 20, 100, 240);
    headroomLabel.setBounds (headroomMeter.getX(), headroomMeter.getY() - 20, headroomMeter.getWidth(), 20);
    ceilingMeter.setBounds (headroomMeter.getRight() + 30, 20, 100, 240);
    ceilingLabel.setBounds (ceilingMeter.getX(), ceilingMeter.getY() - 20, ceilingMeter.getWidth(), 20);

    linkButton->setBounds (headroomMeter.getRight() - 1, headroomMeter.getBottom() - 20, 35, 35);
    // In front of the two level widgets it overlaps, but behind the veil, which
    // must cover everything except the Bypass button.
    linkButton->toBehind (&bypassPanel);

    const auto firstType = typeButtons[0]->getBounds();
    modeButton->setBounds (firstType.getX() - 4, firstType.getY() - 38, firstType.getWidth() + 8,
                           firstType.getHeight() + 8);

    circularMeter.setBounds (width / 2 - 75, 50, 150, 150);
    loudnessWidget.setBounds (s0.getX(), s0.getBottom() + 2, s2.getRight() - s0.getX(), 30);
    loudnessButton->setBounds (loudnessWidget.getX(), loudnessWidget.getY(), 100, juce::jmax (0, modeButton->getHeight()));

    histogram.setBounds (2 * circularMeter.getX() + circularMeter.getWidth() - ceilingMeter.getRight(), 35,
                         headroomMeter.getWidth() + 30 + ceilingMeter.getWidth(), headroomMeter.getHeight() - 30);

    bypassPanel.setBounds (getLocalBounds());
    bypassButton->setBounds (dryWetKnob->getX(), modeButton->getY(), modeButton->getWidth(), modeButton->getHeight());
}
