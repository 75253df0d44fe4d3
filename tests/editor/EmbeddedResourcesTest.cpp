/*
 * Checks the resources built into the binary. Each embedded PNG must decode at its listed pixel
 * size, with an alpha channel, a clear top-left corner and at least one mostly opaque pixel, and
 * must also load as a drawable with the same bounds. The menu and close icons are checked as
 * paths, by their bounds and by points that fall inside a bar or in the gaps between bars. The
 * shared typeface must be one object across calls, carry the expected name, and draw its own glyph
 * for each character of the editor's texts rather than the glyph it uses for a missing character.
 */
#include "editor/EmbeddedResources.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

TEST (EmbeddedResources, EveryImageDecodesAtItsSize)
{
    // One embedded image: the label used in failure traces, the data pointer with its byte count,
    // and the expected pixel width and height.
    struct Row
    {
        const char* name;
        const char* data;
        int size, width, height;
    };

    const Row rows[] = {
        { "logo", BinaryData::logo_png, BinaryData::logo_pngSize, 2604, 872 },
        { "link", BinaryData::link_png, BinaryData::link_pngSize, 256, 256 },
        { "previous", BinaryData::preset_previous_png, BinaryData::preset_previous_pngSize, 100, 100 },
        { "next", BinaryData::preset_next_png, BinaryData::preset_next_pngSize, 100, 100 },
        { "add new", BinaryData::preset_add_new_png, BinaryData::preset_add_new_pngSize, 100, 100 },
        { "overwrite", BinaryData::preset_overwrite_png, BinaryData::preset_overwrite_pngSize, 100, 100 },
        { "reveal folder", BinaryData::preset_reveal_folder_png, BinaryData::preset_reveal_folder_pngSize, 100, 100 },
        { "initialize", BinaryData::preset_initialize_png, BinaryData::preset_initialize_pngSize, 100, 100 },
        { "current preset", BinaryData::preset_current_png, BinaryData::preset_current_pngSize, 64, 64 },
        { "user folder", BinaryData::folder_user_png, BinaryData::folder_user_pngSize, 90, 90 },
        { "user folder, current", BinaryData::folder_user_current_png, BinaryData::folder_user_current_pngSize, 90, 90 },
        { "factory folder", BinaryData::folder_factory_png, BinaryData::folder_factory_pngSize, 90, 90 },
        { "factory folder, current", BinaryData::folder_factory_current_png, BinaryData::folder_factory_current_pngSize, 90, 90 },
    };

    for (const auto& row : rows)
    {
        // All rows share the assertions below, so the trace tags each failure with the image it
        // came from.
        SCOPED_TRACE (row.name);
        // loadFrom chooses the decoder from the bytes themselves; data that fails to decode gives
        // an invalid image, which the next line catches.
        const auto image = juce::ImageFileFormat::loadFrom (row.data, (size_t) row.size);
        // ASSERT rather than EXPECT, because the size and pixel reads below mean nothing on an
        // invalid image.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), row.width);
        EXPECT_EQ (image.getHeight(), row.height);
        EXPECT_TRUE (image.hasAlphaChannel());

        // Drawn on a transparent ground: the corner is clear, and something is drawn.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        // Stays false until a pixel above half opacity turns up; both loops test it and stop as
        // soon as it is set.
        bool anyInk = false;

        // Every second pixel in each direction is sampled, a quarter of the image, so a 100 x 100
        // icon needs at most 50 x 50 = 2,500 reads.
        for (int y = 0; y < image.getHeight() && ! anyInk; y += 2)
            for (int x = 0; x < image.getWidth() && ! anyInk; x += 2)
                anyInk = image.getPixelAt (x, y).getAlpha() > 128;

        EXPECT_TRUE (anyInk);

        // The about button and the preset menu load them as drawables.
        const auto drawable = juce::Drawable::createFromImageData (row.data, (size_t) row.size);
        // The bounds check on the next line would dereference a null drawable, so this stops the
        // test first.
        ASSERT_NE (drawable, nullptr);
        // The drawable must sit at the origin with the image's own pixel size, for example 0, 0,
        // 2604 x 872 for the logo.
        EXPECT_EQ (drawable->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, (float) row.width, (float) row.height));
    }
}

TEST (EmbeddedResources, MenuIconIsThreeBars)
{
    const auto path = EmbeddedResources::getMenuIconPath();
    const auto bounds = path.getBounds();
    EXPECT_NEAR (bounds.getWidth(), 25.0f, 0.01f);
    // The bar centres are 1.0, 6.9 and 12.8, a pitch of 5.9, and each bar is 2 thick, so the
    // height is 0 to 13.8.
    EXPECT_NEAR (bounds.getHeight(), 2.0f * 5.9f + 2.0f, 0.01f);

    // Filled: the gaps between the bars are empty.
    EXPECT_TRUE (path.contains (12.5f, 1.0f));
    // Each inside point lies on one of the three bar centres, at the horizontal middle of the
    // 25-wide icon.
    EXPECT_TRUE (path.contains (12.5f, 6.9f));
    EXPECT_TRUE (path.contains (12.5f, 12.8f));
    // 4.0 and 9.8 lie roughly midway between neighbouring bar centres, inside the 3.9-unit gaps
    // between bars.
    EXPECT_FALSE (path.contains (12.5f, 4.0f));
    EXPECT_FALSE (path.contains (12.5f, 9.8f));
}

TEST (EmbeddedResources, CloseCrossIsAnXOfTwoBars)
{
    const auto path = EmbeddedResources::getCloseCrossPath();
    const auto bounds = path.getBounds();
    // A square box, so the diagonals cross at its centre, 70.9, 70.9, which the next check expects
    // to be filled.
    EXPECT_NEAR (bounds.getWidth(), 141.8f, 0.01f);
    EXPECT_NEAR (bounds.getHeight(), 141.8f, 0.01f);

    EXPECT_TRUE (path.contains (70.9f, 70.9f));
    // Points near the top-left and top-right corners lie on the two diagonal bars.
    EXPECT_TRUE (path.contains (10.0f, 10.0f));
    EXPECT_TRUE (path.contains (131.0f, 10.0f));
    // Points 50.9 units from the crossing along a centre line lie between the arms, off both
    // diagonals.
    EXPECT_FALSE (path.contains (70.9f, 20.0f));
    EXPECT_FALSE (path.contains (20.0f, 70.9f));
}

TEST (EmbeddedResources, OneTypefaceForTheWholeProcess)
{
    const auto typeface = EmbeddedResources::getTypeface();
    ASSERT_NE (typeface, nullptr);
    // Comparing raw pointers shows both calls return the same object, not just equal typefaces.
    EXPECT_EQ (typeface.get(), EmbeddedResources::getTypeface().get());
    EXPECT_EQ (typeface->getName(), "Karla");
}

// Each character of the editor's texts must have a glyph of its own: one that
// draws ink and does not look like the font's box for a missing character.
TEST (EmbeddedResources, FontHasGlyphsForTheEditorsTexts)
{
    const juce::Font font (EmbeddedResources::getTypeface());

    // Draws one character in white at height 30 with its baseline at y 30 on a cleared
    // single-channel 40 x 40 image, so only alpha carries the glyph.
    const auto render = [&] (juce::juce_wchar c) {
        juce::Image image (juce::Image::SingleChannel, 40, 40, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font.withHeight (30.0f));
        g.drawSingleLineText (juce::String::charToString (c), 5, 30);
        return image;
    };

    // An exact per-pixel comparison; both images come from render, so their sizes always match.
    const auto sameImage = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    // True once any pixel passes half opacity, which rules out a glyph that draws nothing.
    const auto hasInk = [] (const juce::Image& image) {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                    return true;

        return false;
    };

    const auto missing = render (0x4e00); // a CJK character that a Latin font lacks

    // Each character is drawn and checked separately, so a character that appears in several
    // strings is simply checked again each time.
    const juce::String texts[] = {
        "Tolvane", "Headroom", "Ceiling", "Release", "Type", "Clip", "Saturation", "Color", "DryWet", "Lookahead",
        "Mode", "Bypass", "Link", "No Preset Selected", "Add New", "Overwrite", "Reveal Folder", "Initialize",
        "Select previous preset", "Select next preset", "Could not create preset file!", "Undo", "Redo",
        "Short-term", "Integrated", "Range", "True Peak", "LUFS", "LU", "dB", "ms", "%",
        "-0123456789.,:;()[]/+?'\"&_", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "Version 1.1",
    };

    for (const auto& text : texts)
    {
        for (auto c : text)
        {
            // A space draws no ink, so it would fail the ink check.
            if (c == ' ')
                continue;

            SCOPED_TRACE ("'" + juce::String::charToString (c).toStdString() + "' in " + text.toStdString());
            const auto glyph = render (c);
            EXPECT_TRUE (hasInk (glyph));
            // A glyph identical to the reference image of the missing CJK character counts as the
            // font's box, not as a glyph of its own.
            EXPECT_FALSE (sameImage (glyph, missing));
        }
    }
}
