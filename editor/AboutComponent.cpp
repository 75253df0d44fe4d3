/*
 * Builds an overlay that covers a given window with the product title, a version line made from
 * the compile date, a description, credits, a rights notice, a close cross and a link button to
 * the home page. showOver makes it a child of the window, sizes it to the window and raises it,
 * and any mouse press on it hides it again. paint stacks the text rows from the top, each a fixed
 * fraction of the height, while resized places only the link button. The static helpers format the
 * build date, decode the logo and draw the main window's logo button.
 */
#include "AboutComponent.h"

#include "ColourPalette.h"
#include "EmbeddedResources.h"
#include "LinkLauncher.h"

#include <BinaryData.h>

const juce::String AboutComponent::productDescription {
    "Tolvane - Brenmoor Limiter and Maximizer\n"
    "Tolvane is a powerful peak-limiting plugin for total audio volume control. It offers a wide range of dynamic "
    "processing, from gentle attenuation to heavy distortion. It features four limiting algorithms that allow for "
    "transparent and detailed dynamics shaping. Its \"analog-style\" saturator adds warmth and depth to the sound "
    "and adds the slight distortion typical of hardware limiters."
};

AboutComponent::AboutComponent()
    : versionLine (makeVersionLine (juce::Time::getCompilationDate()))
    , credits ("Designed and built by Brenmoor Audio")
    , rightsNotice ("Copyright Brenmoor Audio. All rights reserved.")
    , linkButton ("www.example.com/tolvane", "www.example.com/tolvane")
{
    addAndMakeVisible (linkButton);
    // The lambda captures nothing and reads only the class constant.
    linkButton.onClick = [] { LinkLauncher::open (juce::URL (homePageAddress)); };
}

AboutComponent::~AboutComponent() = default;

void AboutComponent::setDescription (const juce::String& text)
{
    description = text;
    repaint();
}

void AboutComponent::showOver (juce::Component& window)
{
    setBounds (window.getLocalBounds());

    // Attaches only on the first call, so repeated calls keep a single child.
    if (getParentComponent() != &window)
        window.addChildComponent (this);

    // Children added after the first show (or brought forward since) would
    // otherwise cover the box.
    toFront (false);
    setVisible (true);
}

//==============================================================================
juce::String AboutComponent::formatBuildDate (juce::Time buildTime)
{
    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

    // getMonth is zero-based, so it indexes the table directly; jlimit keeps the index inside the
    // twelve entries.
    return juce::translate (months[juce::jlimit (0, 11, buildTime.getMonth())]) + " "
         + juce::String (buildTime.getDayOfMonth()) + " " + juce::String (buildTime.getYear());
}

juce::String AboutComponent::makeVersionLine (juce::Time buildTime)
{
    return "v. 1.1 Build date: " + formatBuildDate (buildTime) + " ";
}

//==============================================================================
std::unique_ptr<juce::Drawable> AboutComponent::createLogo (const void* imageData, size_t size)
{
    return juce::Drawable::createFromImageData (imageData, size);
}

std::unique_ptr<juce::Drawable> AboutComponent::createLogo()
{
    return createLogo (BinaryData::logo_png, (size_t) BinaryData::logo_pngSize);
}

void AboutComponent::paintLogoButton (juce::Graphics& g, int width, int height, const juce::Drawable* logo, bool hovered)
{
    g.fillAll (Palette::backgroundColour);

    auto colour = Palette::panelColour;

    if (hovered)
    {
        float hue, saturation, lightness;
        colour.getHSL (hue, saturation, lightness);
        // Keeps hue and saturation but sets lightness to 0.5, so the hovered box is lighter only
        // while the panel colour is darker than that.
        colour = juce::Colour::fromHSL (hue, saturation, 0.5f, 1.0f);
    }

    g.setColour (colour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 10.0f);

    if (logo == nullptr)
        return;

    // Fills the area and overhangs it where the proportions differ.
    const juce::Rectangle<float> area (8.0f, 8.0f, (float) juce::jmax (0, width - 16), (float) juce::jmax (0, height - 16));
    logo->draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::fillDestination)
                             .getTransformToFit (logo->getDrawableBounds(), area));
}

//==============================================================================
void AboutComponent::mouseDown (const juce::MouseEvent&)
{
    // Hides the box but leaves it a child of the window, so the next showOver only has to raise
    // and show it.
    setVisible (false);
}

void AboutComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (Palette::backgroundColour.withMultipliedAlpha (0.95f));
    g.setColour (juce::Colours::white);

    // Rows come off the top of this area, 30 px in from each side; each takes its fraction of the
    // full height, capped at what is left. At h = 500 they are 40, 30, 200, 25 and 25 px, leaving
    // the lower 180 px for the link button.
    juce::Rectangle<int> area (30, 0, juce::jmax (0, w - 60), juce::jmax (0, h));
    const auto row = [&] (float fraction) {
        return area.removeFromTop (juce::jmin ((int) ((float) h * fraction), area.getHeight()));
    };

    g.setFont (40.0f);
    g.drawFittedText (title, row (0.08f), juce::Justification::centred, 50, 0.0f);
    g.setFont (20.0f);
    g.drawFittedText (versionLine, row (0.06f), juce::Justification::centred, 50, 0.0f);
    g.setFont (18.0f);
    g.drawFittedText (description, row (0.40f), juce::Justification::centred, 50, 0.0f);

    // The credits row is as tall as the rights row (25 px in the window), so
    // the line can be read.
    g.drawFittedText (credits, row (0.05f), juce::Justification::centredBottom, 50, 0.0f);
    g.drawFittedText (rightsNotice, row (0.05f), juce::Justification::centredTop, 50, 0.0f);

    const auto cross = EmbeddedResources::getCloseCrossPath();

    // The cross sits in a 20 px square 50 px in from the right edge; it has no handler of its own,
    // since mouseDown closes the box on any press.
    if (! cross.isEmpty())
        g.fillPath (cross, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                               .getTransformToFit (cross.getBounds(), { (float) w - 50.0f, 20.0f, 20.0f, 20.0f }));
}

void AboutComponent::resized()
{
    // 200 px insets on both sides, 40 px tall, ending 20 px above the bottom edge.
    linkButton.setBounds (200, getHeight() - 60, getWidth() - 400, 40);
}
