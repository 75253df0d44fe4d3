#include "editor/controls/GestureSafeSliderAttachment.h"
#include "editor/controls/NumberBox.h"
#include "editor/meters/MacroMeterWidget.h"
#include "processor/ParameterIDs.h"
#include "processor/ParameterLayout.h"
#include "support/BareProcessor.h"
#include "support/GestureLog.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace controls_testing;

namespace
{
    /** The log with each run of changes written once: "begin change end". */
    juce::String shape (const testing_support::GestureLog& log)
    {
        juce::StringArray events;

        for (const auto& e : log.events)
            if (! (e == "change" && events.size() > 0 && events[events.size() - 1] == "change"))
                events.add (e);

        return events.joinIntoString (" ");
    }

    /** A press held on a control and moved downwards step by step, through
        the control's own mouse handlers. */
    class HeldMouse
    {
    public:
        explicit HeldMouse (juce::Component& c) : control (c) { control.mouseDown (mouseEvent (control, down)); }

        void step()
        {
            distance += 10.0f;
            control.mouseDrag (mouseEvent (control, down.translated (0.0f, distance), left, 1, true, down));
        }

        void release() { control.mouseUp (mouseEvent (control, down.translated (0.0f, distance), left, 1, true, down)); }

    private:
        static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
        juce::Component& control;
        const juce::Point<float> down { 30.0f, 60.0f };
        float distance = 0.0f;
    };
} // namespace

TEST (GestureSafeSliderAttachment, ReplacedUnderAHeldControlKeepsEveryParametersGesturesPaired)
{
    // As the level widgets' attachments are rebuilt when an undo or redo
    // changes the link: the new one is made, on the control's value for its
    // parameter, before the old one goes.
    struct Row
    {
        const char* name;
        bool onTheBox;
        std::vector<const char*> parameters; // attached in turn, the first before the press
        bool releasedBeforeReplacing;
        const char* headroom;
        const char* ceiling;
    };

    const Row rows[] = {
        { "slider, to another parameter", false, { ParameterIDs::headroom, ParameterIDs::ceiling }, false,
          "begin change end", "begin change end" },
        { "number box, to another parameter", true, { ParameterIDs::headroom, ParameterIDs::ceiling }, false,
          "begin change end", "begin change end" },
        // One drag, one gesture: the new attachment carries on the old one's.
        { "slider, to the same parameter", false, { ParameterIDs::headroom, ParameterIDs::headroom }, false,
          "begin change end", "" },
        { "slider, replaced twice", false,
          { ParameterIDs::headroom, ParameterIDs::ceiling, ParameterIDs::headroom }, false,
          "begin change end begin change end", "begin change end" },
        { "slider, replaced after the release", false, { ParameterIDs::headroom, ParameterIDs::ceiling }, true,
          "begin change end", "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ParameterState state;
        MacroMeterWidget widget ("Headroom", -0.5f);
        widget.setSize (100, 240);
        juce::Slider& control = row.onTheBox ? *widget.numberBox : widget.slider;

        // Apart, so each new attachment moves the control.
        for (auto [id, db] : { std::pair { ParameterIDs::headroom, -12.0f }, std::pair { ParameterIDs::ceiling, -6.0f } })
        {
            auto* parameter = state.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (db));
        }

        std::unique_ptr<GestureSafeSliderAttachment> attachment;
        const auto attach = [&] (const char* id) {
            const auto* parameter = state.apvts.getParameter (id);
            control.setValue (parameter->convertFrom0to1 (parameter->getValue()), juce::dontSendNotification);
            auto fresh = std::make_unique<GestureSafeSliderAttachment> (state.apvts, id, control, attachment.get());
            attachment = std::move (fresh);
        };

        attach (row.parameters.front());
        testing_support::pumpMessages(); // the box's own start-up notification
        testing_support::GestureLog headroomLog (*state.apvts.getParameter (ParameterIDs::headroom));
        testing_support::GestureLog ceilingLog (*state.apvts.getParameter (ParameterIDs::ceiling));

        HeldMouse mouse (control);
        mouse.step();

        for (size_t i = 1; i < row.parameters.size(); ++i)
        {
            if (row.releasedBeforeReplacing)
                mouse.release();

            attach (row.parameters[i]);

            if (! row.releasedBeforeReplacing)
                mouse.step();
        }

        if (! row.releasedBeforeReplacing)
            mouse.release();

        attachment.reset(); // ends nothing more: every gesture has ended

        EXPECT_EQ (shape (headroomLog), juce::String (row.headroom)) << headroomLog.text();
        EXPECT_EQ (shape (ceilingLog), juce::String (row.ceiling)) << ceilingLog.text();
    }
}
