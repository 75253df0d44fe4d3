#include "EmbeddedResources.h"

#include <BinaryData.h>

namespace
{
    // The typeface's glyph caches are counted by JUCE's leak detectors, which are
    // destroyed with the module's other statics. A plain function-local static
    // would outlive them and report a leak (or touch destroyed counters) at
    // unload, so the typeface is released when JUCE shuts its GUI down instead.
    // A later editor in the same process makes it again.
    class SharedTypeface : private juce::DeletedAtShutdown
    {
    public:
        SharedTypeface()
            : typeface (juce::Typeface::createSystemTypefaceFor (BinaryData::Karla_ttf, (size_t) BinaryData::Karla_ttfSize))
        {
        }

        ~SharedTypeface() override { clearSingletonInstance(); }

        const juce::Typeface::Ptr typeface;

        JUCE_DECLARE_SINGLETON_SINGLETHREADED (SharedTypeface, false)
    };

    JUCE_IMPLEMENT_SINGLETON (SharedTypeface)
} // namespace

juce::Typeface::Ptr EmbeddedResources::getTypeface()
{
    return SharedTypeface::getInstance()->typeface;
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
