#pragma once

/** The X server's own pointer and keyboard, driven through the XTEST
    extension: the events reach whichever client owns the window under the
    pointer (or holds the keyboard focus), as a user's would, including a
    plug-in's editor embedded in a host's window. Kept apart from JUCE because
    Xlib's macros clash with JUCE's names. Each call returns false when there is
    no X server or it lacks XTEST. */
bool moveX11Pointer (int screenX, int screenY);
bool pressX11Button (bool down);
/** Presses and lets go of the key that types `keysymName` (an X keysym name
    such as "z"), with Control and Shift held around it as asked. */
bool typeX11Key (const char* keysymName, bool control, bool shift);
