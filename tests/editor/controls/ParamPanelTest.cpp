#include "editor/controls/ParamPanel.h"
#include "processor/ParameterLayout.h"
#include "support/BareProcessor.h"
#include "support/GestureLog.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace controls_testing;

namespace
{
    /** What reaches the host from one parameter: its writes, and its gestures
        as "begin " and "end " in order. */
    struct ParameterWrites : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++writes; }
        void parameterGestureChanged (int, bool starting) override { gestures += starting ? "begin " : "end "; }
        int writes = 0;
        juce::String gestures;
    };

    struct SliderChanges : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++changes; }
        int changes = 0;
    };

    struct VisibilityFlips : juce::ComponentListener
    {
        void componentVisibilityChanged (juce::Component&) override { ++flips; }
        int flips = 0;
    };

    juce::String boxText (const ParamPanel& unit)
    {
        for (auto* child : unit.numberBox->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();

        return "(no text box)";
    }

    /** A double-click on a control of the unit, through the unit's window as
        JUCE delivers it: the pointer comes over the unit (which shows the box),
        then down, up, down, up, and mouseDoubleClick after the second up. */
    void doubleClick (ParamPanel& unit, juce::Component& target)
    {
        RealMouse mouse (unit);
        mouse.moveTo (centreInWindow (unit, target));
        mouse.doubleClick (centreInWindow (unit, target));
    }

    /** A drag upwards by `distance` pixels in four moves, from press to release. */
    void drag (juce::Component& target, float distance)
    {
        const juce::Point<float> down (10.0f, 5.0f);
        const auto left = juce::ModifierKeys::leftButtonModifier;
        target.mouseDown (mouseEvent (target, down));

        for (int step = 1; step <= 4; ++step)
            target.mouseDrag (mouseEvent (target, down.translated (0.0f, -distance * (float) step / 4.0f), left, 1, true, down));

        target.mouseUp (mouseEvent (target, down.translated (0.0f, -distance), left, 1, true, down));
    }

    void wheel (juce::Component& target)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = 0.5f;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        target.mouseWheelMove (mouseEvent (target, { 10.0f, 5.0f }, juce::ModifierKeys()), details);
    }

    juce::TextEditor* boxEditor (const ParamPanel& unit)
    {
        for (auto* child : unit.numberBox->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getCurrentTextEditor();

        return nullptr;
    }

    /** Opens the box's editor with a typed key, as a user does: the pointer
        over the unit shows the box, which then takes the keyboard focus. */
    ::testing::AssertionResult openEntry (ParamPanel& unit, OnScreen& screen, juce::juce_wchar firstKey)
    {
        unit.numberBox->setVisible (true);
        unit.caption->setVisible (false);

        if (! screen.focus (*unit.numberBox))
            return ::testing::AssertionFailure() << "the box never got the keyboard focus";

        if (! unit.numberBox->keyPressed (typed (firstKey)) || boxEditor (unit) == nullptr)
            return ::testing::AssertionFailure() << "no editor opened";

        return ::testing::AssertionSuccess();
    }

    void typeAndReturn (ParamPanel& unit, OnScreen& screen, const juce::String& text)
    {
        ASSERT_TRUE (openEntry (unit, screen, text[0]));
        auto* editor = boxEditor (unit);

        for (auto c : text.substring (1))
            editor->keyPressed (typed (c));

        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (testing_support::pumpMessagesUntil ([&unit] { return boxEditor (unit) == nullptr; }));
    }
} // namespace

TEST (ParamPanel, KnobAndNumberBoxMirrorEachOther)
{
    ParameterState state;
    ParamPanel unit (state.apvts, "Release");
    unit.setSize (77, 89);
    auto* parameter = state.apvts.getParameter ("Release");

    // Values travel through the float parameter, hence the tolerances.
    EXPECT_NEAR (unit.numberBox->getValue(), 150.0, 1.0e-3);
    EXPECT_EQ (boxText (unit), "150.00 ms") << "the box shows the knob's text with its unit";
    testing_support::pumpMessages(); // the box's own start-up notification

    ParameterWrites writes;
    SliderChanges boxChanges;
    parameter->addListener (&writes);
    unit.numberBox->addListener (&boxChanges);

    // What a drag or a typed entry does to the box.
    unit.numberBox->setValue (1500.0, juce::sendNotificationSync);
    testing_support::pumpMessages();

    EXPECT_NEAR (unit.knob->getValue(), 1500.0, 1.0e-3);
    EXPECT_NEAR (state.value ("Release"), 1500.0f, 1.0e-3f);
    EXPECT_EQ (writes.writes, 1) << "one write, through the knob's attachment";
    EXPECT_EQ (boxText (unit), "1.50 s");

    // The host moves the parameter: knob and box follow, and the box sends
    // nothing back.
    writes = {};
    boxChanges.changes = 0;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (400.0f));
    testing_support::pumpMessages();

    EXPECT_NEAR (unit.knob->getValue(), 400.0, 1.0e-3);
    EXPECT_NEAR (unit.numberBox->getValue(), 400.0, 1.0e-3);
    EXPECT_EQ (boxText (unit), "400.00 ms");
    EXPECT_EQ (boxChanges.changes, 0) << "the knob updates the box silently";
    EXPECT_EQ (writes.writes, 1) << "only the host's own write";

    parameter->removeListener (&writes);
    unit.numberBox->removeListener (&boxChanges);
}

TEST (ParamPanel, SetValueMovesTheKnobAndTheParameter)
{
    ParameterState state;
    ParamPanel unit (state.apvts, "Type");
    EXPECT_EQ (boxText (unit), "2.00 ") << "Type's unit is a blank";
    testing_support::pumpMessages(); // the box's own start-up notification

    SliderChanges boxChanges;
    unit.numberBox->addListener (&boxChanges);

    unit.setValue (3.0);
    EXPECT_NEAR (unit.knob->getValue(), 3.0, 1.0e-6);
    EXPECT_NEAR (unit.numberBox->getValue(), 3.0, 1.0e-6);
    EXPECT_EQ (boxChanges.changes, 0);

    testing_support::pumpMessages();
    EXPECT_NEAR (state.value ("Type"), 3.0f, 1.0e-6f);
    EXPECT_EQ (boxText (unit), "3.00 ");
    EXPECT_EQ (boxChanges.changes, 0);
    unit.numberBox->removeListener (&boxChanges);
}

TEST (ParamPanel, DoubleClickOnTheNumberBoxRestoresTheDefault)
{
    struct Row
    {
        const char* id;
        double moved, defaultValue;
    };

    // Release and Clip (Atk) would take the box's own 50 if it were kept; the
    // others have no 50 in their range.
    const Row rows[] = {
        { "Release", 1000.0, 150.0 }, { "Clip (Atk)", 75.0, 0.0 }, { "Type", 1.0, 2.0 },
        { "Lookahead", 1.0, 3.0 },    { "DryWet", 0.25, 1.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        ParameterState state;
        ParamPanel unit (state.apvts, row.id);
        unit.setSize (77, 89);
        OnScreen screen (unit);
        unit.setValue (row.moved);
        testing_support::pumpMessages();
        ASSERT_NEAR (state.value (row.id), row.moved, 1.0e-3);

        doubleClick (unit, *unit.numberBox);
        testing_support::pumpMessages();

        EXPECT_NEAR (state.value (row.id), row.defaultValue, 1.0e-3);
        EXPECT_NEAR (unit.knob->getValue(), row.defaultValue, 1.0e-3);
        EXPECT_NEAR (unit.numberBox->getValue(), row.defaultValue, 1.0e-3);
    }
}

TEST (ParamPanel, HoverShowsTheNumberBoxInPlaceOfTheCaption)
{
    ParameterState state;
    ParamPanel unit (state.apvts, "Release");
    unit.setSize (77, 89); // knob at (0, 12, 77, 77), caption and box at (6, 2, 65, 14)
    OnScreen screen (unit);

    ASSERT_TRUE (unit.caption->isVisible());
    ASSERT_FALSE (unit.numberBox->isVisible());

    VisibilityFlips flips;
    unit.numberBox->addComponentListener (&flips);

    struct Step
    {
        const char* name;
        juce::Point<float> pointer;
        bool boxShown;
        int flipsSoFar;
    };

    const Step steps[] = {
        { "onto the knob", { 38.0f, 50.0f }, true, 1 },
        { "on to the number box", { 38.0f, 8.0f }, true, 1 },
        { "onto the unit's own margin", { 2.0f, 5.0f }, true, 1 },
        { "back onto the knob", { 38.0f, 60.0f }, true, 1 },
        { "out of the unit", { -10.0f, 40.0f }, false, 2 },
        { "in again", { 38.0f, 50.0f }, true, 3 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        screen.movePointer (step.pointer);
        EXPECT_EQ (unit.numberBox->isVisible(), step.boxShown);
        EXPECT_EQ (unit.caption->isVisible(), ! step.boxShown);
        EXPECT_EQ (flips.flips, step.flipsSoFar) << "moving inside the unit changes nothing";
    }

    unit.numberBox->removeComponentListener (&flips);
}

TEST (ParamPanel, ExitIsJudgedInTheUnitsCoordinates)
{
    ParameterState state;
    ParamPanel unit (state.apvts, "Drive");
    unit.setSize (77, 89);

    struct Row
    {
        const char* name;
        juce::Point<float> inKnob;
        bool boxShown;
    };

    // The knob starts at y = 12: (38, 70) of the knob is inside the unit,
    // (38, 80) lies below it although it is inside the knob's own area.
    const Row rows[] = {
        { "inside", { 38.0f, 70.0f }, true },
        { "below the unit", { 38.0f, 80.0f }, false },
        { "left of the unit", { -1.0f, 30.0f }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        unit.mouseEnter (mouseEvent (*unit.knob, { 38.0f, 30.0f }));
        ASSERT_TRUE (unit.numberBox->isVisible());
        unit.mouseExit (mouseEvent (*unit.knob, row.inKnob));
        EXPECT_EQ (unit.numberBox->isVisible(), row.boxShown);
        EXPECT_EQ (unit.caption->isVisible(), ! row.boxShown);
    }
}

TEST (ParamPanel, Layout)
{
    using R = juce::Rectangle<int>;

    struct Row
    {
        int width, height;
        R text, knob;
    };

    const Row rows[] = {
        { 77, 77, R (6, 2, 65, 14), R (0, 12, 77, 77) },
        { 77, 12, R (6, 2, 65, 8), R (0, 6, 77, 12) },
        { 10, 3, R (6, 2, 0, 0), R (0, -2, 10, 3) },
    };

    ParameterState state;
    ParamPanel unit (state.apvts, "Color");

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.width) + " x " + juce::String (row.height));
        unit.setSize (row.width, row.height);
        EXPECT_EQ (unit.caption->getBounds(), row.text);
        EXPECT_EQ (unit.numberBox->getBounds(), row.text);
        EXPECT_EQ (unit.knob->getBounds(), row.knob);
    }
}

TEST (ParamPanel, EveryChangeIsOneGestureAndOneUndoStep)
{
    struct Row
    {
        const char* name;
        std::function<void (ParamPanel&, OnScreen&)> change;
        // A drag's moves, a typed entry or a wheel step: nothing but the one
        // gesture. A double-click's two clicks are gestures of their own
        // (empty, as with any JUCE slider) before the reset's.
        bool onlyGesture;
        int changesAtLeast;
    };

    // Each starts from a knob drag that has been filed with the undo manager.
    const Row rows[] = {
        { "knob drag", [] (ParamPanel& u, OnScreen&) { drag (*u.knob, 40.0f); }, true, 4 },
        { "box drag", [] (ParamPanel& u, OnScreen&) { drag (*u.numberBox, 40.0f); }, true, 4 },
        { "typed entry", [] (ParamPanel& u, OnScreen& s) { typeAndReturn (u, s, "75"); }, true, 1 },
        { "box double-click", [] (ParamPanel& u, OnScreen&) { doubleClick (u, *u.numberBox); }, false, 1 },
        { "knob double-click", [] (ParamPanel& u, OnScreen&) { doubleClick (u, *u.knob); }, false, 1 },
        { "wheel on the box", [] (ParamPanel& u, OnScreen&) { wheel (*u.numberBox); }, true, 1 },
        { "wheel on the knob", [] (ParamPanel& u, OnScreen&) { wheel (*u.knob); }, true, 1 },
        { "Type button (setValue)", [] (ParamPanel& u, OnScreen&) { u.setValue (1000.0); }, true, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ParameterState state;
        ParamPanel unit (state.apvts, "Release");
        unit.setSize (77, 89);
        OnScreen screen (unit);
        testing_support::pumpMessages(); // the box's own start-up notification

        drag (*unit.knob, 60.0f);
        state.apvts.copyState(); // files the drag's value with the undo manager
        const auto afterDrag = state.value ("Release");
        ASSERT_GT (afterDrag, 151.0f);

        testing_support::GestureLog log (*state.apvts.getParameter ("Release"));
        row.change (unit, screen);
        testing_support::pumpMessages (30);
        log.stop();
        state.apvts.copyState();

        EXPECT_NE (state.value ("Release"), afterDrag) << "the change reached the parameter";
        EXPECT_GE (log.count ("change"), row.changesAtLeast) << log.text();
        EXPECT_TRUE (log.balanced()) << "every begin has its end: " << log.text();
        EXPECT_FALSE (log.changeOutsideGestures()) << log.text();
        EXPECT_EQ (log.gesturesWithChanges(), 1) << "the host sees one gesture around it: " << log.text();

        if (row.onlyGesture)
            EXPECT_EQ (log.count ("begin"), 1) << log.text();

        state.undoManager.undo();
        testing_support::pumpMessages (30);
        EXPECT_NEAR (state.value ("Release"), afterDrag, 1.0e-3f) << "one Undo takes back this change alone";
        EXPECT_NEAR (unit.knob->getValue(), afterDrag, 1.0e-3);
    }
}

TEST (ParamPanel, EndOfAnEntryShowsWhatThePointerCallsFor)
{
    // The real pointer is moved: while the box's editor is open, JUCE hands
    // the knob's mouse-exit to nobody (the editor is modal), so only the
    // pointer's position at the end of the entry can tell.
    struct Row
    {
        const char* name;
        std::function<void (juce::TextEditor&)> end;
        bool pointerLeaves;
    };

    const auto pressReturn = [] (juce::TextEditor& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); };
    const auto pressEscape = [] (juce::TextEditor& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); };
    const auto loseFocus = [] (juce::TextEditor& e) { e.giveAwayKeyboardFocus(); };

    const Row rows[] = {
        { "Return, pointer outside", pressReturn, true },  { "Escape, pointer outside", pressEscape, true },
        { "focus lost, pointer outside", loseFocus, true }, { "Return, pointer still inside", pressReturn, false },
        { "Escape, pointer still inside", pressEscape, false },
    };

    auto& desktop = juce::Desktop::getInstance();
    const auto parked = desktop.getMousePosition();

    // One window for all rows: the pointer goes in and out of it.
    ParameterState state;
    ParamPanel unit (state.apvts, "Release");
    unit.setSize (77, 89);
    OnScreen screen (unit);

    // The pointer moved for real (what the unit reads at the end of an entry)
    // and through JUCE's dispatch at once (enter and exit, which the X server
    // would deliver in its own time).
    const auto movePointerTo = [&] (juce::Point<int> local) {
        desktop.setMousePosition (unit.localPointToGlobal (local));
        screen.movePointer (local.toFloat());
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        movePointerTo ({ 38, 50 }); // onto the knob
        ASSERT_TRUE (unit.numberBox->isVisible());
        ASSERT_TRUE (openEntry (unit, screen, '7'));

        movePointerTo (row.pointerLeaves ? juce::Point<int> (-12, 50) : juce::Point<int> (20, 60));
        row.end (*boxEditor (unit));

        // A lost focus reaches the label through the message queue.
        ASSERT_TRUE (testing_support::pumpMessagesUntil ([&unit] { return boxEditor (unit) == nullptr; })) << "the entry has ended";
        EXPECT_EQ (unit.numberBox->isVisible(), ! row.pointerLeaves);
        EXPECT_EQ (unit.caption->isVisible(), row.pointerLeaves);
    }

    desktop.setMousePosition (parked);
}
