/*
 * Paints IconButton and ToggleControl onto a black Backdrop and reads two pixels: one in the
 * middle of the icon and one inside the button's disc but clear of the icon. The rows compare
 * these pixels against colours built by layering translucent colours over the black, within the
 * tolerance of coloursNear. The tests cover appearance by state, hover versus rest, the stroke
 * width, an outline with no icon, indicator mode, the order in which toggle listeners are told,
 * and ToggleControl's defaults and menu button. Listener and click checks pump the message loop
 * before they read the results.
 */
#include "editor/EmbeddedResources.h"
#include "editor/controls/IconButton.h"
#include "editor/controls/ToggleControl.h"
#include "../EditorTestSupport.h"
#include "support/MessageLoop.h"

using namespace editor_testing;

namespace
{
    const auto black = juce::Colour (0xff000000);
    // The colour a button uses for its icon when none is given, and what every row expects at
    // rest.
    const auto grey = juce::Colour (IconButton::defaultIconColour);

    // A 10 x 10 square drawn at half its fitted size: it covers (10, 10)-(30, 30)
    // of a 40 x 40 button, leaving a ring of the pressed disc free around it.
    IconShape squareIcon()
    {
        juce::Path p;
        p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
        return IconShape (p);
    }

    const juce::Point<int> iconCentre { 20, 20 };
    // Ten pixels left of the icon square, which spans 10-30, but still inside the 40 x 40 disc.
    const juce::Point<int> discOnly { 5, 20 };

    struct Pixels
    {
        juce::Colour icon, disc;
    };

    // The state is set once the button has its parent, which resets it.
    Pixels paintAndSample (IconButton& button, juce::Button::ButtonState state = juce::Button::buttonNormal)
    {
        // Sampling at scale 4 maps a point p to p * 4 + 1. For example (20, 20) becomes (81, 81),
        // one pixel inside its 4 x 4 block rather than on the block's edge.
        constexpr float scale = 4.0f;
        Backdrop host (button, black);
        button.setState (state);
        const auto image = host.snapshot (scale);
        const auto at = [&] (juce::Point<int> p) { return image.getPixelAt ((int) ((float) p.x * scale) + 1, (int) ((float) p.y * scale) + 1); };
        return { at (iconCentre), at (discOnly) };
    }
} // namespace

TEST (IconButton, AppearanceByState)
{
    const auto red = juce::Colour (0xffff0000);
    const auto blue = juce::Colour (0xff0000ff);

    struct Row
    {
        const char* name;
        // The parent is passed as well so that one row can disable the parent instead of the
        // button.
        std::function<void (IconButton&, juce::Component& parent)> setUp;
        juce::Colour icon, disc;
    };

    // The expected colours carry the rule. Pressing adds a disc of the icon colour darkened by 0.2
    // at alpha 0x40. Disabling halves the icon's alpha unless the on-colour is showing. The
    // on-background colour replaces black only when showToggleState is set. The highlight is white
    // at alpha 0x26 over the disc.
    const Row rows[] = {
        { "rest", [] (IconButton&, juce::Component&) {}, grey, black },
        { "pressed: darkened translucent disc", [] (IconButton& b, juce::Component&) { b.setState (juce::Button::buttonDown); },
          grey, over (black, grey.darker (0.2f).withAlpha ((juce::uint8) 0x40)) },
        { "disabled: half-alpha icon", [] (IconButton& b, juce::Component&) { b.setEnabled (false); },
          over (black, grey.withAlpha ((juce::uint8) 0x80)), black },
        { "inside a disabled parent", [] (IconButton&, juce::Component& parent) { parent.setEnabled (false); },
          over (black, grey.withAlpha ((juce::uint8) 0x80)), black },
        { "on, shown: on-colour and on-background", [&] (IconButton& b, juce::Component&) {
              // Without this flag the toggle state leaves the look unchanged, as the "on but not
              // shown" row expects.
              b.showToggleState = true;
              b.setOnColour (red);
              b.onBackgroundColour = blue;
              b.setToggleState (true, juce::dontSendNotification);
          },
          red, blue },
        { "on, translucent on-background: the disc is filled twice", [&] (IconButton& b, juce::Component&) {
              b.showToggleState = true;
              b.setOnColour (red);
              b.onBackgroundColour = blue.withAlpha ((juce::uint8) 0x80);
              b.setToggleState (true, juce::dontSendNotification);
          },
          red, over (over (black, blue.withAlpha ((juce::uint8) 0x80)), blue.withAlpha ((juce::uint8) 0x80)) },
        { "on but not shown", [&] (IconButton& b, juce::Component&) {
              b.setOnColour (red);
              b.onBackgroundColour = blue;
              b.setToggleState (true, juce::dontSendNotification);
          },
          grey, black },
        { "disabled and on: on-colour undimmed", [&] (IconButton& b, juce::Component&) {
              b.showToggleState = true;
              b.setOnColour (red);
              b.setToggleState (true, juce::dontSendNotification);
              b.setEnabled (false);
          },
          red, black },
        { "highlight while off", [] (IconButton& b, juce::Component&) { b.showHighlight = true; },
          grey, over (black, juce::Colours::white.withAlpha ((juce::uint8) 0x26)) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::Component parent;
        parent.setSize (40, 40);
        IconButton button (squareIcon(), 0.5f);
        button.setSize (40, 40);
        parent.addAndMakeVisible (button);
        // setUp runs once the button is already in its parent. This is the same order
        // paintAndSample keeps, because adding the button to a parent resets its state.
        row.setUp (button, parent);

        Backdrop host (parent, black);
        // Unscaled, so the sample points are read directly as button coordinates.
        const auto image = host.snapshot();
        EXPECT_TRUE (coloursNear (image.getPixelAt (iconCentre.x, iconCentre.y), row.icon)) << "icon";
        EXPECT_TRUE (coloursNear (image.getPixelAt (discOnly.x, discOnly.y), row.disc)) << "around the icon";
    }
}

TEST (IconButton, HoverLooksExactlyLikeRest)
{
    IconButton button (squareIcon(), 0.5f);
    button.setSize (40, 40);
    // Highlight and outline are switched on so that hover has every optional layer it could
    // change.
    button.showHighlight = true;
    button.drawOutline = true;
    button.outlineColour = juce::Colours::white;

    Backdrop host (button, black);
    const auto rest = host.snapshot();
    button.setState (juce::Button::buttonOver);
    const auto hover = host.snapshot();

    // All 1600 pixels are compared. ASSERT_EQ stops at the first difference instead of reporting
    // each one.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (rest.getPixelAt (x, y), hover.getPixelAt (x, y)) << x << ", " << y;
}

TEST (IconButton, StrokeWidthDefaultsTo1Point5)
{
    // A horizontal line across a 40 x 40 view box that matches the button, so
    // the icon transform is the identity and the width can be read off a column.
    juce::Path line;
    line.startNewSubPath (0.0f, 20.0f);
    line.lineTo (40.0f, 20.0f);

    // Pairs of (thickness given, width expected). Zero and negative thicknesses fall back to 1.5,
    // while 1 and 3 are kept.
    const std::pair<float, float> rows[] = { { 0.0f, 1.5f }, { -2.0f, 1.5f }, { 1.0f, 1.0f }, { 3.0f, 3.0f } };

    for (const auto& [thickness, width] : rows)
    {
        SCOPED_TRACE (thickness);
        IconButton button (IconShape (line, IconShape::stroke, thickness, { 0.0f, 0.0f, 40.0f, 40.0f }),
                           1.0f, juce::Colours::white);
        button.setSize (40, 40);

        constexpr float scale = 4.0f;
        Backdrop host (button, black);
        const auto image = host.snapshot (scale);

        float coverage = 0.0f;

        // Column 80 is x = 20 at scale 4. The line is white on black, so each pixel's red is the
        // fraction of it that the line covers.
        for (int y = 0; y < image.getHeight(); ++y)
            coverage += image.getPixelAt (80, y).getFloatRed();

        // Summed coverage divided by the scale gives the width in button pixels. For example, a
        // 1.5 px line fills 6 rows at scale 4, and 6 / 4 = 1.5.
        EXPECT_NEAR (coverage / scale, width, 0.1f);
    }
}

TEST (IconButton, EmptyIconStillDrawsTheOutline)
{
    IconButton button (IconShape(), 1.0f, juce::Colours::white);
    button.setSize (40, 40);
    button.drawOutline = true;
    button.outlineColour = juce::Colour (0xffff0000);

    constexpr float scale = 4.0f;
    Backdrop host (button, black);
    const auto image = host.snapshot (scale);

    // Pixel (2, 80) is x = 0.5, y = 20 in button pixels, on the left edge of the outline.
    EXPECT_TRUE (coloursNear (image.getPixelAt (2, 80), button.outlineColour)) << "outline, 2 px over the ellipse's edge";
    EXPECT_TRUE (coloursNear (image.getPixelAt (80, 80), black)) << "no icon";
    // (20, 80) is x = 5, inside the disc, which stays black because an empty icon gets no fill.
    EXPECT_TRUE (coloursNear (image.getPixelAt (20, 80), black)) << "no background fill";
}

TEST (IconButton, IndicatorModeMarksDownAndOnInsteadOfTheDisc)
{
    // A translucent icon colour shows the half-alpha mark under the full one.
    const auto translucentGrey = grey.withAlpha ((juce::uint8) 0x80);

    struct Row
    {
        bool down, on;
        juce::Colour iconColour, centre;
    };

    // The rows give the expected centre colour. Down alone shows the icon colour at half alpha. On
    // shows it at full alpha, down or not. With a translucent icon colour, down and on both show,
    // layered.
    const Row rows[] = {
        { false, false, grey, black },
        { true, false, grey, over (black, grey.withAlpha ((juce::uint8) 0x80)) },
        { false, true, grey, grey },
        { true, true, grey, grey },
        { false, true, translucentGrey, over (black, translucentGrey) },
        { true, true, translucentGrey, over (over (black, translucentGrey), translucentGrey) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.down ? "down" : "up") + (row.on ? ", on" : ", off") + ", icon " + describe (row.iconColour));
        // The icon is empty, so any colour at the centre can come only from the indicator mark.
        IconButton button (IconShape(), 1.0f, row.iconColour);
        button.setSize (40, 40);
        button.indicatorMode = true;
        button.onBackgroundColour = juce::Colours::white;
        button.setToggleState (row.on, juce::dontSendNotification);

        const auto pixels = paintAndSample (button, row.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        EXPECT_TRUE (coloursNear (pixels.icon, row.centre)) << "mark";
        // In indicator mode the pressed disc is replaced by the mark, so the disc area stays black
        // even when down.
        EXPECT_TRUE (coloursNear (pixels.disc, black)) << "no pressed disc";
    }
}

TEST (IconButton, ToggleListenersAreToldLastRegisteredFirst)
{
    struct Recorder : IconButton::Listener
    {
        Recorder (std::vector<int>& log, int idToUse) : calls (log), id (idToUse) {}
        void iconButtonToggled (IconButton&) override { calls.push_back (id); }
        std::vector<int>& calls;
        int id;
    };

    std::vector<int> calls;
    Recorder first (calls, 1), second (calls, 2);
    IconButton button (squareIcon(), 1.0f);
    button.addToggleListener (&first);
    button.addToggleListener (&second);

    // Results are read only after the message loop is pumped, so a notification delivered
    // asynchronously has arrived.
    button.setToggleState (true, juce::sendNotification);
    testing_support::pumpMessages();
    // first was added before second, yet second is told first.
    EXPECT_EQ (calls, (std::vector<int> { 2, 1 }));

    button.removeToggleListener (&second);
    button.setToggleState (false, juce::sendNotification);
    testing_support::pumpMessages();
    // Only first is told once second is removed.
    EXPECT_EQ (calls, (std::vector<int> { 2, 1, 1 }));
}

TEST (ToggleControl, TogglesAndShowsTheOnColour)
{
    const auto accent = juce::Colour (0xfffc373f);
    ToggleControl control (squareIcon(), 0.5f, accent);
    control.setSize (40, 40);

    // These checks fix ToggleControl's defaults: clicking toggles it, there is no highlight, the
    // icon is in the default grey, and the given accent is the on-colour.
    EXPECT_TRUE (control.getClickingTogglesState());
    EXPECT_FALSE (control.showHighlight);
    EXPECT_EQ (control.iconColour, grey);
    EXPECT_EQ (control.iconOnColour, accent);

    control.triggerClick();
    testing_support::pumpMessages();
    ASSERT_TRUE (control.getToggleState());
    // After one click the button is on and paints its icon in the accent, with no showToggleState
    // set here.
    EXPECT_TRUE (coloursNear (paintAndSample (control).icon, accent));
}

// The main window's menu button: the embedded menu icon at half size, never toggling.
TEST (ToggleControl, MenuButtonNeverStaysOn)
{
    const auto accent = juce::Colour (0xfffc373f);
    auto menuButton = ToggleControl::createMenuButton (accent);
    ASSERT_NE (menuButton, nullptr);
    menuButton->setSize (40, 40);
    EXPECT_FALSE (menuButton->showHighlight);
    EXPECT_EQ (menuButton->iconOnColour, accent);

    int clicks = 0;
    menuButton->onClick = [&] { ++clicks; };

    // Three clicks in a row; each must leave the toggle state off while onClick still runs every
    // time.
    for (int i = 0; i < 3; ++i)
    {
        menuButton->triggerClick();
        testing_support::pumpMessages();
        EXPECT_FALSE (menuButton->getToggleState()) << "after click " << i + 1;
    }

    EXPECT_EQ (clicks, 3);

    // The middle bar runs through the centre in grey, never in the on-colour;
    // the fitted icon is 20 px wide, so the disc area stays clear.
    const auto pixels = paintAndSample (*menuButton);
    EXPECT_TRUE (coloursNear (pixels.icon, grey));
    EXPECT_TRUE (coloursNear (pixels.disc, black));
}
