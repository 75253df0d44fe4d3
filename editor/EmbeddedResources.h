#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Access to the font and vector paths compiled into the plug-in (resources/).
    Images are read straight from BinaryData where they are used.
    Message thread only.
*/
struct EmbeddedResources
{
    /** The embedded sans-serif typeface. Made once per process and shared by
        every look-and-feel that uses it, however many windows are open, and
        released when JUCE shuts its GUI down (a later call makes it again). */
    static juce::Typeface::Ptr getTypeface();

    /** The main menu button's icon: three bars with rounded ends. */
    static juce::Path getMenuIconPath();

    /** The About box's close cross. */
    static juce::Path getCloseCrossPath();
};
