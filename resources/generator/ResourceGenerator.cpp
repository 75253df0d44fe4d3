// Draws every image and path that the plug-in embeds, and writes them into the
// resources folder. The outputs are committed, so a normal build never runs
// this: configure with -DTOLVANE_BUILD_RESOURCE_GENERATOR=ON and build
// tolvane_regenerate_resources after changing a drawing here.
//
// Usage: tolvane_resource_generator <resources folder>
//        (the logo's lettering uses <resources folder>/fonts/Karla.ttf)

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace
{
    // Opaque colours as 0xAARRGGBB. Each drawing picks one of these before it strokes or fills,
    // except one fill in the logo, which gives its own colour value.
    const juce::Colour white (0xffffffff);
    const juce::Colour black (0xff000000);
    const juce::Colour tickRed (0xffe0383e);

    using Painter = std::function<void (juce::Graphics&, float size)>;

    bool writePng (const juce::File& file, int width, int height, const Painter& paint)
    {
        // The last argument clears the image to transparent, so only what the painter draws is
        // opaque in the PNG. For the 2604 by 872 logo, the painter receives 872.
        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            // The Graphics context lives only inside this block, so drawing is finished before the
            // image is encoded below.
            juce::Graphics g (image);
            paint (g, (float) juce::jmin (width, height));
        }

        // FileOutputStream appends to an existing file, so the old file is removed first;
        // otherwise the new PNG would follow the old bytes.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // False if the file could not be opened or encoding failed; main prints FAILED for that
        // item and exits with 1.
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    bool writePath (const juce::File& file, const juce::Path& path)
    {
        // Stores the path in JUCE's binary path format rather than as pixels, so
        // Path::loadPathFromStream can read it back and it can be drawn at any size.
        juce::MemoryOutputStream data;
        path.writePathToStream (data);
        // replaceWithData overwrites the whole file, so nothing from an earlier run survives.
        return file.replaceWithData (data.getData(), data.getDataSize());
    }

    juce::PathStrokeType roundStroke (float width)
    {
        // Curved joints and rounded end caps, so open strokes such as arrow barbs and the tick end
        // in round tips.
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    //==============================================================================
    // Small shapes shared by several icons, in a 100-unit design square.

    juce::Path documentOutline()
    {
        // A page with a folded top-right corner: the outer edge runs from (56,88) round to
        // (74,46), and the fold is a second subpath. The lower right is left open because the
        // badges drawn with this outline sit there, centred at (70,72).
        juce::Path p;
        p.startNewSubPath (56.0f, 88.0f);
        p.lineTo (20.0f, 88.0f);
        p.lineTo (20.0f, 10.0f);
        p.lineTo (56.0f, 10.0f);
        p.lineTo (74.0f, 28.0f);
        p.lineTo (74.0f, 46.0f);
        p.startNewSubPath (56.0f, 10.0f);
        p.lineTo (56.0f, 28.0f);
        p.lineTo (74.0f, 28.0f);
        return p;
    }

    // An open circle with an arrow head at its end: the "start again" gesture.
    juce::Path circularArrow (float cx, float cy, float radius, float headSize)
    {
        // Angles are radians clockwise from twelve o'clock, so the arc runs from about 63 degrees
        // to just short of a full turn. That leaves a gap of about 1.15 radians near the top, and
        // the head is drawn beside it.
        const auto start = juce::MathConstants<float>::pi * 0.35f;
        const auto end = juce::MathConstants<float>::twoPi * 1.0f - 0.05f;

        juce::Path p;
        p.addCentredArc (cx, cy, radius, radius, 0.0f, start, end, true);

        // The direction of travel at the tip is approximated by the chord from a point 0.5 radians
        // back, scaled to unit length. across is that direction turned a quarter turn.
        const auto tip = juce::Point<float> (cx, cy).getPointOnCircumference (radius, end);
        const auto back = juce::Point<float> (cx, cy).getPointOnCircumference (radius, end - 0.5f);
        const auto along = (tip - back) / tip.getDistanceFrom (back);
        const juce::Point<float> across (-along.y, along.x);

        // Each barb reaches headSize back along the path and headSize to one side, so the barbs
        // meet at the tip at a right angle. With headSize 7, each barb is about 9.9 units long.
        p.startNewSubPath (tip - along * headSize + across * headSize);
        p.lineTo (tip);
        p.lineTo (tip - along * headSize - across * headSize);
        return p;
    }

    void strokeScaled (juce::Graphics& g, const juce::Path& p, float width, float scale)
    {
        // Icon paths go through this helper so they all get round joints and caps; scale maps the
        // design square onto the image.
        g.strokePath (p, roundStroke (width), juce::AffineTransform::scale (scale));
    }

    //==============================================================================
    void triangleButton (juce::Graphics& g, float size, bool pointsLeft)
    {
        juce::Path p;
        // Drawn pointing left with its tip at (28,50). Mirroring about x = 50 moves the tip to
        // (72,50) for the next-preset button.
        p.addTriangle (66.0f, 22.0f, 66.0f, 78.0f, 28.0f, 50.0f);

        if (! pointsLeft)
            p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, 50.0f, 50.0f));

        g.setColour (black);
        // No end cap is given because addTriangle closes the outline, so the stroke has no ends.
        g.strokePath (p, { 8.0f, juce::PathStrokeType::curved }, juce::AffineTransform::scale (size / 100.0f));
    }

    void addNewIcon (juce::Graphics& g, float size)
    {
        const auto k = size / 100.0f;
        g.setColour (white);
        strokeScaled (g, documentOutline(), 6.0f, k);

        juce::Path badge;
        // A circle of diameter 36 centred at (70,72) with a plus of arm 9 inside it, filling the
        // corner the outline leaves open.
        badge.addEllipse (52.0f, 54.0f, 36.0f, 36.0f);
        badge.startNewSubPath (70.0f, 63.0f);
        badge.lineTo (70.0f, 81.0f);
        badge.startNewSubPath (61.0f, 72.0f);
        badge.lineTo (79.0f, 72.0f);
        strokeScaled (g, badge, 5.0f, k);
    }

    void overwriteIcon (juce::Graphics& g, float size)
    {
        const auto k = size / 100.0f;
        g.setColour (white);
        strokeScaled (g, documentOutline(), 6.0f, k);
        // The start-again arrow sits where addNewIcon puts its plus badge, so the two icons differ
        // only in that corner.
        strokeScaled (g, circularArrow (70.0f, 72.0f, 15.0f, 7.0f), 5.0f, k);
    }

    void revealFolderIcon (juce::Graphics& g, float size)
    {
        juce::Path p;
        // An open square frame with a gap at its top right, from (46,18) round to (82,54). An
        // arrow leaves through that gap to the corner (84,16).
        p.startNewSubPath (46.0f, 18.0f);
        p.lineTo (18.0f, 18.0f);
        p.lineTo (18.0f, 82.0f);
        p.lineTo (82.0f, 82.0f);
        p.lineTo (82.0f, 54.0f);

        p.startNewSubPath (44.0f, 56.0f);
        p.lineTo (84.0f, 16.0f);
        p.startNewSubPath (60.0f, 16.0f);
        p.lineTo (84.0f, 16.0f);
        p.lineTo (84.0f, 40.0f);

        g.setColour (white);
        strokeScaled (g, p, 7.0f, size / 100.0f);
    }

    void initializeIcon (juce::Graphics& g, float size)
    {
        const auto k = size / 100.0f;
        g.setColour (white);
        // A large start-again arrow around the centre, with a ring of diameter 20 drawn at the
        // middle.
        strokeScaled (g, circularArrow (50.0f, 50.0f, 34.0f, 12.0f), 7.0f, k);

        juce::Path ring;
        ring.addEllipse (40.0f, 40.0f, 20.0f, 20.0f);
        strokeScaled (g, ring, 6.0f, k);
    }

    void currentPresetMark (juce::Graphics& g, float size)
    {
        g.setColour (white);
        // Inset by 1/16 on every side: on the 64-pixel image the dot is 56 pixels across with a
        // 4-pixel margin.
        g.fillEllipse (juce::Rectangle<float> (size, size).reduced (size * 0.0625f));
    }

    // Holes (the person, the windows) are cut out with the even-odd rule, so
    // they show whatever lies under the icon.
    juce::Path folderShape()
    {
        // A closed folder silhouette with its tab at the upper left, inside x 8 to 82 and y 20 to
        // 76 of a 90-unit square.
        juce::Path p;
        p.startNewSubPath (8.0f, 20.0f);
        p.lineTo (34.0f, 20.0f);
        p.lineTo (42.0f, 28.0f);
        p.lineTo (82.0f, 28.0f);
        p.lineTo (82.0f, 76.0f);
        p.lineTo (8.0f, 76.0f);
        p.closeSubPath();
        return p;
    }

    void userFolder (juce::Graphics& g, float size)
    {
        auto p = folderShape();
        // The head circle and the shoulder shape both lie inside the folder, so even-odd filling
        // cuts each of them out.
        p.addEllipse (38.0f, 36.0f, 14.0f, 14.0f);
        p.startNewSubPath (30.0f, 70.0f);
        // Two quadratic curves rise from (30,70) to a peak at (45,53) and fall back to (60,70);
        // closing the subpath adds the straight base.
        p.quadraticTo (30.0f, 53.0f, 45.0f, 53.0f);
        p.quadraticTo (60.0f, 53.0f, 60.0f, 70.0f);
        p.closeSubPath();
        // Under the default non-zero rule, a hole appears only when its winding opposes the
        // outline's. Even-odd cuts it out whatever the winding.
        p.setUsingNonZeroWinding (false);

        g.setColour (white);
        // The 90-unit design square matches the 90-pixel folder images, so the scale is 1 there.
        g.fillPath (p, juce::AffineTransform::scale (size / 90.0f));
    }

    void factoryFolder (juce::Graphics& g, float size)
    {
        juce::Path p;
        // A factory outline: a sawtooth roof of three teeth from x 8 to 62, a chimney from x 62 to
        // 76 rising to y 12, and a floor at y 80.
        p.startNewSubPath (8.0f, 80.0f);
        p.lineTo (8.0f, 44.0f);
        p.lineTo (26.0f, 32.0f);
        p.lineTo (26.0f, 44.0f);
        p.lineTo (44.0f, 32.0f);
        p.lineTo (44.0f, 44.0f);
        p.lineTo (62.0f, 32.0f);
        p.lineTo (62.0f, 12.0f);
        p.lineTo (76.0f, 12.0f);
        p.lineTo (76.0f, 80.0f);
        p.closeSubPath();

        // Three 9 by 10 windows at x 15, 33 and 51, cut out by the even-odd rule below.
        for (auto x : { 15.0f, 33.0f, 51.0f })
            p.addRectangle (x, 54.0f, 9.0f, 10.0f);

        p.setUsingNonZeroWinding (false);

        g.setColour (white);
        g.fillPath (p, juce::AffineTransform::scale (size / 90.0f));
    }

    void withTick (juce::Graphics& g, float size, const Painter& base)
    {
        // The base folder is drawn first so the tick lands on top of it.
        base (g, size);

        juce::Path tick;
        tick.startNewSubPath (56.0f, 70.0f);
        tick.lineTo (66.0f, 80.0f);
        tick.lineTo (84.0f, 58.0f);

        // Same 90-unit square as the folders, so the tick sits in their lower right, within x 56
        // to 84 and y 58 to 80.
        const auto k = size / 90.0f;

        // A dark rim keeps the tick readable over the white shape.
        g.setColour (black.withAlpha (0.6f));
        // The wide dark stroke goes first and the narrower red one over it, which leaves a rim of
        // (14 − 8) / 2 = 3 units on each side.
        strokeScaled (g, tick, 14.0f, k);
        g.setColour (tickRed);
        strokeScaled (g, tick, 8.0f, k);
    }

    void linkImage (juce::Graphics& g, float size)
    {
        // Two stadium-shaped links, the second threaded through the first.
        juce::Path links;
        // Each link is 120 by 56 with a corner radius of half its height, which gives round ends.
        // They overlap from x 108 to 148, and together span x 28 to 228 and y 100 to 156, centred
        // on (128,128).
        links.addRoundedRectangle (28.0f, 100.0f, 120.0f, 56.0f, 28.0f);
        links.addRoundedRectangle (108.0f, 100.0f, 120.0f, 56.0f, 28.0f);

        // The rotation is an eighth of a turn about the image centre, which is also the pair's
        // centre, so the tilted pair stays centred.
        const auto turn = juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4.0f, 128.0f, 128.0f);
        g.setColour (black);
        // scaled applies the scale after the rotation, mapping the 256-unit design square onto the
        // image; at 256 pixels the scale is 1.
        g.strokePath (links, { 22.0f, juce::PathStrokeType::curved }, turn.scaled (size / 256.0f));
    }

    //==============================================================================
    // The logo: a mark (a wave whose crests are flattened by a ceiling line,
    // which is what the plug-in does) beside the product name.
    void logo (juce::Graphics& g, juce::Rectangle<float> area, const juce::Typeface::Ptr& typeface)
    {
        const auto h = area.getHeight();
        // The mark is a square as tall as the area at its left, shrunk by 6% of the height on each
        // side. At 872 pixels that is a 767.36-pixel square with 43.6-pixel strokes.
        const auto mark = area.removeFromLeft (h).reduced (h * 0.06f);
        const auto stroke = h * 0.05f;

        g.setColour (white);
        // Insetting by half the stroke keeps the frame's outer edge inside the mark square.
        g.drawRoundedRectangle (mark.reduced (stroke * 0.5f), h * 0.16f, stroke);

        const auto inner = mark.reduced (h * 0.18f);
        // inner is the mark shrunk by a further 18% of the height on each side, and the ceiling
        // sits 28% of the way down inner.
        const auto ceilingY = inner.getY() + inner.getHeight() * 0.28f;

        juce::Path wave;
        const int steps = 200;

        // 201 points cover two full sine periods across inner's width.
        for (int i = 0; i <= steps; ++i)
        {
            const auto t = (float) i / (float) steps;
            const auto x = inner.getX() + t * inner.getWidth();
            const auto swing = std::sin (t * juce::MathConstants<float>::twoPi * 2.0f);
            // Screen y grows downward, so jmax stops points from rising above the ceiling. Crests
            // would reach 5% below inner's top, well above the ceiling at 28%, so both are
            // flattened; troughs reach 95% and pass unchanged.
            const auto y = juce::jmax (ceilingY, inner.getCentreY() - swing * inner.getHeight() * 0.45f);

            if (i == 0)
                wave.startNewSubPath (x, y);
            else
                wave.lineTo (x, y);
        }

        g.strokePath (wave, roundStroke (stroke * 0.9f));

        g.setColour (juce::Colour (0xfffc373f));
        // The bar spans inner's width plus one stroke on each side. Its top is at ceilingY − 1.6
        // strokes and it is 0.7 strokes high, so it ends 0.9 strokes above the ceiling.
        g.fillRect (juce::Rectangle<float> (inner.getX() - stroke, ceilingY - stroke * 1.6f,
                                            inner.getWidth() + 2.0f * stroke, stroke * 0.7f));

        // The name fills the rest of the width, at most 0.6 of the height.
        area.removeFromLeft (h * 0.12f);
        const juce::String name ("TOLVANE");
        auto font = juce::Font (typeface).withHeight (100.0f).withExtraKerningFactor (0.06f);
        // Text width grows in proportion to font height, so the width measured at height 100 gives
        // the height that fills 97% of the space left. For this logo that space is 2604 − 872 −
        // 104.64 = 1627.36; a name 1000 wide at height 100 would give about 157.9, under the 523.2
        // cap.
        const auto fittedHeight = 100.0f * area.getWidth() * 0.97f / font.getStringWidthFloat (name);
        font.setHeight (juce::jmin (h * 0.6f, fittedHeight));

        g.setColour (white);
        g.setFont (font);
        // The last argument is false, so the name is never shortened with an ellipsis.
        g.drawText (name, area, juce::Justification::centredLeft, false);
    }

    //==============================================================================
    juce::Path menuIconPath()
    {
        juce::Path p;

        // Three bars 25 wide and 2 high with fully rounded ends, their tops at 0, 5.9 and 11.8, so
        // the icon is 13.8 units tall.
        for (int i = 0; i < 3; ++i)
            p.addRoundedRectangle (0.0f, (float) i * 5.9f, 25.0f, 2.0f, 1.0f);

        return p;
    }

    juce::Path closeCrossPath()
    {
        // Twelve corners visited in order around an X outline. Closing the subpath joins the last
        // corner back to the first, giving one polygon.
        const float corners[][2] = { { 127.6f, 0.0f }, { 141.8f, 14.2f }, { 85.0f, 70.9f }, { 141.7f, 127.6f }, { 127.5f, 141.8f }, { 70.9f, 85.0f }, { 14.2f, 141.7f }, { 0.0f, 127.6f }, { 56.7f, 70.9f }, { 0.0f, 14.2f }, { 14.2f, 0.0f }, { 70.9f, 56.7f } };

        juce::Path p;
        p.startNewSubPath (corners[0][0], corners[0][1]);

        for (size_t i = 1; i < std::size (corners); ++i)
            p.lineTo (corners[i][0], corners[i][1]);

        p.closeSubPath();
        return p;
    }
} // namespace

int main (int argc, char** argv)
{
    // Exactly one argument is required. Exit status 2 marks a usage error; 1 marks a missing font
    // or any failed write.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }

    // JUCE's GUI side is initialised before typefaces are created or images drawn, and stays so
    // until main returns.
    juce::ScopedJuceInitialiser_GUI juce;

    // A relative argument is resolved against the working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto images = folder.getChildFile ("images");
    // The result is not checked; if the folder cannot be made, every write below fails and is
    // reported.
    images.createDirectory();

    juce::MemoryBlock fontData;

    if (! folder.getChildFile ("fonts/Karla.ttf").loadFileAsData (fontData))
    {
        std::fprintf (stderr, "cannot read fonts/Karla.ttf\n");
        return 1;
    }

    // The typeface is built from the file's bytes in memory, without installing the font.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    struct Item
    {
        const char* name;
        int width, height;
        Painter paint;
    };

    // Each entry gives a file name, an image size and a painter. The logo lambda ignores its size
    // argument and draws into the full 2604 by 872 rectangle, capturing the typeface by reference.
    const Item items[] = {
        { "logo.png", 2604, 872, [&] (juce::Graphics& g, float) { logo (g, { 0.0f, 0.0f, 2604.0f, 872.0f }, typeface); } },
        { "link.png", 256, 256, linkImage },
        { "preset_previous.png", 100, 100, [] (juce::Graphics& g, float s) { triangleButton (g, s, true); } },
        { "preset_next.png", 100, 100, [] (juce::Graphics& g, float s) { triangleButton (g, s, false); } },
        { "preset_add_new.png", 100, 100, addNewIcon },
        { "preset_overwrite.png", 100, 100, overwriteIcon },
        { "preset_reveal_folder.png", 100, 100, revealFolderIcon },
        { "preset_initialize.png", 100, 100, initializeIcon },
        { "preset_current.png", 64, 64, currentPresetMark },
        { "folder_user.png", 90, 90, userFolder },
        { "folder_user_current.png", 90, 90, [] (juce::Graphics& g, float s) { withTick (g, s, userFolder); } },
        { "folder_factory.png", 90, 90, factoryFolder },
        { "folder_factory_current.png", 90, 90, [] (juce::Graphics& g, float s) { withTick (g, s, factoryFolder); } },
    };

    bool ok = true;

    for (const auto& item : items)
    {
        // Every image is attempted even after a failure, and each result is printed.
        const auto written = writePng (images.getChildFile (item.name), item.width, item.height, item.paint);
        std::printf ("%s %s\n", written ? "wrote" : "FAILED", item.name);
        ok = ok && written;
    }

    // writePath is called before && ok, so the paths are still written after an earlier failure;
    // with the operands swapped, short-circuiting would skip them.
    ok = writePath (images.getChildFile ("menu_icon.path"), menuIconPath()) && ok;
    ok = writePath (images.getChildFile ("close_cross.path"), closeCrossPath()) && ok;

    return ok ? 0 : 1;
}
