#pragma once

/** The X server's own pointer, moved and pressed through the XTEST extension:
    the events reach whichever client owns the window under it, as a user's
    mouse would, including a plug-in's editor embedded in a host's window.
    Kept apart from JUCE because Xlib's macros clash with JUCE's names. Each
    call returns false when there is no X server or it lacks XTEST. */
bool moveX11Pointer (int screenX, int screenY);
bool pressX11Button (bool down);
