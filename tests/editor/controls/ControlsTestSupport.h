#pragma once

// Helpers for the knob-unit and number-box tests: a component put on screen
// (keyboard focus and real mouse dispatch need a window under Xvfb) and mouse
// events made by hand for calling handlers directly.

#include "support/MessageLoop.h"
#include "tools/X11WindowCapture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace controls_testing
{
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
