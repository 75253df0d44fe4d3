#include "X11Pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
    template <typename Action>
    bool withDisplay (Action action)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        const auto done = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) && action (display);

        // Sent, not only queued, before the connection closes.
        XSync (display, False);
        XCloseDisplay (display);
        return done;
    }
} // namespace

bool moveX11Pointer (int screenX, int screenY)
{
    return withDisplay ([=] (Display* d) { return XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime) != 0; });
}

bool pressX11Button (bool down)
{
    return withDisplay ([=] (Display* d) { return XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime) != 0; });
}
