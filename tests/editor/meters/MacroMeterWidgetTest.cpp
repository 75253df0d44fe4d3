/*
 * Tests MacroMeterWidget: two MacroMeters side by side, a slider lying over them and a NumberBox
 * below, all tied to one threshold value. Tests check the layout at 100 by 240 and which child
 * takes the mouse where, and that setting the slider or the box, or returning to the constructor's
 * default (-0.5 here) by double-click or alt-click, leaves slider, box and all four bar thresholds
 * at the same value. Others check the slider thumb's look at rest and when held, and that every
 * part reporting itself opaque paints its whole area in each palette at both scales.
 */
#include "../EditorTestSupport.h"
#include "../controls/ControlsTestSupport.h"
#include "editor/controls/NumberBox.h"
#include "editor/meters/MacroMeterWidget.h"
#include "support/MessageLoop.h"

using namespace editor_testing;

namespace
{
    // Reads the box's shown text from its first juce::Label child, or a marker string that fails
    // the comparison when it has no label.
    juce::String boxText (NumberBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();

        return "(no text label)";
    }
} // namespace

TEST (MacroMeterWidget, LayoutAt100By240)
{
    MacroMeterWidget widget ("Headroom", -0.5f);
    widget.setSize (100, 240);
    widget.setVisible (true); // hit tests find visible components only

    EXPECT_EQ (widget.numberBox->getName(), "Headroom_number_box");
    // 40-wide meters at each side leave a 20-pixel gap between them; the slider spans y 6 to 222
    // over both, and the box sits below at y 225.
    EXPECT_EQ (widget.leftMeter.getBounds(), juce::Rectangle<int> (0, 0, 40, 215));
    EXPECT_EQ (widget.rightMeter.getBounds(), juce::Rectangle<int> (60, 0, 40, 215));
    EXPECT_EQ (widget.numberBox->getBounds(), juce::Rectangle<int> (20, 225, 60, 15));
    EXPECT_EQ (widget.slider.getBounds(), juce::Rectangle<int> (0, 6, 100, 216));

    // The thin bars face each other across the 20-pixel gap.
    EXPECT_EQ (widget.leftMeter.instantMeter.getBounds(), juce::Rectangle<int> (35, 22, 5, 193));
    EXPECT_EQ (widget.rightMeter.instantMeter.getBounds(), juce::Rectangle<int> (0, 22, 5, 193));

    // The slider lies over both meters and takes the mouse there and in the gap.
    for (auto point : { juce::Point<int> (10, 100), juce::Point<int> (50, 100), juce::Point<int> (90, 30) })
        EXPECT_EQ (widget.getComponentAt (point), &widget.slider) << point.toString();

    // The box or one of its children, such as its label, must get the hit there, not the slider.
    const auto* underBox = widget.getComponentAt (50, 232);
    EXPECT_TRUE (underBox == widget.numberBox.get() || widget.numberBox->isParentOf (underBox)) << "the number box is not covered";
}

TEST (MacroMeterWidget, BoxSliderAndThresholdsAlwaysHoldOneValue)
{
    using controls_testing::mouseEvent;
    const auto left = juce::ModifierKeys::leftButtonModifier;

    struct Row
    {
        const char* name;
        std::function<void (MacroMeterWidget&)> action;
        double expected;
        const char* text;
    };

    // -50 is clamped to the -36 bottom of the range; the two double-clicks and the alt-click each
    // move a value of -20 back to the -0.5 default.
    const Row rows[] = {
        { "slider set", [] (MacroMeterWidget& w) { w.slider.setValue (-12.0); }, -12.0, "-12.00" },
        { "number box set", [] (MacroMeterWidget& w) { w.numberBox->setValue (-3.25); }, -3.25, "-3.25" },
        { "number box set out of range", [] (MacroMeterWidget& w) { w.numberBox->setValue (-50.0); }, -36.0, "-36.00" },
        // Double-clicks through a window, in the order JUCE delivers them.
        { "slider double-click", [&] (MacroMeterWidget& w) {
              w.slider.setValue (-20.0);
              // Kept alive for the rest of the action, so the double-click goes through a real
              // window.
              controls_testing::OnScreen screen (w);
              controls_testing::RealMouse (w).doubleClick (controls_testing::centreInWindow (w, w.slider));
          },
          -0.5, "-0.50" },
        { "number box double-click", [&] (MacroMeterWidget& w) {
              w.numberBox->setValue (-20.0);
              controls_testing::OnScreen screen (w);
              controls_testing::RealMouse (w).doubleClick (controls_testing::centreInWindow (w, *w.numberBox));
          },
          -0.5, "-0.50" },
        { "number box alt-click", [&] (MacroMeterWidget& w) {
              w.numberBox->setValue (-20.0);
              // Left button with alt, at (30, 7) inside the 60 by 15 box, delivered as a down then
              // an up.
              const auto e = mouseEvent (*w.numberBox, { 30.0f, 7.0f }, left | juce::ModifierKeys::altModifier);
              w.numberBox->mouseDown (e);
              w.numberBox->mouseUp (e);
          },
          -0.5, "-0.50" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        MacroMeterWidget widget ("Ceiling", -0.5f);
        widget.setSize (100, 240);
        row.action (widget);

        EXPECT_DOUBLE_EQ (widget.slider.getValue(), row.expected);
        EXPECT_DOUBLE_EQ (widget.numberBox->getValue(), row.expected);

        // The threshold of the main and thin bar of both meters.
        for (auto* meter : { &widget.leftMeter.mainMeter, &widget.leftMeter.instantMeter,
                             &widget.rightMeter.mainMeter, &widget.rightMeter.instantMeter })
            EXPECT_DOUBLE_EQ ((double) meter->threshold.getValue(), row.expected);

        // The box's text follows through its value listener, on the message loop.
        testing_support::pumpMessages (30);
        EXPECT_EQ (boxText (*widget.numberBox), row.text);
    }
}

TEST (MacroMeterWidget, ThumbSitsInTheGapAtRestAndSpansBothMetersWhenHeld)
{
    PaletteGuard guard;
    const auto black = juce::Colour (0xff000000);
    const auto red = juce::Colour (0xffff0000);
    Palette::backgroundColour = black;
    Palette::accentColour = red;

    MacroMeterWidget widget ("Headroom", -0.5f);
    widget.setSize (100, 240);
    widget.slider.setValue (-18.0);

    // The thumb's top edge is at the slider's position for the value.
    const auto top = (int) widget.slider.getPositionOfValue (-18.0);
    // +4 picks a row inside the thumb, below its top edge, in the widget's coordinates.
    const auto middle = widget.slider.getY() + top + 4;

    Backdrop host (widget, black);
    const auto rest = host.snapshot();
    EXPECT_TRUE (coloursNear (rest.getPixelAt (50, middle), red)) << "in the gap";
    // A tolerance of 40 here: the pixel may not even be roughly red.
    EXPECT_FALSE (coloursNear (rest.getPixelAt (20, middle), red, 40)) << "not over the left meter";
    EXPECT_TRUE (coloursNear (rest.getPixelAt (50, middle + 10), black)) << "no track under the thumb";

    // Held, on grey so that the shadow shows.
    const auto grey = juce::Colour (0xff808080);
    // drawThumb is called directly with the held flag set, on a 100-wide image like the widget.
    const auto held = paintToImage (100, 240, grey, [top] (juce::Graphics& g) {
        SliderDbScaleLookAndFeel::drawThumb (g, 100, (float) top, true);
    });
    // The shadow shades the thumb too, so its red is only nearly pure.
    const auto reddish = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 40 && c.getBlue() < 40; };
    EXPECT_TRUE (reddish (held.getPixelAt (20, top + 3))) << "over the left meter";
    EXPECT_TRUE (reddish (held.getPixelAt (80, top + 3))) << "over the right meter";
    EXPECT_FALSE (reddish (held.getPixelAt (20, top + 12))) << "not below the thumb";
    EXPECT_LT (held.getPixelAt (50, top + 12).getBrightness(), grey.getBrightness() - 0.2f) << "a shadow below the thumb";
    EXPECT_TRUE (coloursNear (held.getPixelAt (50, top + 40), grey)) << "the shadow's reach";
}

TEST (MacroMeterWidget, OpaqueWidgetAndMetersCoverTheirBoundsInEveryPalette)
{
    // A meter that claims to be opaque but leaves a pixel unpainted would show
    // stale screen contents there; the widget's every part is checked through it.
    PaletteGuard guard;
    MacroMeterWidget widget ("Headroom", -0.5f);
    widget.setSize (100, 240);
    widget.setVisible (true);

    for (auto* meter : { &widget.leftMeter, &widget.rightMeter })
    {
        // Each of these must also paint every pixel it covers, which uncoveredPixels checks below.
        EXPECT_TRUE (meter->isOpaque());
        EXPECT_TRUE (meter->mainMeter.isOpaque());
        EXPECT_TRUE (meter->instantMeter.isOpaque());
        EXPECT_TRUE (meter->textMeter.isOpaque());
        meter->pushValue (-3.0f); // an accent part above the threshold and a peak line
    }

    EXPECT_TRUE (widget.isOpaque());
    widget.slider.setValue (-12.0);

    // Every palette from 0 to 4, each at scale 1 and 2.
    for (int palette = 0; palette < 5; ++palette)
    {
        SCOPED_TRACE ("palette " + juce::String (palette));
        Palette::setPalette (palette);

        for (auto scale : { 1.0f, 2.0f })
            EXPECT_EQ (uncoveredPixels (widget, scale), 0) << "at " << scale << "x";
    }
}
