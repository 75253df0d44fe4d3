#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The system report that the "Email to Support" item puts into a mail.

    The user may send it without reading it, so it names nothing that
    identifies the person or the machine: no device ID, MAC addresses, logon or
    full user name, or computer name, and paths show the home folder as "~".
    Every line ends in CR LF. Message thread only; building the report queries
    the system and blocks for a moment.
*/
struct SupportReport
{
    static constexpr const char* supportAddress = "support@example.com";

    /** The report, starting with three empty lines and "Here are my computer System Info:". */
    static juce::String getSystemInfoText();

    /** The full paths of the file-system roots, joined with ", ". */
    static juce::String getFileSystemRootsText();

    /** The path with a leading home folder written as "~" ("~" alone for the
        home folder itself); other paths are returned unchanged. */
    static juce::String withHomeAsTilde (const juce::String& path, const juce::String& homeFolder);

    /** A "mailto:" link to the support mailbox with the subject "Tolvane Support"
        and the body as URL parameters, so any character of the body survives. */
    static juce::URL makeSupportMailUrl (const juce::String& body);
};
