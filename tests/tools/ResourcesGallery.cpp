/*
 * Decodes the embedded PNGs once, in the constructor, then paints them with the two embedded paths
 * and the embedded font onto one fixed layout on the palette colours. The logo and link are held
 * on their own. The preset-bar images go into a captioned list, and its order sets both each
 * image's place in the row and which entries get the white overlay. An image that fails to decode
 * stays null and is skipped in paint, while its panel and caption still appear.
 */
#include "ResourcesGallery.h"

#include "editor/ColourPalette.h"
#include "editor/EmbeddedResources.h"

#include <BinaryData.h>

namespace
{
    // Returns null when the bytes cannot be decoded as an image, and paint checks for that before
    // drawing.
    std::unique_ptr<juce::Drawable> fromPng (const char* data, int size)
    {
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }

    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.setColour (Palette::textColour);
        g.setFont (12.0f);
        // Allows up to two lines, hung from the top of the area, so a long caption wraps downward
        // under its image.
        g.drawFittedText (text, area, juce::Justification::centredTop, 2);
    }
} // namespace

ResourcesGallery::ResourcesGallery()
    : logo (fromPng (BinaryData::logo_png, BinaryData::logo_pngSize))
    , link (fromPng (BinaryData::link_png, BinaryData::link_pngSize))
{
    // The order sets the row: entry i is drawn at x = 20 + 72 i, so the eleventh ends at 804,
    // inside the 820 width. Previous and next must stay first, because only entries 0 and 1 get
    // the white overlay.
    const std::tuple<const char*, const char*, int> images[] = {
        { "previous", BinaryData::preset_previous_png, BinaryData::preset_previous_pngSize },
        { "next", BinaryData::preset_next_png, BinaryData::preset_next_pngSize },
        { "add new", BinaryData::preset_add_new_png, BinaryData::preset_add_new_pngSize },
        { "overwrite", BinaryData::preset_overwrite_png, BinaryData::preset_overwrite_pngSize },
        { "reveal folder", BinaryData::preset_reveal_folder_png, BinaryData::preset_reveal_folder_pngSize },
        { "initialize", BinaryData::preset_initialize_png, BinaryData::preset_initialize_pngSize },
        { "current preset", BinaryData::preset_current_png, BinaryData::preset_current_pngSize },
        { "user folder", BinaryData::folder_user_png, BinaryData::folder_user_pngSize },
        { "user, current", BinaryData::folder_user_current_png, BinaryData::folder_user_current_pngSize },
        { "factory folder", BinaryData::folder_factory_png, BinaryData::folder_factory_pngSize },
        { "factory, current", BinaryData::folder_factory_current_png, BinaryData::folder_factory_current_pngSize },
    };

    for (const auto& [name, data, size] : images)
        presetImages.push_back ({ name, fromPng (data, size) });

    // The preset bar shows its triangles white through an overlay colour.
    for (size_t i = 0; i < 2; ++i)
        if (auto* image = dynamic_cast<juce::DrawableImage*> (presetImages[i].drawable.get()))
            image->setOverlayColour (juce::Colours::white);
}

ResourcesGallery::~ResourcesGallery() = default;

void ResourcesGallery::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);

    // The logo, large and at the About button's 150 x 48 (drawn into its 8-px inset area).
    g.setColour (Palette::panelColour);
    g.fillRoundedRectangle (20.0f, 20.0f, 330.0f, 120.0f, 8.0f);
    // The second panel is the About button's size, and its logo goes 8 px inside it, at 378, 28
    // and 134 x 32.
    g.fillRoundedRectangle (370.0f, 20.0f, 150.0f, 48.0f, 8.0f);

    if (logo != nullptr)
    {
        logo->drawWithin (g, { 35.0f, 35.0f, 300.0f, 90.0f }, juce::RectanglePlacement::centred, 1.0f);
        // fillDestination stretches the logo to the inset area whatever its own proportions, while
        // the large copy above keeps them.
        logo->drawWithin (g, { 378.0f, 28.0f, 134.0f, 32.0f }, juce::RectanglePlacement::fillDestination, 1.0f);
    }

    caption (g, "logo", { 20, 142, 330, 16 });
    caption (g, "About button", { 370, 70, 150, 16 });

    // The Link chain on a light pill, as a button background would show it.
    g.setColour (Palette::accentColour.withMultipliedAlpha (0.6f));
    g.fillRoundedRectangle (540.0f, 20.0f, 60.0f, 60.0f, 12.0f);

    if (link != nullptr)
        link->drawWithin (g, { 545.0f, 25.0f, 50.0f, 50.0f }, juce::RectanglePlacement::centred, 1.0f);

    caption (g, "link", { 540, 82, 60, 16 });

    // The two paths.
    g.setColour (juce::Colour (0xff979797));
    const auto menu = EmbeddedResources::getMenuIconPath();
    // Passing true keeps the path's proportions, so the path is centred in its box, not stretched.
    g.fillPath (menu, menu.getTransformToScaleToFit ({ 625.0f, 30.0f, 50.0f, 40.0f }, true));
    g.setColour (juce::Colours::white);
    const auto cross = EmbeddedResources::getCloseCrossPath();
    g.fillPath (cross, cross.getTransformToScaleToFit ({ 700.0f, 30.0f, 40.0f, 40.0f }, true));
    caption (g, "menu icon", { 615, 82, 70, 16 });
    caption (g, "close cross", { 690, 82, 60, 16 });

    // The preset bar's images: on the panel colour, at two sizes.
    for (size_t i = 0; i < presetImages.size(); ++i)
    {
        const auto x = 20.0f + (float) i * 72.0f;
        g.setColour (Palette::panelColour);
        g.fillRect (x, 170.0f, 64.0f, 64.0f);

        if (auto& d = presetImages[i].drawable)
        {
            d->drawWithin (g, { x + 4.0f, 174.0f, 56.0f, 56.0f }, juce::RectanglePlacement::centred, 1.0f);
            // Draws the same drawable again at 20 x 20, below the caption area, so small and large
            // renderings can be compared.
            d->drawWithin (g, { x + 22.0f, 260.0f, 20.0f, 20.0f }, juce::RectanglePlacement::centred, 1.0f);
        }

        caption (g, presetImages[i].caption, { (int) x - 4, 236, 72, 24 });
    }

    // The font at the sizes the editor uses.
    g.setColour (Palette::textColour);
    // This is the running top of each line, and each size adds its height plus 8. With sizes 12,
    // 14, 16, 18, 22 and 24 the baselines fall at 312, 334, 358, 384, 414 and 446, leaving y at
    // 454.
    int y = 300;

    for (auto height : { 12.0f, 14.0f, 16.0f, 18.0f, 22.0f, 24.0f })
    {
        g.setFont (height);
        g.drawSingleLineText (juce::String (height, 0) + " px  Tolvane 1.1  Headroom -0.30 dB  Release 120.00 ms  No Preset Selected",
                              20, y + (int) height);
        y += (int) height + 8;
    }

    g.setFont (juce::Font (18.0f).boldened());
    // The baseline lands at 472, below the last regular line and within the 512 height.
    g.drawSingleLineText ("Bold 18 px  Presets  Short-term  Integrated  True Peak  -14.2 LUFS", 20, y + 18);
}
