/*
 * Tests the about box: how it formats its build date and version line, how it shows over a window
 * and hides again, how it paints, and how its logo button is drawn. Each test builds its
 * components on the stack. Tests that switch palettes hold a PaletteGuard so later tests see the
 * colours they started with. Painted results are checked by sampling pixels and comparing colours
 * within a tolerance, away from glyph shapes. LinkRecorder collects the addresses that the link
 * button opens, so the test can read them back.
 */
#include "EditorTestSupport.h"
#include "LinkRecorder.h"

#include "editor/AboutComponent.h"
#include "editor/ColourPalette.h"
#include "editor/LookAndFeelCustom.h"

#include "support/MessageLoop.h"

#include <BinaryData.h>

#include <regex>

using namespace editor_testing;

namespace
{
    // Opaque backdrop colours for painting checks.
    const auto black = juce::Colour (0xff000000);
    const auto grey = juce::Colour (0xff808080);

    // Builds a left-button event at position, aimed at and sent from component, with one click and
    // the current time as both the event time and the press time.
    juce::MouseEvent clickAt (juce::Component& component, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false };
    }

    // A stand-in for the main window: 820 x 512 with a few children of its own.
    struct WindowStandIn : juce::Component
    {
        // Children of its own let the checks confirm that the about box ends up above them.
        WindowStandIn()
        {
            setSize (820, 512);
            panel.setBounds (0, 60, 820, 452);
            menuButton.setBounds (10, 13, 40, 40);
            addAndMakeVisible (panel);
            addAndMakeVisible (menuButton);
        }

        juce::Component panel, menuButton;
    };
} // namespace

TEST (AboutComponent, BuildDateIsMonthDayYearWithoutLeadingZeros)
{
    struct Row
    {
        int year, month, day; // month counted from 0, as juce::Time does
        const char* expected;
    };

    const Row rows[] = {
        { 2024, 2, 5, "Mar 5 2024" },
        { 2024, 0, 19, "Jan 19 2024" },
        { 2025, 9, 1, "Oct 1 2025" },
        { 1999, 11, 31, "Dec 31 1999" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.expected);
        // Noon local time: the day cannot shift whatever the time zone.
        const juce::Time time (row.year, row.month, row.day, 12, 0);
        // Short month name, day without a leading zero, then the year.
        EXPECT_EQ (AboutComponent::formatBuildDate (time), row.expected);
    }

    // The version line puts the formatted date after the version, with a trailing space.
    EXPECT_EQ (AboutComponent::makeVersionLine (juce::Time (2024, 2, 5, 12, 0)), "v. 1.1 Build date: Mar 5 2024 ");

    // The box itself uses the compilation date.
    AboutComponent about;
    // Accepts any day from 1 to 99 without a leading zero and any four-digit year, because the
    // date is taken at compile time.
    const std::regex versionLine ("v\\. 1\\.1 Build date: (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [0-9]{4} ");
    EXPECT_TRUE (std::regex_match (about.getVersionLine().toStdString(), versionLine)) << about.getVersionLine();
}

TEST (AboutComponent, ShowsOverTheWholeWindowOnTopAndHidesOnAClick)
{
    LinkRecorder links;
    WindowStandIn window;
    AboutComponent about;

    // Shown means: a child of the window, visible, filling the window's bounds, and last in child
    // order, which puts it on top.
    const auto expectShownOnTop = [&] {
        EXPECT_EQ (about.getParentComponent(), &window);
        EXPECT_TRUE (about.isVisible());
        EXPECT_EQ (about.getBounds(), window.getLocalBounds());
        EXPECT_EQ (window.getIndexOfChildComponent (&about), window.getNumChildComponents() - 1) << "topmost";
    };

    {
        SCOPED_TRACE ("first show");
        about.showOver (window);
        expectShownOnTop();
    }

    {
        SCOPED_TRACE ("the link button opens the home page and leaves the box open");
        about.getLinkButton().triggerClick();
        // A button's triggerClick is delivered asynchronously, so the message loop must run before
        // the recorder can see anything.
        testing_support::pumpMessages();
        ASSERT_EQ (links.urls.size(), 1u);
        EXPECT_EQ (links.urls[0].toString (true), AboutComponent::homePageAddress);
        EXPECT_TRUE (about.isVisible());
        // With a width of 820, 200 + 420 + 200 centres the button, and its bottom edge sits at
        // 492, 20 px above the window's bottom.
        EXPECT_EQ (about.getLinkButton().getBounds(), juce::Rectangle<int> (200, 452, 420, 40));
    }

    {
        SCOPED_TRACE ("a click anywhere else hides it, the cross included");
        // (780, 30) is the centre of the cross, which shows that the cross has no separate
        // handling.
        about.mouseDown (clickAt (about, { 780.0f, 30.0f }));
        EXPECT_FALSE (about.isVisible());
        EXPECT_EQ (about.getParentComponent(), &window) << "stays the window's child";
    }

    {
        SCOPED_TRACE ("shown again above a child added meanwhile");
        juce::Component addedLater;
        window.addAndMakeVisible (addedLater);
        // showOver must raise the box again above a child added after the first show.
        about.showOver (window);
        expectShownOnTop();
        window.removeChildComponent (&addedLater);
    }

    window.removeChildComponent (&about);
}

TEST (AboutComponent, PaintsOverTheWindowInThePaletteBackgroundWithWhiteText)
{
    PaletteGuard guard;
    LookAndFeelCustom lf;

    // -1 keeps the start values and 4 applies a palette, so the painting is checked against two
    // different backgrounds.
    for (const auto palette : { -1, 4 })
    {
        SCOPED_TRACE ("palette " + std::to_string (palette));
        Palette::setPalette (palette);

        AboutComponent about;
        about.setLookAndFeel (&lf);
        about.setSize (820, 512);
        // The grey backdrop gives the box's translucent fill a known colour underneath.
        Backdrop host (about, grey);
        const auto image = host.snapshot();

        // 95 % of the palette background over the window.
        EXPECT_TRUE (coloursNear (image.getPixelAt (10, 500), over (grey, Palette::backgroundColour.withAlpha ((juce::uint8) 0xf2))));
        EXPECT_TRUE (coloursNear (image.getPixelAt (780, 30), juce::Colours::white)) << "the cross's centre";
        EXPECT_TRUE (coloursNear (image.getPixelAt (780, 22), over (grey, Palette::backgroundColour.withAlpha ((juce::uint8) 0xf2))))
            << "between the cross's arms";

        // The credits get a row of their own, tall enough to read, between the
        // description and the rights notice: text at least 10 px high in it, and
        // nothing spilling into the gap under the description.
        const auto inkIn = [&] (int top, int bottom) {
            juce::Rectangle<int> ink;

            for (int y = top; y < bottom; ++y)
                for (int x = 30; x < 790; ++x)
                    if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                        ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

            return ink;
        };

        // Each band is 25 px high, and the three bands are stacked from y = 250.
        EXPECT_TRUE (inkIn (250, 274).isEmpty()) << "below the description";
        EXPECT_GE (inkIn (274, 299).getHeight(), 10) << "credits";
        EXPECT_GE (inkIn (299, 324).getHeight(), 10) << "rights notice";

        about.setLookAndFeel (nullptr);
    }
}

TEST (AboutComponent, LogoButtonIsARoundedBoxThatLightensUnderTheMouse)
{
    PaletteGuard guard;
    const auto panel = Palette::panelColour;
    float hue, saturation, lightness;
    panel.getHSL (hue, saturation, lightness);
    // The hover colour is the panel colour's hue and saturation at a lightness of 0.5.
    const auto lightened = juce::Colour::fromHSL (hue, saturation, 0.5f, 1.0f);

    const char garbage[] = "not an image at all";
    const auto undecodable = AboutComponent::createLogo (garbage, sizeof (garbage));
    // Bytes that do not decode as an image give no logo.
    EXPECT_EQ (undecodable, nullptr);

    const auto logo = AboutComponent::createLogo();
    ASSERT_NE (logo, nullptr);

    struct Row
    {
        const char* name;
        const juce::Drawable* logo;
        bool hovered;
        juce::Colour box;
    };

    const Row rows[] = {
        { "no logo", nullptr, false, panel },
        { "no logo, hovered", nullptr, true, lightened },
        { "logo", logo.get(), false, panel },
        { "logo, hovered", logo.get(), true, lightened },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto image = paintToImage (150, 48, black, [&] (juce::Graphics& g) {
            AboutComponent::paintLogoButton (g, 150, 48, row.logo, row.hovered);
        });

        // The backdrop is black, so seeing the palette background in the corner means the button
        // paints that background outside its rounded box.
        EXPECT_TRUE (coloursNear (image.getPixelAt (0, 0), Palette::backgroundColour)) << "rounded corner";
        EXPECT_TRUE (coloursNear (image.getPixelAt (3, 24), row.box)) << "box, left of the logo's area";

        int logoPixels = 0;

        // Counts the pixels in the 134 x 32 inner area that differ from the box colour by more
        // than 8 per channel. A logo must cover more than a tenth of that area, 428 pixels, and a
        // missing logo must cover none.
        for (int y = 8; y < 40; ++y)
            for (int x = 8; x < 142; ++x)
                logoPixels += coloursNear (image.getPixelAt (x, y), row.box, 8) ? 0 : 1;

        if (row.logo == nullptr)
            EXPECT_EQ (logoPixels, 0);
        else
            EXPECT_GT (logoPixels, 134 * 32 / 10);
    }
}
