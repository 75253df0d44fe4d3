#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Every embedded image and path, and the embedded font at the sizes the
    editor uses, on the palette colours they will be seen on. 820 x 512. */
class ResourcesGallery : public juce::Component
{
public:
    ResourcesGallery();
    ~ResourcesGallery() override;

    void paint (juce::Graphics&) override;

private:
    struct Entry
    {
        juce::String caption;
        std::unique_ptr<juce::Drawable> drawable;
    };

    std::unique_ptr<juce::Drawable> logo, link;
    std::vector<Entry> presetImages;

    JUCE_DECLARE_NON_COPYABLE (ResourcesGallery)
};
