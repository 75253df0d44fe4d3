#pragma once

// Helpers for the knob-unit and number-box tests: the plug-in's parameters
// without the plug-in, a component put on screen (keyboard focus and real
// mouse dispatch need a window under Xvfb) and mouse events made by hand for
// calling handlers directly.

#include "processor/ParameterLayout.h"
#include "support/BareProcessor.h"
#include "support/MessageLoop.h"
#include "tools/X11WindowCapture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace controls_testing
{
    /** The plug-in's parameter set on a processor that does nothing. */
    struct ParameterState
    {
        testing_support::BareProcessor processor;
        juce::UndoManager undoManager;
        juce::AudioProcessorValueTreeState apvts { processor, &undoManager, "PARAMETERS", createParameterLayout() };

        float value (const char* id) { return apvts.getRawParameterValue (id)->load(); }
    };

    /** Puts a component in a window of its own, away from the centre of the
        screen where Xvfb parks the real pointer, and takes it down again. */
    class OnScreen
    {
    public:
        explicit OnScreen (juce::Component& c)
            : component (c)
        {
            ignoreX11Errors();
            component.setTopLeftPosition (20, 20);
            component.addToDesktop (0);
            component.setVisible (true);
            waitFor ([this] { return component.isShowing(); });
        }

        ~OnScreen() { component.removeFromDesktop(); }

        /** Keyboard focus needs the window mapped, which the X server does in its
            own time; false when it never came. */
        bool focus (juce::Component& target)
        {
            return waitFor ([&target] {
                target.grabKeyboardFocus();
                return target.hasKeyboardFocus (true);
            });
        }

        /** The pointer moved to a point of the window, through JUCE's own
            dispatch (enter, exit and nested listeners). */
        void movePointer (juce::Point<float> position)
        {
            if (auto* peer = component.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation,
                                        juce::Time::currentTimeMillis());
        }

    private:
        template <typename Condition>
        static bool waitFor (Condition condition)
        {
            for (int i = 0; i < 100; ++i)
            {
                if (condition())
                    return true;

                testing_support::pumpMessages (20);
            }

            return condition();
        }

        juce::Component& component;
    };

    /** Times for made-up mouse events: each `gapMs` after the one before, and
        never behind the real clock. JUCE tells a double-click from two clicks
        by these times alone, so the test decides, however loaded the machine. */
    inline juce::int64 nextEventTime (int gapMs)
    {
        static juce::int64 last = 0;
        last = juce::jmax (last + gapMs, juce::Time::currentTimeMillis());
        return last;
    }

    /** The mouse as a window gets it: each event goes through the window's peer
        into JUCE's MouseInputSource, which finds the component under the pointer,
        sends enter and exit, counts clicks, and calls mouseDoubleClick after the
        second mouse-up. Positions are in the window's own coordinates. */
    class RealMouse
    {
    public:
        explicit RealMouse (juce::Component& windowToUse)
            : window (windowToUse)
        {
        }

        void moveTo (juce::Point<float> position) { send (position, {}, 50); }
        /** A press long after any earlier one: a single click. */
        void press (juce::Point<float> position) { send (position, left, 1000); }
        void dragTo (juce::Point<float> position) { send (position, left, 20); }
        void release() { send (last, {}, 20); }

        /** Down, up, down, up at one point, 40 ms apart. */
        void doubleClick (juce::Point<float> position)
        {
            press (position);
            release();
            send (position, left, 40);
            release();
        }

        /** Lets the button go through a small window of its own, for when the
            window it went down in has closed: JUCE's mouse source would
            otherwise stay pressed and swallow the next test's press. */
        static void releaseElsewhere()
        {
            juce::Component spare;
            spare.setBounds (0, 0, 8, 8);
            spare.addToDesktop (0);
            spare.setVisible (true);
            RealMouse (spare).send ({ 4.0f, 4.0f }, {}, 20);
            spare.removeFromDesktop();
        }

    private:
        void send (juce::Point<float> position, juce::ModifierKeys buttons, int gapMs)
        {
            last = position;

            if (auto* peer = window.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, nextEventTime (gapMs));
        }

        static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
        juce::Component& window;
        juce::Point<float> last;
    };

    /** The centre of `target` in the coordinates of the window it lies in. */
    inline juce::Point<float> centreInWindow (juce::Component& window, juce::Component& target)
    {
        return window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    }

    /** A mouse event on `target` at `position`, for calling its handlers directly. */
    inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                        juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                        int clicks = 1, bool dragged = false,
                                        juce::Point<float> downPosition = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now,
                                 dragged ? downPosition : position, now, clicks, dragged);
    }

    /** What a key press carries when typed: its code and its character. */
    inline juce::KeyPress typed (juce::juce_wchar character)
    {
        return juce::KeyPress ((int) character, juce::ModifierKeys(), character);
    }
} // namespace controls_testing
