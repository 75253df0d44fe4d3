/*
 * Sends fake pointer motion, left-button and key events through XTEST. Each call uses its own
 * short connection, which withDisplay opens, checks for the extension, flushes and closes.
 */
#include "X11Pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace
{
    template <typename Action>
    bool withDisplay (Action action)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        // Short-circuit: the action runs only when the server has XTEST, so without it nothing is
        // sent and false is returned.
        const auto done = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) && action (display);

        // Sent, not only queued, before the connection closes.
        XSync (display, False);
        XCloseDisplay (display);
        return done;
    }
} // namespace

bool moveX11Pointer (int screenX, int screenY)
{
    // Screen -1 moves the pointer on the screen it is already on.
    return withDisplay ([=] (Display* d) { return XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime) != 0; });
}

bool pressX11Button (bool down)
{
    return withDisplay ([=] (Display* d) { return XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime) != 0; });
}

bool typeX11Key (const char* keysymName, bool control, bool shift)
{
    return withDisplay ([=] (Display* d) {
        const auto key = XKeysymToKeycode (d, XStringToKeysym (keysymName));

        // An unknown keysym name gives no keycode, so nothing is pressed.
        if (key == 0)
            return false;

        std::vector<KeyCode> held;

        if (control)
            held.push_back (XKeysymToKeycode (d, XK_Control_L));

        if (shift)
            held.push_back (XKeysymToKeycode (d, XK_Shift_L));

        bool sent = true;

        // Each fake call comes before && sent, so one failure never stops the events after it,
        // above all the releases.
        for (auto k : held)
            sent = XTestFakeKeyEvent (d, k, True, CurrentTime) != 0 && sent;

        sent = XTestFakeKeyEvent (d, key, True, CurrentTime) != 0 && sent;
        sent = XTestFakeKeyEvent (d, key, False, CurrentTime) != 0 && sent;

        // Let go in every case: a modifier left down would reach every later test.
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            sent = XTestFakeKeyEvent (d, *it, False, CurrentTime) != 0 && sent;

        return sent;
    });
}
