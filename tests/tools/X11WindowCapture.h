#pragma once

#include <cstdint>
#include <vector>

/** Reads what the X server shows in a window: width x height pixels as opaque
    0xAARRGGBB, row by row. Kept apart from JUCE because Xlib's macros clash
    with JUCE's names. Returns false when the window cannot be read (no X
    server, or the window is not fully on screen). */
bool captureX11Window (unsigned long window, int width, int height, std::vector<std::uint32_t>& pixels);

/** Makes X errors non-fatal for the whole process. JUCE installs such a handler
    only in standalone apps; without one, Xlib's default handler exits on the
    harmless errors that JUCE's window set-up causes on a server with no window
    manager (it sets window-manager atoms that do not exist there). */
void ignoreX11Errors();
