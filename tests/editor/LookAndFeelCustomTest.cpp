/*
 * Paints parts of the custom look-and-feel into images and checks pixel colours and where ink
 * lands against the palette. Shared helpers fix one knob geometry: the sweep angles, a point on
 * the ring and a point on the pointer at value 0, a four-times render scale, and a box around the
 * ink that differs clearly from the backdrop. The tests cover knob colours by name and enablement,
 * button fill alpha by state, placement of the popup highlight, tick, icon, arrow, section header
 * and separator, surface colours, font heights and corner sizes, and whether a palette change
 * shows on the next paint. Each test that reads or changes Palette colours holds a PaletteGuard
 * for its whole body.
 */
#include "EditorTestSupport.h"

#include "editor/ColourPalette.h"
#include "editor/LookAndFeelCustom.h"

using namespace editor_testing;

namespace
{
    // Backdrops. Most tests paint over black; grey lets a test tell a black fill apart from
    // untouched ground, as in the text editor and separator rows.
    const auto black = juce::Colour (0xff000000);
    const auto grey = juce::Colour (0xff808080);

    // The knob sweeps from 1.2 pi to 2.8 pi, a span of 1.6 pi, which is 288 degrees.
    constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
    constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;

    // Points of a 100 x 100 knob at value 0: the ring's centre line at three
    // o'clock, and halfway along the pointer (which points to about seven).
    juce::Point<float> onCircle (float radius, float angle)
    {
        // JUCE measures the angle clockwise from twelve o'clock (x + r sin a, y - r cos a), so
        // halfPi is three o'clock and startAngle, 216 degrees, is near seven.
        return juce::Point<float> (50.0f, 50.0f).getPointOnCircumference (radius, angle);
    }

    // Both points are computed once and reused by paintKnob and by the palette-change test, which
    // places its knob at the same 0, 0, 100 x 100 bounds.
    const auto ringPoint = onCircle (39.25f, juce::MathConstants<float>::halfPi);
    const auto pointerPoint = onCircle (20.0f, startAngle);

    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p, float scale = 1.0f)
    {
        // Points are given in knob units. With scale 4, the ring point (89.25, 50) reads pixel
        // (357, 200).
        return image.getPixelAt (juce::roundToInt (p.x * scale), juce::roundToInt (p.y * scale));
    }

    // The bounding box of the pixels in a region that differ clearly from the backdrop.
    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour backdrop, juce::Rectangle<int> region)
    {
        // Starts empty; the first matching pixel seeds it and later ones are joined in, so a
        // region that is all backdrop gives an empty rectangle.
        juce::Rectangle<int> bounds;
        // Clipping to the image keeps every getPixelAt inside the image when a caller passes a
        // larger region.
        region = region.getIntersection (image.getBounds());

        for (int y = region.getY(); y < region.getBottom(); ++y)
        {
            for (int x = region.getX(); x < region.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const auto diff = std::abs ((int) c.getRed() - (int) backdrop.getRed())
                                + std::abs ((int) c.getGreen() - (int) backdrop.getGreen())
                                + std::abs ((int) c.getBlue() - (int) backdrop.getBlue());

                // The channel differences must add up to more than 288, an average of 96 per
                // channel, so faint anti-aliased fringes are left out.
                if (diff > 3 * 96)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });
            }
        }

        return bounds;
    }

    // The two colours paintKnob samples from one painted knob.
    struct KnobColours
    {
        juce::Colour ring, pointer;
    };

    // Knobs are painted four times larger so the 1.5-px ring covers whole pixels.
    constexpr float knobScale = 4.0f;

    // Paints the knob at value 0 over black in 100 x 100 units, 400 x 400 pixels at knobScale, and
    // samples the ring point and the pointer point.
    KnobColours paintKnob (LookAndFeelCustom& lf, juce::Slider& slider)
    {
        const auto image = paintToImage (100, 100, black, [&] (juce::Graphics& g) {
            lf.drawRotarySlider (g, 0, 0, 100, 100, 0.0f, startAngle, endAngle, slider);
        }, knobScale);

        return { pixelAt (image, ringPoint, knobScale), pixelAt (image, pointerPoint, knobScale) };
    }
} // namespace

TEST (LookAndFeelCustomKnob, RingAndPointerColoursByNameAndEnablement)
{
    PaletteGuard guard;
    LookAndFeelCustom lf;

    struct Row
    {
        const char* name;
        bool enabled, parentEnabled, swapped;
    };

    // swapped means the ring takes the accent colour and the pointer the text colour. Only the
    // exact names DryWet and Clip (Atk) swap, and disabling changes alpha but never which colour
    // is used.
    const Row rows[] = {
        { "Release", true, true, false },
        { "DryWet", true, true, true },
        { "Clip (Atk)", true, true, true },
        { "Headroom", true, true, false },
        { "dryWet", true, true, false },     // the match is exact: case ...
        { "Clip(Atk)", true, true, false },  // ... and spacing
        { "Release", false, true, false },
        { "DryWet", false, true, true },
        { "Release", true, false, false },
        { "Clip (Atk)", true, false, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.name) + (row.enabled ? "" : ", disabled") + (row.parentEnabled ? "" : ", parent disabled"));

        juce::Component parent;
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setName (row.name);
        parent.addAndMakeVisible (slider);
        slider.setEnabled (row.enabled);
        // The parent is disabled after the slider is added, so its rows check that a knob dims
        // when only an ancestor is disabled.
        parent.setEnabled (row.parentEnabled);

        // A disabled knob, or one with a disabled parent, is drawn at half alpha, so its colour
        // blends halfway toward the black backdrop.
        const auto alpha = row.enabled && row.parentEnabled ? 1.0f : 0.5f;
        const auto ring = row.swapped ? Palette::accentColour : Palette::textColour;
        const auto pointer = row.swapped ? Palette::textColour : Palette::accentColour;

        const auto painted = paintKnob (lf, slider);
        EXPECT_TRUE (coloursNear (painted.ring, over (black, ring.withMultipliedAlpha (alpha)))) << "ring";
        EXPECT_TRUE (coloursNear (painted.pointer, over (black, pointer.withMultipliedAlpha (alpha)))) << "pointer";
    }
}

TEST (LookAndFeelCustomKnob, TinyKnobCollapsesToABlobAtTheCentre)
{
    LookAndFeelCustom lf;
    juce::Slider slider;
    slider.setName ("Release");

    const auto image = paintToImage (16, 16, black, [&] (juce::Graphics& g) {
        // Value 0.5 on a 16 x 16 knob, painted at scale 4 into 64 x 64 pixels.
        lf.drawRotarySlider (g, 0, 0, 16, 16, 0.5f, startAngle, endAngle, slider);
    }, knobScale);

    int inkNearCentre = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt (x, y) == black)
                continue;

            // Distances run from each pixel's centre to (32, 32), the knob centre in pixels; every
            // non-black pixel must lie within 8 pixels, which is 2 knob units.
            const auto distance = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ 32.0f, 32.0f });
            EXPECT_LE (distance, 2.0f * knobScale) << "ink at " << x << ", " << y;
            ++inkNearCentre;
        }
    }

    // Without this check, a knob that drew nothing would pass the distance test.
    EXPECT_GT (inkNearCentre, 0);
}

TEST (LookAndFeelCustomButton, FillAlphaByToggleDownAndHover)
{
    PaletteGuard guard;
    LookAndFeelCustom lf;

    struct Row
    {
        const char* name;
        bool toggled;
        juce::Button::ButtonState state;
        bool enabled;
        float alpha;
    };

    // Expected fill alpha: 0.25 at rest, 0.6 under the mouse, 1 when pressed, and 1 whenever the
    // button is toggled on, whatever the mouse does; a disabled button keeps the resting 0.25.
    const Row rows[] = {
        { "rest", false, juce::Button::buttonNormal, true, 0.25f },
        { "hover", false, juce::Button::buttonOver, true, 0.6f },
        { "down", false, juce::Button::buttonDown, true, 1.0f },
        { "on", true, juce::Button::buttonNormal, true, 1.0f },
        { "on under the mouse", true, juce::Button::buttonOver, true, 1.0f },
        { "disabled is not dimmed", false, juce::Button::buttonNormal, false, 0.25f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::TextButton button;
        button.setLookAndFeel (&lf);
        button.setSize (100, 40);
        button.setToggleState (row.toggled, juce::dontSendNotification);
        button.setEnabled (row.enabled);
        Backdrop host (button, black);
        button.setState (row.state); // after it joins its parent, which resets the state

        const auto image = host.snapshot();
        // (50, 20) is the centre of the 100 x 40 button and shows the fill; the second sample, (1,
        // 20), lies in the margin, which stays black.
        EXPECT_TRUE (coloursNear (image.getPixelAt (50, 20), over (black, Palette::accentColour.withMultipliedAlpha (row.alpha))));
        EXPECT_TRUE (coloursNear (image.getPixelAt (1, 20), black)) << "3 px margin";
        button.setLookAndFeel (nullptr);
    }
}

TEST (LookAndFeelCustomPopup, HighlightedItemIsFilledWithSecondaryTextColour)
{
    PaletteGuard guard;
    LookAndFeelCustom lf;

    struct Row
    {
        int paletteBefore; // -1: the start values
        bool highlighted;
        juce::uint32 expected;
    };

    // The highlight takes the secondary text colour of whichever palette is set at the time;
    // without a highlight the sample at (185, 15), right of the short label, stays black.
    const Row rows[] = {
        { -1, true, 0xffd3d3d3 },
        { 0, true, 0xff808080 },
        { 1, true, 0xffd3d3d3 },
        { 0, false, 0xff000000 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::to_string (row.paletteBefore) + (row.highlighted ? " highlighted" : " plain"));
        Palette::setPalette (row.paletteBefore);

        const auto image = paintToImage (200, 30, black, [&] (juce::Graphics& g) {
            lf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, row.highlighted, false, false,
                                  "Item", {}, nullptr, nullptr);
        });

        EXPECT_TRUE (coloursNear (image.getPixelAt (185, 15), juce::Colour (row.expected)));
        EXPECT_TRUE (coloursNear (image.getPixelAt (0, 0), black)) << "the bar is inset by 1 px";
    }
}

TEST (LookAndFeelCustomPopup, InactiveItemFadesItsTick)
{
    LookAndFeelCustom lf;

    // Scans the left 80 x 60 pixels of an item that is ticked, has no icon and has no text, and
    // returns the highest red value found there.
    const auto brightestTickPixel = [&] (bool active) {
        const auto image = paintToImage (200, 60, black, [&] (juce::Graphics& g) {
            lf.drawPopupMenuItem (g, { 0, 0, 200, 60 }, false, active, false, true, false, {}, {}, nullptr, nullptr);
        });

        int brightest = 0;

        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());

        return brightest;
    };

    EXPECT_GT (brightestTickPixel (true), 240);
    // An inactive item's tick is drawn at 0.3 alpha over black, so its brightest red is about 0.3
    // x 255 = 76.5, give or take 6.
    EXPECT_NEAR (brightestTickPixel (false), 0.3 * 255.0, 6.0);
}

// The icon area is cut from a strip of 5/4 of the row's height; at ordinary row
// heights the 12-px inset alone would leave dots, so it never drops below a
// square of 60 % of the row, centred in the strip.
TEST (LookAndFeelCustomPopup, TickAndIconAreLargeEnoughToSeeAtEveryRowHeight)
{
    LookAndFeelCustom lf;

    // A fully white icon, so each pixel's red value equals its coverage, and sums of red along a
    // line give the icon's extent.
    juce::Image white (juce::Image::ARGB, 64, 64, true);
    white.clear (white.getBounds(), juce::Colours::white);
    juce::DrawableImage icon (white);

    struct Row
    {
        int height;
        float iconSide;        // a square icon's drawn size
        juce::Point<float> centre; // of the strip
    };

    // The inner area is the row less 1 px all round. At height 80 that leaves 78, and the 12-px
    // inset on each side gives 54, above the 60 % floor of 48. At 22 the floor decides: 0.6 x 22 =
    // 13.2.
    const Row rows[] = {
        { 22, 13.2f, { 13.5f, 11.0f } },  // JUCE's default row: the strip would leave nothing
        { 28, 16.8f, { 17.0f, 14.0f } },  // our menus' rows: 8 x 2 px without the floor
        { 40, 24.0f, { 24.5f, 20.0f } },  // 23 x 14 after the inset, raised to 24 x 24
        { 80, 54.0f, { 49.5f, 40.0f } },  // large enough: the inset of 12 alone decides
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("row height " + std::to_string (row.height));
        const auto h = row.height;

        const auto paint = [&] (const juce::Drawable* itemIcon, bool ticked) {
            return paintToImage (200, h, black, [&] (juce::Graphics& g) {
                lf.drawPopupMenuItem (g, { 0, 0, 200, h }, false, true, false, ticked, false, {}, {}, itemIcon, nullptr);
            });
        };

        // Edges are smoothed, so the white icon's size and centre are read from
        // its brightness summed along the row and the column through the centre.
        const auto image = paint (&icon, false);
        // The scan lines run through the expected strip centre, truncated to whole pixels.
        const auto cx = (int) row.centre.x, cy = (int) row.centre.y;
        float width = 0.0f, height = 0.0f, xMoment = 0.0f, yMoment = 0.0f;

        // Only the left 100 of the 200 pixels are summed; a 13.2-px icon adds up to about 13.2.
        for (int x = 0; x < 100; ++x)
        {
            const auto c = image.getPixelAt (x, cy).getFloatRed();
            width += c;
            xMoment += c * ((float) x + 0.5f);
        }

        for (int y = 0; y < h; ++y)
        {
            const auto c = image.getPixelAt (cx, y).getFloatRed();
            height += c;
            yMoment += c * ((float) y + 0.5f);
        }

        EXPECT_NEAR (width, row.iconSide, 0.5f) << "icon width";
        EXPECT_NEAR (height, row.iconSide, 0.5f) << "icon height";
        // Dividing each moment by its sum gives the centre weighted by coverage, which works even
        // when the edges are partly covered.
        EXPECT_NEAR (xMoment / width, row.centre.x, 0.5f) << "icon centre";
        EXPECT_NEAR (yMoment / height, row.centre.y, 0.5f) << "icon centre";

        // The tick keeps its proportions: its longer side fills the area's.
        const auto tickInk = inkBounds (paint (nullptr, true), black, { 0, 0, 200, h }).toFloat();
        // The tick's longer side must reach 60 % of the row height less 1.5 px for smoothing, for
        // example 15.3 px at height 28.
        EXPECT_GE (juce::jmax (tickInk.getWidth(), tickInk.getHeight()), 0.6f * (float) h - 1.5f) << "tick";
        EXPECT_NEAR (tickInk.getCentreX(), row.centre.x, 1.5f) << "tick centre";
        EXPECT_NEAR (tickInk.getCentreY(), row.centre.y, 1.5f) << "tick centre";
    }
}

// Where the sub-menu arrow and a section header's text land, and in which colour.
TEST (LookAndFeelCustomPopup, ArrowAndSectionHeaderLandInTheirPlaces)
{
    PaletteGuard guard;
    LookAndFeelCustom lf;

    // The arrow's strip is three arrow heights wide, cut from the right of the
    // item's inner area (200 x 30 less 1 px all round); the arrow starts at its left.
    const auto arrowH = 0.6f * lf.getPopupMenuFont().getAscent();
    // (int) truncates the arrow height before it is tripled, so the strip is a whole number of
    // pixels wide and its left edge is 199 less that width.
    const auto arrowX = 199.0f - (float) (3 * (int) arrowH);

    struct Row
    {
        const char* name;
        int height;
        std::function<void (juce::Graphics&)> paint;
        juce::Rectangle<float> inkWithin; // the ink must lie inside and start at its left
        juce::Colour ink;
    };

    // The arrow box is 0.6 arrow heights wide and centred on the row's middle at y 15. The
    // header's ink must stay within 88 x 32 starting at x 12, the top 80 % of a 40-px row.
    const Row rows[] = {
        { "sub-menu arrow", 30, [&] (juce::Graphics& g) {
              lf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, false, false, true, {}, {}, nullptr, nullptr);
          },
          { arrowX, 15.0f - arrowH / 2.0f, 0.6f * arrowH, arrowH }, lf.findColour (juce::PopupMenu::textColourId) },
        { "section header: bottom-left in the top 80 %, text colour", 40, [&] (juce::Graphics& g) {
              lf.drawPopupMenuSectionHeader (g, { 0, 0, 200, 40 }, "HHH");
          },
          { 12.0f, 0.0f, 88.0f, 32.0f }, Palette::textColour },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto image = paintToImage (200, row.height, black, row.paint);
        const auto ink = inkBounds (image, black, image.getBounds());

        ASSERT_FALSE (ink.isEmpty());
        // expanded (1.0f) allows one pixel of smoothing on every side of the expected box.
        EXPECT_TRUE (row.inkWithin.expanded (1.0f).contains (ink.toFloat())) << ink.toString() << " outside " << row.inkWithin.toString();
        EXPECT_LE ((float) ink.getX(), row.inkWithin.getX() + 2.0f) << "starts at the left";

        // Edges blend toward black, so the brightest pixel in the ink box is taken as the ink
        // colour.
        juce::Colour brightest = black;

        for (int y = ink.getY(); y < ink.getBottom(); ++y)
            for (int x = ink.getX(); x < ink.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > brightest.getPerceivedBrightness())
                    brightest = image.getPixelAt (x, y);

        EXPECT_TRUE (coloursNear (brightest, row.ink, 6));
    }
}

TEST (LookAndFeelCustomPopup, SeparatorIsADarkRowOverALightOne)
{
    LookAndFeelCustom lf;
    const auto image = paintToImage (100, 10, grey, [&] (juce::Graphics& g) {
        lf.drawPopupMenuItem (g, { 0, 0, 100, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });

    // A 10-px separator draws one translucent dark row at y 4 and one translucent light row at y 5
    // over the grey; rows 3 and 6, and the margin at x 3, stay grey.
    EXPECT_TRUE (coloursNear (image.getPixelAt (50, 3), grey));
    EXPECT_TRUE (coloursNear (image.getPixelAt (50, 4), over (grey, juce::Colour (0x33000000))));
    EXPECT_TRUE (coloursNear (image.getPixelAt (50, 5), over (grey, juce::Colour (0x66ffffff))));
    EXPECT_TRUE (coloursNear (image.getPixelAt (50, 6), grey));
    EXPECT_TRUE (coloursNear (image.getPixelAt (3, 4), grey)) << "5 px margins";
}

TEST (LookAndFeelCustom, SurfacesUseTheirPaletteColours)
{
    PaletteGuard guard;
    LookAndFeelCustom lf;
    juce::TextEditor editor;

    struct Row
    {
        const char* name;
        std::function<void (juce::Graphics&)> paint;
        juce::Point<int> at;
        juce::Colour expected;
    };

    // Each row paints over grey and samples one pixel. The sample is grey where the surface must
    // leave the ground alone, such as the text editor's rounded top-left corner or anywhere a
    // combo box is drawn.
    const Row rows[] = {
        { "popup background", [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 100, 40); }, { 5, 5 }, Palette::panelColour },
        { "tooltip", [&] (juce::Graphics& g) { lf.drawTooltip (g, "Tip", 100, 40); }, { 2, 2 }, Palette::backgroundColour },
        { "text editor", [&] (juce::Graphics& g) { lf.fillTextEditorBackground (g, 100, 40, editor); }, { 50, 5 }, black },
        { "text editor's rounded corner", [&] (juce::Graphics& g) { lf.fillTextEditorBackground (g, 100, 40, editor); }, { 0, 0 }, grey },
        { "combo box draws nothing", [&] (juce::Graphics& g) {
              juce::ComboBox box;
              lf.drawComboBox (g, 100, 40, false, 0, 0, 100, 40, box);
          },
          { 50, 20 }, grey },
        { "text editor outline keeps the rounded corner", [&] (juce::Graphics& g) { lf.drawTextEditorOutline (g, 100, 40, editor); },
          { 0, 0 }, grey },
        { "call-out box in the panel colour", [&] (juce::Graphics& g) {
              // The call-out box needs a parent and some content to be built; the sample at (50,
              // 20) lies inside the rounded outline passed to the draw call.
              juce::Component parent, content;
              parent.setSize (400, 400);
              content.setSize (40, 40);
              juce::CallOutBox box (content, { 200, 200, 10, 10 }, &parent);
              juce::Path outline;
              outline.addRoundedRectangle (10.0f, 10.0f, 80.0f, 20.0f, 4.0f);
              juce::Image cache;
              lf.drawCallOutBoxBackground (box, g, outline, cache);
          },
          { 50, 20 }, Palette::panelColour },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto image = paintToImage (100, 40, grey, row.paint);
        EXPECT_TRUE (coloursNear (image.getPixelAt (row.at.x, row.at.y), row.expected));
    }

}

TEST (LookAndFeelCustom, FontHeightsAndCornerSizes)
{
    LookAndFeelCustom lf;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Component parent, content;
    parent.setSize (400, 400);
    content.setSize (40, 40);
    const juce::CallOutBox callOut (content, { 200, 200, 10, 10 }, &parent);

    struct Row
    {
        const char* name;
        float actual, expected;
    };

    // 0.6 x 20 = 12. At 100 px the same rule would give 60, so the cap of 18 applies.
    const Row rows[] = {
        { "button text, 20-px button: 0.6 of its height", lf.getTextButtonFont (button, 20).getHeight(), 12.0f },
        { "button text, 100-px button: capped", lf.getTextButtonFont (button, 100).getHeight(), 18.0f },
        { "combo box", lf.getComboBoxFont (box).getHeight(), 24.0f },
        { "call-out box corner", lf.getCallOutBoxCornerSize (callOut), 20.0f },
    };

    for (const auto& row : rows)
        EXPECT_FLOAT_EQ (row.actual, row.expected) << row.name;
}

// Nothing may hold on to a colour: the next paint after a palette change shows it.
TEST (LookAndFeelCustom, NextPaintAfterAPaletteChangeUsesTheNewColours)
{
    PaletteGuard guard;
    LookAndFeelCustom lf;

    juce::Component panel;
    panel.setSize (200, 100);
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setName ("Release");
    // Same angles as paintKnob, so ringPoint and pointerPoint land on the same pixels at the
    // default value 0; the button's centre is (150, 20).
    knob.setRotaryParameters (startAngle, endAngle, true);
    knob.setBounds (0, 0, 100, 100);
    juce::TextButton button;
    button.setToggleState (true, juce::dontSendNotification);
    button.setBounds (100, 0, 100, 40);
    panel.addAndMakeVisible (knob);
    panel.addAndMakeVisible (button);
    panel.setLookAndFeel (&lf);
    Backdrop host (panel, black);

    const auto check = [&] {
        // Snapshotted at knobScale, as in paintKnob, so the 1.5-px ring covers whole pixels.
        const auto image = host.snapshot (knobScale);
        EXPECT_TRUE (coloursNear (pixelAt (image, ringPoint, knobScale), Palette::textColour)) << "ring";
        EXPECT_TRUE (coloursNear (pixelAt (image, pointerPoint, knobScale), Palette::accentColour)) << "pointer";
        EXPECT_TRUE (coloursNear (pixelAt (image, { 150.0f, 20.0f }, knobScale), Palette::accentColour)) << "button";

        const auto tip = paintToImage (100, 40, grey, [&] (juce::Graphics& g) { lf.drawTooltip (g, "Tip", 100, 40); });
        EXPECT_TRUE (coloursNear (tip.getPixelAt (2, 2), Palette::backgroundColour)) << "tooltip";

        const auto item = paintToImage (200, 30, black, [&] (juce::Graphics& g) {
            lf.drawPopupMenuBackground (g, 200, 30);
            lf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, true, false, false, "Item", {}, nullptr, nullptr);
        });
        EXPECT_TRUE (coloursNear (item.getPixelAt (185, 15), Palette::secondaryTextColour)) << "highlight";
        // (0, 0) is inside the 1-px inset around the highlight bar, so the menu background shows
        // there.
        EXPECT_TRUE (coloursNear (item.getPixelAt (0, 0), Palette::panelColour)) << "menu background";
    };

    {
        SCOPED_TRACE ("start values");
        check();
    }

    Palette::setPalette (4);
    // Confirms that textColour really changed, so the second check cannot pass on colours left
    // over from the first.
    ASSERT_EQ (Palette::textColour.getARGB(), 0xff666666u);
    {
        SCOPED_TRACE ("palette 4");
        check();
    }

    panel.setLookAndFeel (nullptr);
}
