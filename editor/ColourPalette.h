#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's process-wide colours.

    Every component reads these when it paints or lays out; nothing caches them,
    so a palette change shows in every open editor of the process at its next
    repaint. Message thread only: they are plain values without a lock.

    The values in place before the first setPalette() call are not palette 0:
    secondaryTextColour starts at 0xffd3d3d3, which palette 0 replaces with
    0xff808080.
*/
namespace Palette
{
    extern juce::Colour backgroundColour;
    extern juce::Colour panelColour;
    extern juce::Colour accentColour;
    /** The gain circle's colour; every setPalette() call sets it to accentColour. */
    extern juce::Colour accentColourCopy;
    extern juce::Colour textColour;
    extern juce::Colour secondaryTextColour;
    /** Palettes 2 and 3 leave this alone, so it keeps what an earlier palette set. */
    extern juce::Colour meterGreenColour;
    /** Not part of any palette: transparent black for the whole life of the process. */
    extern juce::Colour sliderScaleColour;

    /** Copies palette 0 to 4 into the globals; any other index changes nothing.
        The caller repaints its own window. */
    void setPalette (int index);
} // namespace Palette
