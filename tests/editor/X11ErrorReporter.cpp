// JUCE installs its X error handler only in stand-alone apps; inside a plug-in
// the host's handler is in charge. Without one, Xlib's default handler ends
// the process on the first protocol error, and a bare Xvfb without a window
// manager gives one as soon as a top-level window such as an alert box opens
// (an atom that only a window manager would have created). The test
// executable stands in for the host: errors are reported and the tests go on.

#include <X11/Xlib.h>

#include <cstdio>

namespace
{
    int reportXError (Display*, XErrorEvent* event)
    {
        std::fprintf (stderr, "X error %d for request %d (ignored, as a host would)\n",
                      (int) event->error_code, (int) event->request_code);
        return 0;
    }

    const struct InstallHandler
    {
        InstallHandler() { XSetErrorHandler (reportXError); }
    } installHandler;
} // namespace
