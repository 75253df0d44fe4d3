#include "EmbeddedResources.h"

#include <BinaryData.h>

juce::Typeface::Ptr EmbeddedResources::getTypeface()
{
    // Kept for the life of the module: every editor of every instance shares it.
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::Karla_ttf,
                                                                                         (size_t) BinaryData::Karla_ttfSize);
    return typeface;
}

juce::Path EmbeddedResources::getMenuIconPath()
{
    juce::Path path;
    path.loadPathFromData (BinaryData::menu_icon_path, (size_t) BinaryData::menu_icon_pathSize);
    return path;
}

juce::Path EmbeddedResources::getCloseCrossPath()
{
    juce::Path path;
    path.loadPathFromData (BinaryData::close_cross_path, (size_t) BinaryData::close_cross_pathSize);
    return path;
}
