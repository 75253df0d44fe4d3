#include "WindowTestSupport.h"

#include "EditorTestSupport.h"
#include "controls/ControlsTestSupport.h"
#include "editor/controls/NumberBox.h"
#include "processor/ParameterIDs.h"
#include "support/GestureLog.h"
#include "tools/X11Pointer.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <typeinfo>

using namespace window_testing;

namespace
{
    juce::String boundsText (juce::Rectangle<int> r) { return r.toString(); }

    /** Sets a parameter as a host does: no gesture, plain value in its own units. */
    void hostSets (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float raw (juce::AudioProcessorValueTreeState& apvts, const char* id)
    {
        return apvts.getRawParameterValue (id)->load();
    }

    /** Counts begin/end gestures on one parameter. */
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~GestureCounter() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool) override { ++gestures; }

        juce::AudioProcessorParameter& parameter;
        int gestures = 0;
    };

    /** Silent stereo blocks, so the core has an input copy and publishes
        meters; the processor must have been prepared. */
    void processSilence (VoduveroDAVE11AudioProcessor& processor, int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    }

    void processOneBlock (VoduveroDAVE11AudioProcessor& processor)
    {
        processor.prepareToPlay (48000.0, 512);
        processSilence (processor, 1);
    }

    /** The value most recently written into a history ring. */
    float newest (const std::vector<float>& history, int writeIndex)
    {
        return history[(size_t) ((writeIndex + (int) history.size() - 1) % (int) history.size())];
    }
    /** Headroom -12 and then Ceiling -1, each its own undo step as a user's
        gestures are, and then a click on Link. */
    void linkAfterTwoEdits (OpenEditor& e)
    {
        auto& undoManager = e.core().valueTreeHandler->undoManager;
        undoManager.beginNewTransaction();
        hostSets (e.apvts(), ParameterIDs::headroom, -12.0f);
        e.apvts().copyState();
        undoManager.beginNewTransaction();
        hostSets (e.apvts(), ParameterIDs::ceiling, -1.0f);
        e.apvts().copyState();
        ASSERT_TRUE (testing_support::clickAndWait (e.window().getMainPanel().getLinkButton()));
        testing_support::pumpMessages (100);
    }
} // namespace

TEST (MainPanelLayout, EveryChildAtTheLogicalSize)
{
    OpenEditor e;
    auto& p = e.window().getMainPanel();
    ASSERT_EQ (boundsText (p.getBounds()), boundsText ({ 0, 68, 820, 470 }));

    struct Row
    {
        juce::String name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    const Row rows[] = {
        { "clip", &p.getKnob ("Clip (Atk)"), { 30, 316, 77, 77 } },
        { "release", &p.getKnob ("Release"), { 127, 316, 77, 77 } },
        { "type", &p.getKnob ("Type"), { 225, 316, 77, 77 } },
        { "Aggressive", &p.getTypeButton (0), { 306, 316, 73, 22 } },
        { "Slow", &p.getTypeButton (1), { 306, 338, 73, 22 } },
        { "Clean", &p.getTypeButton (2), { 306, 360, 73, 22 } },
        { "Transient", &p.getTypeButton (3), { 306, 382, 73, 22 } },
        { "drive", &p.getKnob ("Drive"), { 410, 316, 77, 77 } },
        { "color", &p.getKnob ("Color"), { 507, 316, 77, 77 } },
        { "lookahead", &p.getKnob ("Lookahead"), { 615, 316, 77, 77 } },
        { "dryWet", &p.getKnob ("DryWet"), { 712, 316, 77, 77 } },
        { "headroomMeter", &p.getHeadroomMeter(), { 50, 20, 100, 240 } },
        { "headroomLabel", &p.getHeadroomLabel(), { 50, 0, 100, 20 } },
        { "ceilingMeter", &p.getCeilingMeter(), { 180, 20, 100, 240 } },
        { "ceilingLabel", &p.getCeilingLabel(), { 180, 0, 100, 20 } },
        { "link", &p.getLinkButton(), { 149, 240, 35, 35 } },
        { "mode", &p.getModeButton(), { 302, 278, 81, 30 } },
        { "circle", &p.getCircularMeter(), { 335, 50, 150, 150 } },
        { "loudnessWidget", &p.getLoudnessWidget(), { 30, 412, 760, 30 } },
        { "loudnessButton", &p.getLoudnessButton(), { 30, 412, 100, 30 } },
        { "histogram", &p.getHistogram(), { 540, 35, 230, 210 } },
        { "veil", &p.getBypassPanel(), { 0, 0, 820, 470 } },
        { "bypass", &p.getBypassButton(), { 712, 278, 81, 30 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.child->getParentComponent(), &p);
        EXPECT_EQ (boundsText (row.child->getBounds()), boundsText (row.bounds));
    }

    const juce::Rectangle<float> sections[] = { { 30, 310, 350, 100 }, { 410, 310, 175, 100 }, { 615, 310, 175, 100 } };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (p.getSection (i), sections[i]) << "section " << i;

    // The link button overlaps both level widgets and must be drawn over them.
    EXPECT_EQ (p.getComponentAt (p.getLinkButton().getBounds().getCentre()), &p.getLinkButton());
}

//==============================================================================
TEST (MainPanelControls, TypeButtonsHighlightTheNearestTypes)
{
    OpenEditor e;
    auto& p = e.window().getMainPanel();

    struct Row
    {
        float type;
        float highlights[4];
    };
    const Row rows[] = {
        { 3.0f, { -2.0f, -1.0f, 0.0f, 1.0f } },
        { 1.5f, { -0.5f, 0.5f, 0.5f, -0.5f } },
        { 2.0f, { -1.0f, 0.0f, 1.0f, 0.0f } },
        { 0.0f, { 1.0f, 0.0f, -1.0f, -2.0f } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.type);
        hostSets (e.apvts(), ParameterIDs::type, row.type);
        testing_support::pumpMessages (100);

        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (p.getTypeButton (i).highlight, row.highlights[i], 1e-4f) << p.getTypeButton (i).getName();
    }

    // A half bar is drawn half wide: the left quarter is tinted, the right quarter is not.
    hostSets (e.apvts(), ParameterIDs::type, 1.5f);
    testing_support::pumpMessages (100);
    const auto image = p.createComponentSnapshot (p.getTypeButton (1).getBounds());
    const auto tint = editor_testing::over (Palette::backgroundColour, Palette::textColour.withAlpha ((juce::uint8) 0x40));
    EXPECT_TRUE (editor_testing::coloursNear (image.getPixelAt (image.getWidth() / 4, 1), tint));
    EXPECT_TRUE (editor_testing::coloursNear (image.getPixelAt (image.getWidth() * 3 / 4, 1), Palette::backgroundColour));

    ASSERT_TRUE (testing_support::clickAndWait (p.getTypeButton (3)));
    testing_support::pumpMessages (100);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::type), 3.0f);
    EXPECT_NEAR (p.getTypeButton (3).highlight, 1.0f, 1e-4f);
    EXPECT_NEAR (p.getTypeButton (2).highlight, 0.0f, 1e-4f);
}

TEST (MainPanelControls, ModeAndLoudnessTextsFollowTheirParameters)
{
    OpenEditor e;
    hostSets (e.apvts(), ParameterIDs::mode, 0.0f);
    hostSets (e.apvts(), ParameterIDs::loudnessSwitch, 0.0f);
    testing_support::pumpMessages (100);

    // Opened with both off.
    e.close();
    e.open();
    auto* p = &e.window().getMainPanel();
    EXPECT_EQ (p->getModeButton().getButtonText(), "Limiter");
    EXPECT_EQ (p->getLoudnessButton().getButtonText(), "Loudness Off");
    EXPECT_FALSE (p->getLoudnessWidget().enabled);

    struct Row
    {
        float mode, loudness;
        const char* modeText;
        const char* loudnessText;
    };
    const Row rows[] = {
        { 1.0f, 1.0f, "Maximizer", "Loudness On" },
        { 0.0f, 0.0f, "Limiter", "Loudness Off" },
        { 1.0f, 0.0f, "Maximizer", "Loudness Off" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.modeText + juce::String (" ") + row.loudnessText);
        hostSets (e.apvts(), ParameterIDs::mode, row.mode);
        hostSets (e.apvts(), ParameterIDs::loudnessSwitch, row.loudness);
        testing_support::pumpMessages (100);
        EXPECT_EQ (p->getModeButton().getButtonText(), row.modeText);
        EXPECT_EQ (p->getLoudnessButton().getButtonText(), row.loudnessText);
        EXPECT_EQ (p->getLoudnessWidget().enabled, row.loudness != 0.0f);
    }

    // Clicking the mode button toggles the parameter and the text together.
    ASSERT_TRUE (testing_support::clickAndWait (p->getModeButton()));
    testing_support::pumpMessages (100);
    EXPECT_EQ (raw (e.apvts(), ParameterIDs::mode), 0.0f);
    EXPECT_EQ (p->getModeButton().getButtonText(), "Limiter");
}

TEST (MainPanelControls, BypassVeilCoversAllButTheBypassButton)
{
    OpenEditor e;

    // Switched on by the host, and by a restored state (as a preset load does).
    juce::MemoryBlock bypassedState;
    {
        VoduveroDAVE11AudioProcessor other;
        hostSets (other.getCore()->valueTreeHandler->apvts, ParameterIDs::bypassSwitch, 1.0f);
        other.getStateInformation (bypassedState);
    }

    struct Row
    {
        const char* how;
        std::function<void()> switchOn;
    };
    const Row rows[] = {
        { "host", [&] { hostSets (e.apvts(), ParameterIDs::bypassSwitch, 1.0f); } },
        { "state", [&] { e.processor->setStateInformation (bypassedState.getData(), (int) bypassedState.getSize()); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.how);
        hostSets (e.apvts(), ParameterIDs::bypassSwitch, 0.0f);
        testing_support::pumpMessages (100);
        auto& p = e.window().getMainPanel();
        ASSERT_FALSE (p.getBypassPanel().isVisible());
        auto& knob = p.getKnob ("Drive");
        EXPECT_TRUE (knob.isParentOf (p.getComponentAt (knob.getBounds().getCentre())));

        row.switchOn();
        testing_support::pumpMessages (100);
        ASSERT_TRUE (p.getBypassPanel().isVisible());

        // The veil is what a click on a knob, a button or a meter lands on.
        for (auto* covered : { (juce::Component*) &knob, (juce::Component*) &p.getModeButton(),
                               (juce::Component*) &p.getLinkButton(), (juce::Component*) &p.getTypeButton (0),
                               (juce::Component*) &p.getHeadroomMeter(), (juce::Component*) &p.getLoudnessButton() })
            EXPECT_EQ (p.getComponentAt (covered->getBounds().getCentre()), &p.getBypassPanel()) << covered->getName();

        EXPECT_EQ (p.getComponentAt (p.getBypassButton().getBounds().getCentre()), &p.getBypassButton());
    }

    // A new editor opens with the veil already up.
    e.close();
    e.open();
    EXPECT_TRUE (e.window().getMainPanel().getBypassPanel().isVisible());

    // The Bypass button itself takes it away.
    ASSERT_TRUE (testing_support::clickAndWait (e.window().getMainPanel().getBypassButton()));
    testing_support::pumpMessages (100);
    EXPECT_EQ (raw (e.apvts(), ParameterIDs::bypassSwitch), 0.0f);
    EXPECT_FALSE (e.window().getMainPanel().getBypassPanel().isVisible());
}

//==============================================================================
TEST (MainPanelLink, LinkedHeadroomFollowsCeilingAndUnlinkingHandsItBack)
{
    OpenEditor e;
    auto& p = e.window().getMainPanel();
    auto& handler = *e.core().valueTreeHandler;
    hostSets (e.apvts(), ParameterIDs::headroom, -12.0f);
    hostSets (e.apvts(), ParameterIDs::ceiling, -2.0f);
    testing_support::pumpMessages (100);

    ASSERT_TRUE (testing_support::clickAndWait (p.getLinkButton()));
    testing_support::pumpMessages (100);
    ASSERT_TRUE (p.getLinkButton().getToggleState());
    EXPECT_TRUE (handler.headroomLinked.load());
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -2.0f);

    // The Ceiling slider moves all four controls and Headroom with them.
    p.getCeilingMeter().slider.setValue (-5.0, juce::sendNotificationSync);
    testing_support::pumpMessages (100);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::ceiling), -5.0f);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -5.0f);
    for (auto* control : { (juce::Slider*) &p.getHeadroomMeter().slider, (juce::Slider*) p.getHeadroomMeter().numberBox.get(),
                           (juce::Slider*) &p.getCeilingMeter().slider, (juce::Slider*) p.getCeilingMeter().numberBox.get() })
        EXPECT_NEAR (control->getValue(), -5.0, 1e-5) << control->getName();

    // So does the Headroom widget: it drives Ceiling while linked.
    p.getHeadroomMeter().numberBox->setValue (-7.0, juce::sendNotificationSync);
    testing_support::pumpMessages (100);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::ceiling), -7.0f);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -7.0f);

    ASSERT_TRUE (testing_support::clickAndWait (p.getLinkButton()));
    testing_support::pumpMessages (100);
    EXPECT_FALSE (handler.headroomLinked.load());
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -7.0f);

    // The Headroom controls drive Headroom alone again.
    p.getHeadroomMeter().slider.setValue (-20.0, juce::sendNotificationSync);
    testing_support::pumpMessages (100);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -20.0f);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::ceiling), -7.0f);
    EXPECT_NEAR (p.getHeadroomMeter().numberBox->getValue(), -20.0, 1e-5);
    EXPECT_NEAR (p.getCeilingMeter().slider.getValue(), -7.0, 1e-5);
}

TEST (MainPanelLink, HostAutomationOfCeilingWhileLinkedAddsNoGestureOrTransaction)
{
    OpenEditor e;
    auto& p = e.window().getMainPanel();
    ASSERT_TRUE (testing_support::clickAndWait (p.getLinkButton()));
    testing_support::pumpMessages (100);

    auto& undoManager = e.core().valueTreeHandler->undoManager;
    undoManager.clearUndoHistory();
    GestureCounter headroomGestures (*e.apvts().getParameter (ParameterIDs::headroom));
    GestureCounter ceilingGestures (*e.apvts().getParameter (ParameterIDs::ceiling));

    for (auto value : { -3.0f, -4.0f, -6.0f })
    {
        hostSets (e.apvts(), ParameterIDs::ceiling, value);
        testing_support::pumpMessages (100);
        EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), value);
    }

    EXPECT_EQ (headroomGestures.gestures, 0);
    EXPECT_EQ (ceilingGestures.gestures, 0);
    EXPECT_LE (undoManager.getUndoDescriptions().size(), 1);
}

TEST (MainPanelLink, LinkIsItsOwnUndoStepAndUndoingItUnlinks)
{
    OpenEditor e;
    auto& p = e.window().getMainPanel();
    auto& handler = *e.core().valueTreeHandler;

    linkAfterTwoEdits (e);
    ASSERT_TRUE (handler.headroomLinked.load());
    ASSERT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -1.0f);

    // Ctrl+Z takes back the Link click and nothing before it.
    EXPECT_TRUE (e.window().perform (juce::ApplicationCommandTarget::InvocationInfo (MainWindow::undoCommand)));
    testing_support::pumpMessages (100);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::ceiling), -1.0f);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -12.0f);
    EXPECT_FALSE (p.getLinkButton().getToggleState());
    EXPECT_FALSE (handler.headroomLinked.load());

    // Redo brings the link back with Headroom on Ceiling.
    EXPECT_TRUE (e.window().perform (juce::ApplicationCommandTarget::InvocationInfo (MainWindow::redoCommand)));
    testing_support::pumpMessages (100);
    EXPECT_TRUE (p.getLinkButton().getToggleState());
    EXPECT_TRUE (handler.headroomLinked.load());
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -1.0f);
    EXPECT_NEAR (p.getHeadroomMeter().slider.getValue(), -1.0, 1e-5) << "the Headroom widget shows Ceiling again";

    // Undone again, it is unlinked for real: the Headroom slider moves Headroom alone.
    e.window().perform (juce::ApplicationCommandTarget::InvocationInfo (MainWindow::undoCommand));
    testing_support::pumpMessages (100);
    p.getHeadroomMeter().slider.setValue (-20.0, juce::sendNotificationSync);
    testing_support::pumpMessages (100);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -20.0f);
    EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::ceiling), -1.0f);
}

TEST (MainPanelLink, WhileLinkedTheHistoryShowsTheReductionTheLimiterApplies)
{
    // Headroom -12 and Ceiling -1: wherever Headroom ends up, the history on
    // silence must show no reduction, for the limiter applies none.
    juce::MemoryBlock partedState;
    {
        VoduveroDAVE11AudioProcessor other;
        hostSets (other.getCore()->valueTreeHandler->apvts, ParameterIDs::headroom, -12.0f);
        hostSets (other.getCore()->valueTreeHandler->apvts, ParameterIDs::ceiling, -1.0f);
        other.getStateInformation (partedState);
    }

    struct Row
    {
        const char* how;
        std::function<void (OpenEditor&)> partHeadroomFromCeiling;
    };
    const Row rows[] = {
        { "Undo right after Link",
          [] (OpenEditor& e) { e.window().perform (juce::ApplicationCommandTarget::InvocationInfo (MainWindow::undoCommand)); } },
        { "host automation", [] (OpenEditor& e) { hostSets (e.apvts(), ParameterIDs::headroom, -12.0f); } },
        { "restored state",
          [&partedState] (OpenEditor& e) {
              e.processor->setStateInformation (partedState.getData(), (int) partedState.getSize());
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.how);
        OpenEditor e;
        auto& p = e.window().getMainPanel();
        e.processor->prepareToPlay (48000.0, 512);
        testing_support::pumpMessages (50);
        linkAfterTwoEdits (e);

        row.partHeadroomFromCeiling (e);
        testing_support::pumpMessages (100);
        EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::headroom), -12.0f);
        EXPECT_FLOAT_EQ (raw (e.apvts(), ParameterIDs::ceiling), -1.0f);

        processSilence (*e.processor, 200);
        p.updateMeters();
        const auto& display = p.getHistogram().getDisplay();
        EXPECT_NEAR (newest (display.getReductionHistory(), display.getReductionWriteIndex()), 0.0f, 0.05f)
            << "gain " << e.core().gainDb.load();
    }
}

TEST (MainPanelLink, ClosingALinkedEditorHandsHeadroomBackToTheHost)
{
    OpenEditor e;
    auto& processor = *e.processor;
    processor.prepareToPlay (48000.0, 512);
    hostSets (e.apvts(), ParameterIDs::ceiling, -1.0f);

    ASSERT_TRUE (testing_support::clickAndWait (e.window().getMainPanel().getLinkButton()));
    testing_support::pumpMessages (100);
    ASSERT_TRUE (e.core().valueTreeHandler->headroomLinked.load());
    e.close();
    EXPECT_FALSE (e.core().valueTreeHandler->headroomLinked.load());

    // On silence the limiter's gain is Ceiling - Headroom: +9 dB only if the
    // patch heard the host's Headroom, 0 dB if it still takes Ceiling for it.
    hostSets (e.apvts(), ParameterIDs::headroom, -10.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 200; ++i)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
    EXPECT_NEAR (e.core().gainDb.load(), 9.0f, 0.1f);
}

//==============================================================================
namespace
{
    /** A control of the panel and the parameter it writes. */
    struct ControlRow
    {
        const char* name;
        const char* parameterID;
        std::function<juce::Component& (MainPanel&)> control;
    };

    juce::Component& knobOf (MainPanel& p, const char* id) { return *p.getKnob (id).knob; }
}

TEST (MainPanelGestures, ClosingTheEditorMidDragEndsTheGesture)
{
    // A host in touch or latch mode keeps writing automation for a control
    // whose gesture never ends.
    const ControlRow rows[] = {
        { "Release knob", ParameterIDs::release, [] (MainPanel& p) -> juce::Component& { return knobOf (p, ParameterIDs::release); } },
        { "DryWet knob", ParameterIDs::dryWet, [] (MainPanel& p) -> juce::Component& { return knobOf (p, ParameterIDs::dryWet); } },
        { "Release unit's box", ParameterIDs::release, [] (MainPanel& p) -> juce::Component& { return *p.getKnob (ParameterIDs::release).numberBox; } },
        { "Headroom slider", ParameterIDs::headroom, [] (MainPanel& p) -> juce::Component& { return p.getHeadroomMeter().slider; } },
        { "Ceiling slider", ParameterIDs::ceiling, [] (MainPanel& p) -> juce::Component& { return p.getCeilingMeter().slider; } },
        { "Headroom box", ParameterIDs::headroom, [] (MainPanel& p) -> juce::Component& { return *p.getHeadroomMeter().numberBox; } },
        { "Ceiling box", ParameterIDs::ceiling, [] (MainPanel& p) -> juce::Component& { return *p.getCeilingMeter().numberBox; } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        OpenEditor e;
        e.showWithFocus();
        auto* parameter = e.apvts().getParameter (row.parameterID);
        parameter->setValueNotifyingHost (0.5f); // room to move either way
        testing_support::pumpMessages();

        testing_support::GestureLog log (*parameter);
        controls_testing::RealMouse mouse (*e.editor);
        auto& control = row.control (e.window().getMainPanel());

        // Over the control first: a unit's box shows only while the pointer is there.
        const auto start = controls_testing::centreInWindow (*e.editor, control);
        mouse.moveTo (start);
        mouse.press (start);
        for (float y : { 8.0f, 16.0f, 24.0f })
            mouse.dragTo (start.translated (0.0f, -y));

        const auto begunAndMoved = log.count ("begin") == 1 && log.count ("change") >= 1 && log.count ("end") == 0;
        e.close();
        controls_testing::RealMouse::releaseElsewhere();

        ASSERT_TRUE (begunAndMoved) << "the drag is under way: " << log.text();
        EXPECT_TRUE (log.balanced()) << log.text();
        EXPECT_FALSE (log.changeOutsideGestures()) << log.text();
    }
}

TEST (MainPanelGestures, DoubleClickResetIsOneGestureAndOneUndoStep)
{
    // Driven through a real window, where JUCE calls mouseDoubleClick after the
    // second click's mouse-up: each click is a gesture of its own (empty, as
    // with any JUCE slider), and the reset then comes in a third.
    const ControlRow rows[] = {
        { "Headroom slider", ParameterIDs::headroom, [] (MainPanel& p) -> juce::Component& { return p.getHeadroomMeter().slider; } },
        { "Ceiling slider", ParameterIDs::ceiling, [] (MainPanel& p) -> juce::Component& { return p.getCeilingMeter().slider; } },
        { "Headroom box", ParameterIDs::headroom, [] (MainPanel& p) -> juce::Component& { return *p.getHeadroomMeter().numberBox; } },
        { "Release knob", ParameterIDs::release, [] (MainPanel& p) -> juce::Component& { return knobOf (p, ParameterIDs::release); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        OpenEditor e;
        e.showWithFocus();
        auto& undoManager = e.core().valueTreeHandler->undoManager;
        auto* parameter = e.apvts().getParameter (row.parameterID);

        // The value before: an edit of its own, filed with the undo manager.
        undoManager.beginNewTransaction();
        parameter->setValueNotifyingHost (0.3f);
        e.apvts().copyState();
        const auto before = parameter->getValue();
        ASSERT_NE (before, parameter->getDefaultValue());

        testing_support::GestureLog log (*parameter);
        controls_testing::RealMouse mouse (*e.editor);
        mouse.doubleClick (controls_testing::centreInWindow (*e.editor, row.control (e.window().getMainPanel())));
        testing_support::pumpMessagesUntil ([&] { return std::abs (parameter->getValue() - parameter->getDefaultValue()) <= 1.0e-6f && log.balanced(); });
        log.stop();
        e.apvts().copyState();

        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-6f) << "reset to the default";
        EXPECT_TRUE (log.balanced()) << log.text();
        EXPECT_FALSE (log.changeOutsideGestures()) << log.text();
        EXPECT_EQ (log.gesturesWithChanges(), 1) << log.text();

        undoManager.undo();
        testing_support::pumpMessagesUntil ([&] { return std::abs (parameter->getValue() - before) <= 1.0e-6f; });
        EXPECT_NEAR (parameter->getValue(), before, 1.0e-6f) << "one Undo takes back the reset alone";
    }
}

TEST (MainPanelGestures, LinkUndoneOrRedoneUnderAHeldLevelControlKeepsItsGesturesPaired)
{
    // Undo and redo rebuild the level controls' attachments while the button is
    // still down on one of them. A host in touch or latch mode takes a change
    // outside a gesture for untouched automation, and one that pairs begin and
    // end meets an end it never saw begin.
    struct Row
    {
        const char* name;
        bool redo; // else: Link on, dragged, then Ctrl+Z twice (the drag so far, and Link)
        std::function<juce::Component& (MainPanel&)> control;
    };

    const Row rows[] = {
        { "Ceiling slider, Link undone", false, [] (MainPanel& p) -> juce::Component& { return p.getCeilingMeter().slider; } },
        { "Ceiling box, Link undone", false, [] (MainPanel& p) -> juce::Component& { return *p.getCeilingMeter().numberBox; } },
        { "Headroom slider, Link redone", true, [] (MainPanel& p) -> juce::Component& { return p.getHeadroomMeter().slider; } },
        { "Headroom box, Link redone", true, [] (MainPanel& p) -> juce::Component& { return *p.getHeadroomMeter().numberBox; } },
    };

    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress ctrlShiftZ ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        OpenEditor e;
        e.showWithFocus();
        auto& p = e.window().getMainPanel();
        auto* peer = e.editor->getPeer();
        ASSERT_NE (peer, nullptr);
        hostSets (e.apvts(), ParameterIDs::headroom, -18.0f);
        hostSets (e.apvts(), ParameterIDs::ceiling, -9.0f);
        e.apvts().copyState(); // filed now, not into the Link click's undo step

        ASSERT_TRUE (testing_support::clickAndWait (p.getLinkButton()));
        ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] { return std::abs (raw (e.apvts(), ParameterIDs::headroom) + 9.0f) < 1.0e-3f; }));

        if (row.redo)
        {
            ASSERT_TRUE (peer->handleKeyPress (ctrlZ));
            ASSERT_FALSE (p.getLinkButton().getToggleState());
        }

        testing_support::GestureLog headroomLog (*e.apvts().getParameter (ParameterIDs::headroom));
        testing_support::GestureLog ceilingLog (*e.apvts().getParameter (ParameterIDs::ceiling));
        controls_testing::RealMouse mouse (*e.editor);
        const auto start = controls_testing::centreInWindow (*e.editor, row.control (p));
        float distance = 0.0f;
        const auto dragOn = [&] {
            for (int i = 0; i < 2; ++i)
                mouse.dragTo (start.translated (0.0f, distance += 8.0f));
        };

        mouse.moveTo (start);
        mouse.press (start);

        if (row.redo)
        {
            // The press alone changes nothing, so the redo is still there.
            ASSERT_TRUE (peer->handleKeyPress (ctrlShiftZ));
            ASSERT_TRUE (p.getLinkButton().getToggleState()) << "Link redone";
        }
        else
        {
            dragOn();
            ASSERT_TRUE (peer->handleKeyPress (ctrlZ));
            ASSERT_TRUE (peer->handleKeyPress (ctrlZ));
            ASSERT_FALSE (p.getLinkButton().getToggleState()) << "Link undone";
        }

        const auto ceilingChangesBefore = ceilingLog.count ("change");
        dragOn();
        mouse.release();
        headroomLog.stop();
        ceilingLog.stop();

        // Ceiling is the parameter that the held control drives from the undo
        // or redo on. Headroom, while linked, follows it outside any gesture.
        EXPECT_GT (ceilingLog.count ("change"), ceilingChangesBefore) << "the drag went on: " << ceilingLog.text();
        EXPECT_TRUE (ceilingLog.balanced()) << "Ceiling: " << ceilingLog.text();
        EXPECT_FALSE (ceilingLog.changeOutsideGestures()) << "Ceiling: " << ceilingLog.text();
        EXPECT_TRUE (headroomLog.balanced()) << "Headroom: " << headroomLog.text();
    }
}

//==============================================================================
TEST (MainPanelMeters, UpdateMetersConvertsAndGuardsWhatTheCorePublishes)
{
    OpenEditor e;
    auto& p = e.window().getMainPanel();
    auto& core = e.core();
    auto& display = p.getHistogram().getDisplay();

    // Nothing processed yet: the tick changes nothing.
    const auto restingLevel = p.getHeadroomMeter().leftMeter.instantMeter.getValue();
    core.inputPeakL = 0.5f;
    core.gainDb = -6.0f;
    p.updateMeters();
    EXPECT_EQ (display.getLevelWriteIndex(), 0);
    EXPECT_EQ (display.getReductionWriteIndex(), 0);
    EXPECT_FLOAT_EQ (p.getHeadroomMeter().leftMeter.instantMeter.getValue(), restingLevel);
    EXPECT_FLOAT_EQ (p.getCircularMeter().getValue(), 0.0f);

    processOneBlock (*e.processor);
    ASSERT_GT (core.getInputCopyChannelCount(), 0);

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        float peak, peakDb;
        float gain, circle;
    };
    const Row rows[] = {
        { 1.0f, 0.0f, 0.0f, 0.0f },        { 0.5f, -6.0206f, -6.0f, -6.0f }, { 0.0f, -100.0f, 50.0f, 36.0f },
        { -1.0f, -100.0f, -50.0f, -36.0f }, { nan, -100.0f, nan, 0.0f },      { 1.0e-7f, -100.0f, 3.5f, 3.5f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.peak) + " / " + juce::String (row.gain));
        // Each meter gets its own channel: the others carry a level it cannot be mistaken for.
        core.inputPeakL = row.peak;
        core.inputPeakR = 0.25f;
        core.outputPeakL = 0.125f;
        core.outputPeakR = row.peak;
        core.gainDb = row.gain;
        p.updateMeters();

        EXPECT_NEAR (p.getHeadroomMeter().leftMeter.instantMeter.getValue(), row.peakDb, 1e-3f);
        EXPECT_NEAR (p.getHeadroomMeter().rightMeter.instantMeter.getValue(), -12.0412f, 1e-3f);
        EXPECT_NEAR (p.getCeilingMeter().leftMeter.instantMeter.getValue(), -18.0618f, 1e-3f);
        EXPECT_NEAR (p.getCeilingMeter().rightMeter.instantMeter.getValue(), row.peakDb, 1e-3f);
        EXPECT_FLOAT_EQ (p.getCircularMeter().getValue(), row.circle);
    }

    // The history's reduction is Headroom + gain - Ceiling; its level is the core's level.
    hostSets (e.apvts(), ParameterIDs::headroom, -3.0f);
    hostSets (e.apvts(), ParameterIDs::ceiling, -1.0f);
    core.gainDb = -4.0f;
    core.levelDb = -9.0f;
    p.updateMeters();
    EXPECT_FLOAT_EQ (newest (display.getReductionHistory(), display.getReductionWriteIndex()), -6.0f);
    EXPECT_FLOAT_EQ (newest (display.getLevelHistory(), display.getLevelWriteIndex()), -9.0f);
}

//==============================================================================
namespace
{
    /** What every parameter of the plug-in tells the host, from now on. */
    struct HostLogs
    {
        explicit HostLogs (juce::AudioProcessorValueTreeState& apvts)
        {
            for (auto* parameter : apvts.processor.getParameters())
            {
                names.add (parameter->getName (100));
                logs.push_back (std::make_unique<testing_support::GestureLog> (*parameter));
            }
        }

        /** "Name: events" for every parameter that heard anything; empty when none did. */
        juce::String heard() const
        {
            juce::StringArray lines;

            for (size_t i = 0; i < logs.size(); ++i)
                if (! logs[i]->events.isEmpty())
                    lines.add (names[(int) i] + ": " + logs[i]->text());

            return lines.joinIntoString ("; ");
        }

        const testing_support::GestureLog& of (const char* name) const { return *logs[(size_t) names.indexOf (name)]; }

        juce::StringArray names;
        std::vector<std::unique_ptr<testing_support::GestureLog>> logs;
    };

    /** A key as the window gets it: to the focused component, then up its
        parents, and Tab or Shift+Tab to JUCE's focus traversal. */
    void press (OpenEditor& e, const juce::KeyPress& key, bool letTheLoopRun = true)
    {
        e.editor->getPeer()->handleKeyPress (key);

        if (letTheLoopRun)
            testing_support::pumpMessages (10);
    }

    /** The box's value text, whose editor takes typed entries. */
    juce::Label& valueText (NumberBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        throw std::runtime_error ("a number box without its text");
    }

    /** The component that has the keyboard focus, for a failure's message. */
    juce::String describeFocus()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused == nullptr ? juce::String ("nothing")
                                  : juce::String (typeid (*focused).name()) + " \"" + focused->getName() + "\"";
    }

    const juce::KeyPress tabKey (juce::KeyPress::tabKey);
    const juce::KeyPress shiftTabKey (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    const juce::KeyPress returnKey (juce::KeyPress::returnKey);
    const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

    /** The four kinds of number box: the level widgets' two, and a knob unit's,
        which shows its box only while the pointer is over the unit. */
    struct BoxRow
    {
        const char* name;
        const char* parameter;
        std::function<NumberBox& (MainPanel&)> box;
    };

    const BoxRow numberBoxes[] = {
        { "Headroom box", ParameterIDs::headroom, [] (MainPanel& p) -> NumberBox& { return *p.getHeadroomMeter().numberBox; } },
        { "Ceiling box", ParameterIDs::ceiling, [] (MainPanel& p) -> NumberBox& { return *p.getCeilingMeter().numberBox; } },
        { "Release box", ParameterIDs::release, [] (MainPanel& p) -> NumberBox& { return *p.getKnob (ParameterIDs::release).numberBox; } },
        { "Drive box", ParameterIDs::drive, [] (MainPanel& p) -> NumberBox& { return *p.getKnob (ParameterIDs::drive).numberBox; } },
    };

    /** An editor with Headroom, Ceiling, Release and Drive away from 0, the
        pointer over the box's knob unit (if it has one) and the box focused. */
    struct FocusedBox
    {
        explicit FocusedBox (const BoxRow& row)
        {
            e.showWithFocus();
            hostSets (e.apvts(), ParameterIDs::headroom, -10.8f);
            hostSets (e.apvts(), ParameterIDs::ceiling, -7.2f);
            hostSets (e.apvts(), ParameterIDs::release, 150.0f);
            hostSets (e.apvts(), ParameterIDs::drive, 0.12f);
            testing_support::pumpMessages (50);

            auto& panel = e.window().getMainPanel();
            box = &row.box (panel);

            // A knob unit shows its box while the pointer is over it. JUCE asks
            // the X server where the pointer is when the box's editor opens (a
            // modal component), so the real pointer goes there too.
            if (auto* unit = dynamic_cast<ParamPanel*> (box->getParentComponent()))
            {
                const auto centre = unit->getScreenBounds().getCentre();
                moveX11Pointer (centre.x, centre.y);
                pointerOnUnit = testing_support::pumpMessagesUntil ([unit] {
                    return unit->getScreenBounds().contains (juce::Desktop::getMousePosition());
                });
                mouse.moveTo (controls_testing::centreInWindow (*e.editor, *unit));
            }

            focused = testing_support::pumpMessagesUntil ([this] {
                box->grabKeyboardFocus();
                return box->isShowing() && box->hasKeyboardFocus (false);
            });
        }

        /** Whether the set-up took: the box showing and focused. */
        bool ready() const { return pointerOnUnit && focused; }

        /** Presses on the slider and drags it a little, as a user holds it;
            whether the drag reached its parameter's log. */
        bool holdAndDrag (juce::Slider& slider, const testing_support::GestureLog& log)
        {
            const auto start = controls_testing::centreInWindow (*e.editor, slider);
            mouse.moveTo (start);
            mouse.press (start);
            mouse.dragTo (start.translated (0.0f, 8.0f));
            return testing_support::pumpMessagesUntil ([&] { return log.count ("change") > 0; });
        }

        OpenEditor e;
        controls_testing::RealMouse mouse { *e.editor };
        NumberBox* box = nullptr;
        bool pointerOnUnit = true, focused = false;
    };
} // namespace

TEST (MainPanelKeyboard, AnEntryWithoutANumberChangesNothingHoweverItEnds)
{
    // Tab opens a box's editor empty; JUCE commits an editor's text when it
    // loses focus, and the slider reads a text without digits as 0.
    struct Action
    {
        const char* name;
        std::function<void (FocusedBox&)> keys;
    };

    const auto typed = [] (FocusedBox& f, juce::juce_wchar c) { press (f.e, controls_testing::typed (c)); };
    const Action actions[] = {
        { "Tab in and Tab out", [] (FocusedBox& f) { press (f.e, tabKey); press (f.e, tabKey); } },
        { "Tab in, Shift+Tab twice", [] (FocusedBox& f) { press (f.e, tabKey); press (f.e, shiftTabKey); press (f.e, shiftTabKey); } },
        { "Tab in, Return", [] (FocusedBox& f) { press (f.e, tabKey); press (f.e, returnKey); } },
        { "Tab in, Escape", [] (FocusedBox& f) { press (f.e, tabKey); press (f.e, escapeKey); } },
        { "Tab in, click elsewhere", [] (FocusedBox& f) {
              press (f.e, tabKey);
              const auto elsewhere = controls_testing::centreInWindow (*f.e.editor, f.e.window().getMainPanel().getHistogram());
              f.mouse.press (elsewhere);
              f.mouse.release();
              testing_support::pumpMessages (20);
          } },
        { "- typed on the box, click elsewhere", [typed] (FocusedBox& f) {
              typed (f, '-');
              const auto elsewhere = controls_testing::centreInWindow (*f.e.editor, f.e.window().getMainPanel().getHistogram());
              f.mouse.press (elsewhere);
              f.mouse.release();
              testing_support::pumpMessages (20);
          } },
        { "Tab in, - then Tab", [typed] (FocusedBox& f) { press (f.e, tabKey); typed (f, '-'); press (f.e, tabKey); } },
        { "- typed on the box, then Tab", [typed] (FocusedBox& f) { typed (f, '-'); press (f.e, tabKey); } },
        { "- . typed on the box, then Return", [typed] (FocusedBox& f) { typed (f, '-'); typed (f, '.'); press (f.e, returnKey); } },
        { "Tab in, . then Shift+Tab", [typed] (FocusedBox& f) { press (f.e, tabKey); typed (f, '.'); press (f.e, shiftTabKey); } },
    };

    for (const auto& row : numberBoxes)
    {
        for (const auto& action : actions)
        {
            SCOPED_TRACE (juce::String (row.name) + ", " + action.name);
            FocusedBox f (row);
            ASSERT_TRUE (f.ready());
            const auto before = raw (f.e.apvts(), row.parameter);
            const auto text = f.box->getTextFromValue (f.box->getValue());
            HostLogs logs (f.e.apvts());

            action.keys (f);

            EXPECT_EQ (logs.heard(), juce::String()) << "no parameter changes and no gesture";
            EXPECT_EQ (raw (f.e.apvts(), row.parameter), before);
            EXPECT_FALSE (valueText (*f.box).isBeingEdited()) << "the entry has ended";
            EXPECT_EQ (valueText (*f.box).getText(), text) << "the box shows its value";
        }
    }
}

TEST (MainPanelKeyboard, ATypedNumberIsEnteredInOneGestureAndTheKeyboardStaysOnTheBox)
{
    struct Row
    {
        const char* name;
        const BoxRow& box;
        const char* keys; // typed as they stand; '\t' is Tab, '\n' Return
        float expected;
        // All keys handled before the message loop runs once, as a host whose
        // loop is busy hands on keys typed meanwhile.
        bool inOneGo = false;
    };

    const Row rows[] = {
        { "7, 5, Return on the Release box", numberBoxes[2], "75\n", 75.0f },
        { "Tab, -, 6, Return on the Headroom box", numberBoxes[0], "\t-6\n", -6.0f },
        { "-, 4, .5, Return on the Ceiling box", numberBoxes[1], "-4.5\n", -4.5f },
        { "Tab, -, 9, Tab on the Ceiling box", numberBoxes[1], "\t-9\t", -9.0f },
        { "7, 5, Return in one go on the Release box", numberBoxes[2], "75\n", 75.0f, true },
        { "-, 6, Return in one go on the Headroom box", numberBoxes[0], "-6\n", -6.0f, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        FocusedBox f (row.box);
        ASSERT_TRUE (f.ready());
        HostLogs logs (f.e.apvts());

        for (const auto* c = row.keys; *c != 0; ++c)
            press (f.e, *c == '\t' ? tabKey : *c == '\n' ? returnKey : controls_testing::typed ((juce::juce_wchar) *c), ! row.inOneGo);

        testing_support::pumpMessages (10);

        EXPECT_FLOAT_EQ (raw (f.e.apvts(), row.box.parameter), row.expected);
        const auto& log = logs.of (f.e.apvts().getParameter (row.box.parameter)->getName (100).toRawUTF8());
        EXPECT_EQ (log.text(), "begin change end") << logs.heard();

        if (juce::String (row.keys).endsWithChar ('\n'))
        {
            // Return hands the keyboard back to the box: Tab goes on from it.
            EXPECT_TRUE (f.box->hasKeyboardFocus (false));
            press (f.e, tabKey);
            EXPECT_TRUE (valueText (*f.box).isBeingEdited()) << "Tab went on to the box's own editor";
        }
    }
}

TEST (MainPanelKeyboard, AnEntryCommitsAValueOnlyWhenItsWholeTextIsOneNumber)
{
    // The slider reads a text by the number it starts with, and one that
    // starts with none as 0: a slip of a key ("--6") set the top of a level's
    // range. The entry's filter dropped a comma or a U+2212 minus unseen,
    // leaving another number ("-1,5" as -15), and a leading point did not
    // open the entry, nor did a comma or a U+2212 minus, so that ".5" began
    // at 5 and a U+2212 minus and 6 at 6.
    const std::optional<float> unchanged;
    const juce::String minusSign = juce::String::charToString ((juce::juce_wchar) 0x2212);

    struct Row
    {
        const char* name;
        juce::String keys; // typed on the focused box as they stand: '\t' Tab, '\n' Return, '\x1b' Escape, '\x16' Ctrl+V
        juce::String clipboard;
        std::optional<float> level, drive; // the value entered in a level box and in the Drive box
    };

    const Row rows[] = {
        { "- - 6 Return", "--6\n", {}, unchanged, unchanged },
        { "- . - 5 Return", "-.-5\n", {}, unchanged, unchanged },
        { "6 - Return", "6-\n", {}, unchanged, unchanged },
        { "1 - 2 Tab", "1-2\t", {}, unchanged, unchanged },
        { "1 . 2 . 3 Return", "1.2.3\n", {}, unchanged, unchanged },
        { "- 6 Escape", "-6\x1b", {}, unchanged, unchanged },
        { "Tab, paste --6, Return", "\t\x16\n", "--6", unchanged, unchanged },
        { ". 5 Return", ".5\n", {}, 0.0f, 0.5f },
        { ", 5 Return", ",5\n", {}, 0.0f, 0.5f },
        { "- . 5 Tab", "-.5\t", {}, -0.5f, 0.0f },
        { "- 1 , 5 Return", "-1,5\n", {}, -1.5f, 0.0f },
        { "- 6 , 0 Tab", "-6,0\t", {}, -6.0f, 0.0f },
        { "0 , 2 5 Return", "0,25\n", {}, 0.0f, 0.25f },
        { "Tab, U+2212 6 Return", "\t" + minusSign + "6\n", {}, -6.0f, 0.0f },
        { "U+2212 6 Return", minusSign + "6\n", {}, -6.0f, 0.0f },
        { "U+2212 0 , 5 Return", minusSign + "0,5\n", {}, -0.5f, 0.0f },
        { "Tab, paste U+2212 6, Return", "\t\x16\n", minusSign + "6", -6.0f, 0.0f },
        { "0 Return", "0\n", {}, 0.0f, 0.0f },
        { "- 0 Return", "-0\n", {}, 0.0f, 0.0f },
        { "0 . 0 Tab", "0.0\t", {}, 0.0f, 0.0f },
        { "- 4 0 Return, beyond the range", "-40\n", {}, -36.0f, 0.0f },
    };

    for (const auto* boxRow : { &numberBoxes[0], &numberBoxes[1], &numberBoxes[3] })
    {
        FocusedBox f (*boxRow);
        ASSERT_TRUE (f.ready());
        const auto before = raw (f.e.apvts(), boxRow->parameter);
        const auto expected = [&] (const Row& row) { return boxRow->parameter == ParameterIDs::drive ? row.drive : row.level; };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (boxRow->name) + ", " + row.name);

            // Every row starts from the same value, with the box focused.
            hostSets (f.e.apvts(), boxRow->parameter, before);
            ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] {
                if (! f.box->hasKeyboardFocus (false))
                    f.box->grabKeyboardFocus();

                return std::abs (f.box->getValue() - before) < 1.0e-6 && f.box->hasKeyboardFocus (false)
                       && ! valueText (*f.box).isBeingEdited()
                       && valueText (*f.box).getText() == f.box->getTextFromValue (f.box->getValue());
            }));

            if (row.clipboard.isNotEmpty())
                juce::SystemClipboard::copyTextToClipboard (row.clipboard);

            HostLogs logs (f.e.apvts());

            for (const auto c : row.keys)
                press (f.e, c == '\t' ? tabKey : c == '\n' ? returnKey : c == 0x1b ? escapeKey
                            : c == 0x16 ? juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)
                                        : controls_testing::typed (c));

            const auto now = raw (f.e.apvts(), boxRow->parameter);
            const auto name = f.e.apvts().getParameter (boxRow->parameter)->getName (100);

            if (const auto value = expected (row))
            {
                EXPECT_FLOAT_EQ (now, *value);
                EXPECT_EQ (logs.heard(), name + ": begin change end");
            }
            else
            {
                EXPECT_EQ (now, before);
                EXPECT_EQ (logs.heard(), juce::String()) << "no parameter changes and no gesture";
            }

            EXPECT_FALSE (valueText (*f.box).isBeingEdited()) << "the entry has ended";
            EXPECT_EQ (valueText (*f.box).getText(), f.box->getTextFromValue (f.box->getValue())) << "the box shows its value";

            // Return and Escape alike hand the keyboard back to the box.
            if (row.keys.endsWithChar ('\n') || row.keys.endsWithChar (0x1b))
                EXPECT_TRUE (f.box->hasKeyboardFocus (false)) << "focused: " << describeFocus();
        }
    }
}

TEST (MainPanelKeyboard, AnEntryEndedByAClickElsewhereLeavesTheNextEntryHandingTheKeyboardBack)
{
    for (const auto& row : { numberBoxes[0], numberBoxes[3] })
    {
        SCOPED_TRACE (row.name);
        FocusedBox f (row);
        ASSERT_TRUE (f.ready());

        press (f.e, controls_testing::typed ('-'));
        const auto elsewhere = controls_testing::centreInWindow (*f.e.editor, f.e.window().getMainPanel().getHistogram());
        f.mouse.press (elsewhere);
        f.mouse.release();
        testing_support::pumpMessages (20);
        ASSERT_FALSE (valueText (*f.box).isBeingEdited());

        // Back over the unit, as a user comes back to the box.
        if (auto* unit = dynamic_cast<ParamPanel*> (f.box->getParentComponent()))
            f.mouse.moveTo (controls_testing::centreInWindow (*f.e.editor, *unit));

        ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] {
            f.box->grabKeyboardFocus();
            return f.box->isShowing() && f.box->hasKeyboardFocus (false);
        }));

        for (const auto c : { '0', '.', '5' })
            press (f.e, controls_testing::typed ((juce::juce_wchar) c));

        press (f.e, returnKey);
        EXPECT_FLOAT_EQ (raw (f.e.apvts(), row.parameter), row.parameter == ParameterIDs::drive ? 0.5f : 0.0f);
        EXPECT_TRUE (f.box->hasKeyboardFocus (false)) << "focused: " << describeFocus();
    }
}

TEST (MainPanelKeyboard, WalkingTheWindowByTabAndShiftTabChangesNoParameter)
{
    FocusedBox f (numberBoxes[3]); // the pointer over the Drive unit puts its box in the walk
    ASSERT_TRUE (f.ready());
    HostLogs logs (f.e.apvts());
    juce::Array<juce::Component*> stops;

    for (const auto& key : { tabKey, shiftTabKey })
    {
        for (int i = 0; i < 50; ++i)
        {
            press (f.e, key);
            stops.addIfNotAlreadyThere (juce::Component::getCurrentlyFocusedComponent());
        }
    }

    EXPECT_EQ (logs.heard(), juce::String());
    EXPECT_TRUE (stops.contains (&f.e.window().getMainPanel().getLinkButton())) << "the walk went round the window";
    EXPECT_FLOAT_EQ (raw (f.e.apvts(), ParameterIDs::headroom), -10.8f);
    EXPECT_FLOAT_EQ (raw (f.e.apvts(), ParameterIDs::ceiling), -7.2f);
    EXPECT_NEAR (raw (f.e.apvts(), ParameterIDs::drive), 0.12f, 1.0e-6f);
}

TEST (MainPanelKeyboard, ReturnOnLinkMovesHeadroomOntoCeilingInsideOneGesture)
{
    FocusedBox f (numberBoxes[0]);
    ASSERT_TRUE (f.ready());
    auto& link = f.e.window().getMainPanel().getLinkButton();
    link.grabKeyboardFocus();
    HostLogs logs (f.e.apvts());
    // Return clicks the button through the message queue, which a loaded
    // machine may leave waiting past a fixed pump.
    const auto linkIs = [&link] (bool on) { return testing_support::pumpMessagesUntil ([&] { return link.getToggleState() == on; }); };

    press (f.e, returnKey);
    ASSERT_TRUE (linkIs (true));
    EXPECT_FLOAT_EQ (raw (f.e.apvts(), ParameterIDs::headroom), -7.2f);
    EXPECT_EQ (logs.of ("Headroom").text(), "begin change end");

    // Unlinking moves nothing: no gesture either.
    press (f.e, returnKey);
    ASSERT_TRUE (linkIs (false));
    EXPECT_EQ (logs.of ("Headroom").text(), "begin change end");
    EXPECT_EQ (logs.of ("Ceiling").text(), "");

    // Headroom just moved off Ceiling by the host: the parameter state's tree
    // holds Ceiling's value until its timer runs, and Link still copies. The
    // click comes with no turn of the loop between, in which the timer could
    // have caught the tree up.
    const auto onLink = controls_testing::centreInWindow (*f.e.editor, link);
    f.mouse.moveTo (onLink);
    hostSets (f.e.apvts(), ParameterIDs::headroom, -9.0f);
    HostLogs moved (f.e.apvts());
    f.mouse.press (onLink);
    f.mouse.release();
    ASSERT_TRUE (link.getToggleState());
    EXPECT_FLOAT_EQ (raw (f.e.apvts(), ParameterIDs::headroom), -7.2f);
    EXPECT_EQ (moved.of ("Headroom").text(), "begin change end");

    // Undo straight after takes back the Link alone: the host's move is not
    // part of it, and Headroom returns to where the host had put it.
    f.e.core().valueTreeHandler->undoManager.undo();
    EXPECT_FALSE (link.getToggleState());
    EXPECT_FLOAT_EQ (raw (f.e.apvts(), ParameterIDs::headroom), -9.0f);
    testing_support::pumpMessages (20);

    // With the Headroom slider held, its open gesture is the one the move
    // falls in: a second begin inside it would leave the host writing.
    HostLogs held (f.e.apvts());
    const auto& headroom = held.of ("Headroom");
    ASSERT_TRUE (f.holdAndDrag (f.e.window().getMainPanel().getHeadroomMeter().slider, headroom));
    ASSERT_NE (raw (f.e.apvts(), ParameterIDs::headroom), -7.2f);
    link.grabKeyboardFocus();

    press (f.e, returnKey);
    ASSERT_TRUE (linkIs (true));
    EXPECT_FLOAT_EQ (raw (f.e.apvts(), ParameterIDs::headroom), -7.2f);
    f.mouse.release();
    testing_support::pumpMessages (20);

    EXPECT_EQ (headroom.count ("begin"), 1) << held.heard();
    EXPECT_TRUE (headroom.balanced()) << held.heard();
    EXPECT_FALSE (headroom.changeOutsideGestures()) << held.heard();
}

TEST (MainPanelKeyboard, TabAndReturnUnderAHeldLevelSliderChangeNothingAndKeepItsGesturesPaired)
{
    FocusedBox f (numberBoxes[0]);
    ASSERT_TRUE (f.ready());
    HostLogs logs (f.e.apvts());
    const auto& ceiling = logs.of ("Ceiling");
    ASSERT_TRUE (f.holdAndDrag (f.e.window().getMainPanel().getCeilingMeter().slider, ceiling));
    const auto dragged = raw (f.e.apvts(), ParameterIDs::ceiling);
    const auto changesOfTheDrag = ceiling.count ("change");

    press (f.e, tabKey);
    press (f.e, returnKey);
    f.mouse.release();
    testing_support::pumpMessages (20);

    EXPECT_EQ (ceiling.count ("change"), changesOfTheDrag) << logs.heard();
    EXPECT_FLOAT_EQ (raw (f.e.apvts(), ParameterIDs::ceiling), dragged);
    EXPECT_TRUE (ceiling.balanced()) << logs.heard();
    EXPECT_FALSE (ceiling.changeOutsideGestures()) << logs.heard();
    EXPECT_FLOAT_EQ (raw (f.e.apvts(), ParameterIDs::headroom), -10.8f) << logs.heard();
}

TEST (MainPanelKeyboard, TheHostMovingTheParameterDuringAnEntryDropsTheEntry)
{
    // Whatever the host sets while a half-typed entry is open stands; the
    // entry is dropped, not committed over it when it ends.
    for (const auto& row : { numberBoxes[0], numberBoxes[2] })
    {
        SCOPED_TRACE (row.name);
        FocusedBox f (row);
        ASSERT_TRUE (f.ready());
        press (f.e, tabKey);
        press (f.e, controls_testing::typed ('-'));
        press (f.e, controls_testing::typed ('2'));
        HostLogs logs (f.e.apvts());

        const auto hostValue = row.parameter == ParameterIDs::headroom ? -3.0f : 300.0f;
        hostSets (f.e.apvts(), row.parameter, hostValue);
        ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] { return ! valueText (*f.box).isBeingEdited(); }));
        press (f.e, returnKey);
        press (f.e, tabKey);
        press (f.e, tabKey);

        EXPECT_FLOAT_EQ (raw (f.e.apvts(), row.parameter), hostValue);
        const auto& log = logs.of (f.e.apvts().getParameter (row.parameter)->getName (100).toRawUTF8());
        EXPECT_EQ (log.text(), "change") << "the host's own change only: " << logs.heard();
    }
}
