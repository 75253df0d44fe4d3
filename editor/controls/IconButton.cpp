/*
 * Draws a button from an IconShape in layers: the pressed fill and background, then the icon or
 * its on-state variant, then an optional indicator box and outline. The toggle state's Value is
 * observed so that toggle listeners hear of changes. Every drawing helper measures from the same
 * inset area, so insets move the background, icon and indicator together.
 */
#include "IconButton.h"

IconButton::IconButton (IconShape iconShape, float scaleX, float scaleY, juce::Colour colour)
    : juce::Button ({})
    , iconScaleX (scaleX)
    , iconScaleY (scaleY)
    , iconScaleOnX (scaleX)
    , iconScaleOnY (scaleY)
    , iconColour (colour)
    , icon (std::move (iconShape))
{
    // Value listeners are called asynchronously, so iconButtonToggled arrives after the toggle
    // state has changed, not inside setToggleState.
    getToggleStateValue().addListener (this);
}

IconButton::IconButton (IconShape iconShape, float iconScale, juce::Colour colour)
    : IconButton (std::move (iconShape), iconScale, iconScale, colour)
{
}

IconButton::~IconButton()
{
    getToggleStateValue().removeListener (this);
}

void IconButton::setOnColour (juce::Colour colour)
{
    iconOnColour = colour;
    repaint();
}

void IconButton::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (getToggleStateValue()))
        listeners.call ([this] (Listener& l) { l.iconButtonToggled (*this); });
}

//==============================================================================
juce::Rectangle<float> IconButton::getInsetArea() const
{
    // The component bounds minus the insets: a 40x30 button with 2-pixel insets gives {2, 2, 36,
    // 26}.
    return { insets.getLeft(), insets.getTop(),
             (float) getWidth() - insets.getLeftAndRight(),
             (float) getHeight() - insets.getTopAndBottom() };
}

juce::Path IconButton::makeRoundedBackground (juce::Rectangle<float> area) const
{
    // Corners on an edge that joins a neighbouring button stay square.
    const auto left = isConnectedOnLeft();
    const auto right = isConnectedOnRight();
    const auto top = isConnectedOnTop();
    const auto bottom = isConnectedOnBottom();

    juce::Path p;
    // A corner is rounded only when neither of its two edges is connected: a button connected on
    // the left keeps its top-left and bottom-left corners square.
    p.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize, cornerSize,
                           ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    return p;
}

void IconButton::paintButton (juce::Graphics& g, bool, bool down)
{
    // With an outline, the shape is pulled in half a pixel, so less of the 2-pixel stroke centred
    // on it is clipped.
    const auto edge = drawOutline ? 0.5f : 0.0f;
    const juce::Rectangle<float> shapeArea (edge, edge,
                                            juce::jmax ((float) getWidth() - 2.0f * edge, 0.0f),
                                            juce::jmax ((float) getHeight() - 2.0f * edge, 0.0f));
    juce::Path shape;

    if (roundBackground)
        shape.addEllipse (shapeArea);
    else
        shape = makeRoundedBackground (shapeArea);

    // Indicator mode draws neither the pressed fill nor the background, so a press shows only in
    // the indicator's mark; the highlighted flag is never used.
    if (! indicatorMode)
    {
        if (down)
        {
            g.setColour (iconColour.darker (0.2f).withAlpha ((juce::uint8) 0x40));

            if (roundBackground)
            {
                // The round pressed disc follows the inset area, while a square background fills
                // the outline shape, which ignores the insets.
                const auto inset = getInsetArea();
                g.fillEllipse (inset.getX() + 0.5f, inset.getY() + 0.5f,
                               juce::jmax (inset.getWidth() - 1.0f, 0.0f), juce::jmax (inset.getHeight() - 1.0f, 0.0f));
            }
            else
            {
                g.fillPath (shape);
            }
        }

        drawBackground (g, edge);
    }

    // An empty iconOn falls back to icon, which drawIcon still draws with the on scale and colour.
    const auto useOnIcon = showsOnState() && ! iconOn.isEmpty();
    drawIcon (g, useOnIcon ? iconOn : icon);

    if (indicatorMode)
        drawIndicator (g, down);

    if (drawOutline)
    {
        g.setColour (outlineColour);
        g.strokePath (shape, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void IconButton::drawBackground (juce::Graphics& g, float edge)
{
    const auto inset = getInsetArea();
    const auto rounded = makeRoundedBackground (inset.reduced (edge));

    // The highlight is skipped whenever the toggle state is on, even when that state is not shown.
    if (showHighlight && ! getToggleState())
    {
        g.setColour (highlightColour);

        if (roundBackground)
            g.fillEllipse (inset.getX() + 0.5f, inset.getY() + 0.5f,
                           juce::jmax (inset.getWidth() - 1.0f, 0.0f), juce::jmax (inset.getHeight() - 1.0f, 0.0f));
        else
            g.fillPath (rounded);
    }

    if (showsOnState())
    {
        const juce::Rectangle<float> disc (inset.getX() + 0.75f, inset.getY() + 0.75f,
                                           juce::jmax (inset.getWidth() - 1.5f, 0.0f),
                                           juce::jmax (inset.getHeight() - 1.5f, 0.0f));
        g.setColour (onBackgroundColour);
        g.fillEllipse (disc);

        if (roundBackground)
            g.fillEllipse (disc);
        else
            g.fillPath (rounded);
    }
}

void IconButton::drawIcon (juce::Graphics& g, const IconShape& shape)
{
    const auto destination = getInsetArea();
    const auto onState = showsOnState();
    const auto sx = onState ? iconScaleOnX : iconScaleX;
    const auto sy = onState ? iconScaleOnY : iconScaleY;

    // Fits the source area centred without distortion, then scales about the destination centre: a
    // 24x24 source in a 30-pixel-high area becomes 30x30, and a scale of 0.8 takes it to 24x24.
    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                               .getTransformToFit (shape.getSourceArea(), destination)
                               .followedBy (juce::AffineTransform::scale (sx, sy, destination.getCentreX(), destination.getCentreY()));

    if (shape.drawable != nullptr)
        shape.drawable->drawWithin (g, destination.transformedBy (transform), juce::RectanglePlacement::fillDestination, 1.0f);

    if (shape.path.isEmpty())
        return;

    // A disabled icon is drawn at half alpha, but iconOnColour replaces that whenever the on state
    // shows.
    auto colour = isEnabled() ? iconColour : iconColour.withAlpha ((juce::uint8) 0x80);

    if (onState)
        colour = iconOnColour;

    g.setColour (colour);

    if (shape.drawMode == IconShape::fill)
        g.fillPath (shape.path, transform);
    else if (shape.drawMode == IconShape::stroke)
        g.strokePath (shape.path,
                      juce::PathStrokeType (shape.getEffectiveStrokeThickness(), juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      transform);
}

void IconButton::drawIndicator (juce::Graphics& g, bool down)
{
    const auto inset = getInsetArea();
    // A fixed 20-pixel box centred in the inset area: in a 40x30 inset at the origin it sits at
    // (10, 5), with a 16x16 mark inside.
    const juce::Rectangle<float> box (inset.getX() + (inset.getWidth() - 20.0f) / 2.0f,
                                      inset.getY() + (inset.getHeight() - 20.0f) / 2.0f, 20.0f, 20.0f);
    const auto mark = box.reduced (2.0f);

    g.setColour (onBackgroundColour);

    if (roundIndicator)
        g.drawEllipse (box, 2.0f);
    else
        g.drawRoundedRectangle (box, 3.0f, 2.0f);

    const auto fillMark = [&] (juce::Colour colour) {
        g.setColour (colour);

        if (roundIndicator)
            g.fillEllipse (mark);
        else
            g.fillRoundedRectangle (mark, 2.0f);
    };

    // The pressed mark is the icon colour at half alpha; a toggled mark in full colour is painted
    // over it.
    if (down)
        fillMark (iconColour.withAlpha ((juce::uint8) 0x80));

    if (getToggleState())
        fillMark (iconColour);
}
