#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The one road by which the editor hands a web address, a mail or a folder to
    the operating system. Tests install a hook in its place, so no test ever
    opens a browser, a mail client or a file manager. Message thread only.
*/
struct LinkLauncher
{
    using Hook = std::function<bool (const juce::URL&)>;

    /** Opens the address with the system's handler, or passes it to the hook
        when one is installed. Returns what the handler or the hook reports. */
    static bool launch (const juce::URL& url);

    /** Replaces the system's handler until it is called again with an empty
        hook. */
    static void setHook (Hook hook);
};
