/*
 * Draws the editor's controls on top of JUCE's LookAndFeel_V4: each override paints one kind of
 * component from the size and state flags JUCE passes in, with the Palette colours read at that
 * moment. A text button is split across three calls: drawButtonBackground paints the pill and sets
 * its strength from the toggle, pressed and hover state, while drawButtonText takes its size from
 * getTextButtonFont and dims a disabled label. drawPopupMenuItem lays out a row by carving one
 * rectangle from the left (icon or tick) and from the right (sub-menu arrow, gap), then draws the
 * label and shortcut in what is left.
 */
#include "LookAndFeelCustom.h"

#include "ColourPalette.h"

// Every colour id that no override here sets comes from JUCE's dark scheme, such as the popup menu
// text colours read in drawPopupMenuItem.
LookAndFeelCustom::LookAndFeelCustom()
    : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getDarkColourScheme())
{
}

LookAndFeelCustom::~LookAndFeelCustom() = default;

//==============================================================================
void LookAndFeelCustom::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    // A button that is on stays in full accent under the mouse; a disabled one
    // is not dimmed here (its text is).
    auto colour = Palette::accentColour;

    // The alpha is cut only when the button is neither toggled on nor pressed: 0.6 under the
    // mouse, 0.25 otherwise.
    if (! (button.getToggleState() || down))
        colour = colour.withMultipliedAlpha (highlighted ? 0.6f : 0.25f);

    const auto w = button.getWidth();
    const auto h = button.getHeight();

    g.setColour (colour);
    // The pill is inset 3 px on every side, with a corner radius of half the button's height. jmax
    // keeps the size at zero instead of negative for buttons under 6 px.
    g.fillRoundedRectangle (3.0f, 3.0f, (float) juce::jmax (w - 6, 0), (float) juce::jmax (h - 6, 0), (float) (h / 2));
}

juce::Font LookAndFeelCustom::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 60 % of the button's height, capped at 18: a 20-px button gets 12, a 40-px one
    // gets 18 rather than 24.
    return juce::Font (juce::jmin (0.6f * (float) buttonHeight, 18.0f));
}

void LookAndFeelCustom::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The font comes through getTextButtonFont so that both size rules stay in one place.
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto w = button.getWidth();
    const auto h = button.getHeight();
    // The top and bottom inset is 30 % of the height, but never more than 4 px.
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (w, h) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // Example: a 100 x 30 button with an 18-px font gives fontHeight = round(10.8) = 11 and
    // cornerSize = 15, so leftIndent = min(11, 2 + 15/2) = 9, or 5 when connected on the left, and
    // textWidth = 100 - 9 - 9 = 82.
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = w - leftIndent - rightIndent;

    // When the indents use up the whole width, nothing is drawn. Otherwise the text may wrap to
    // two lines.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, h - yIndent * 2,
                          juce::Justification::centred, 2);
}

//==============================================================================
void LookAndFeelCustom::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colours::black);
    // The radius matches drawTextEditorOutline's 12, so the fill and the outline share one shape.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 12.0f);
}

void LookAndFeelCustom::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 12.0f);

    g.setColour (juce::Colours::black);
    g.strokePath (outline, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
void LookAndFeelCustom::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // The whole menu is filled with the panel colour, and each item draws over it.
    g.fillAll (Palette::panelColour);
}

void LookAndFeelCustom::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        // A dark line over a light one: an engraved groove.
        auto r = area.reduced (5, 0);
        // This leaves the two 1-px lines at the row's vertical middle.
        r.removeFromTop (r.getHeight() / 2 - 1);

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A colour from the caller wins over the menu's text colour id.
    const auto itemColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    // A highlighted row is filled with the secondary text colour, and everything after it is drawn
    // in the highlighted text colour.
    if (isHighlighted)
    {
        g.setColour (Palette::secondaryTextColour);
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (itemColour);
    }

    // Icon, tick, arrow and text of an inactive item fade together.
    const auto fadeInactive = ! isActive;

    // The layer is ended at the end of this method, so no code between here and there may return
    // early.
    if (fadeInactive)
        g.beginTransparencyLayer (0.3f);

    auto font = getPopupMenuFont();
    // The font is capped so that the text fits the row: a 40-px row allows 40 / 1.3 ≈ 30.8 px.
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // A 12-px inset leaves nothing of the strip at ordinary row heights (8 x 2 px
    // at 28 px), so ticks and the preset menu's icons would shrink to dots: the
    // area never gets smaller than a square of 60 % of the row, centred in the strip.
    const auto iconStrip = r.removeFromLeft ((r.getHeight() * 5) / 4).toFloat();
    // Example: getOptions asks for 40-px rows, so r is 38 high and the strip is 38 * 5 / 4 = 47
    // wide. Reduced by 12 it is 23 x 14, below the 24-px minimum, so the area becomes a 24 x 24
    // square at the strip's centre.
    auto iconArea = iconStrip.reduced (12.0f);
    const auto minIconSide = 0.6f * (float) area.getHeight();

    if (iconArea.getWidth() < minIconSide || iconArea.getHeight() < minIconSide)
        iconArea = juce::Rectangle<float> (juce::jmax (iconArea.getWidth(), minIconSide),
                                           juce::jmax (iconArea.getHeight(), minIconSide))
                       .withCentre (iconStrip.getCentre());

    if (icon != nullptr)
    {
        // onlyReduceInSize scales an icon down to fit but never up beyond its own size.
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // The true argument keeps the tick's proportions while it is fitted into iconArea.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // The arrow is 60 % of the font's ascent high. A strip three arrow-heights wide is taken
        // off the right, and the arrow points right from that strip's left edge.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight (3 * (int) arrowH).getX();
        const auto cy = (float) r.getCentreY();

        juce::Path arrow;
        arrow.addTriangle (x, cy - arrowH * 0.5f, x, cy + arrowH * 0.5f, x + 0.6f * arrowH, cy);
        g.fillPath (arrow);
    }

    // The 3-px gap keeps the label off the row's right edge, or off the arrow strip.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // The shortcut is drawn at 75 % height and 95 % width, right-aligned in the same rectangle
        // as the label, so a long label can run under it.
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }

    if (fadeInactive)
        g.endTransparencyLayer();
}

void LookAndFeelCustom::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont().boldened());
    g.setColour (Palette::textColour);
    // The header is inset 12 px on the left and 4 px on the right. Its text sits on the bottom of
    // the upper 80 % of the area, which leaves a gap below it.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

//==============================================================================
void LookAndFeelCustom::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font LookAndFeelCustom::getComboBoxFont (juce::ComboBox&)
{
    // The size is fixed at 24 px, whatever the height of the box.
    return juce::Font (24.0f, juce::Font::plain);
}

//==============================================================================
void LookAndFeelCustom::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // There is a 10-px margin on every side, and jmax keeps the size at zero instead of negative
    // for knobs under 20 px.
    const juce::Rectangle<float> bounds ((float) x + 10.0f, (float) y + 10.0f,
                                         (float) juce::jmax (width - 20, 0), (float) juce::jmax (height - 20, 0));

    const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    // The ring is 1.5 px thick, or half the radius for tiny knobs. arcRadius pulls the stroke in
    // by half its width so it stays inside the bounds.
    const auto lineW = juce::jmin (radius / 2.0f, 1.5f);
    const auto arcRadius = radius - lineW / 2.0f;
    // The angle is a linear interpolation: sliderPos 0.5 points halfway between the start and end
    // angles.
    const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto alpha = slider.isEnabled() ? 1.0f : 0.5f;

    // The Clip and DryWet knobs swap ring and pointer colours; the match is exact.
    const auto name = slider.getName();
    const auto swapped = name == "Clip (Atk)" || name == "DryWet";
    const auto ringColour = (swapped ? Palette::accentColour : Palette::textColour).withMultipliedAlpha (alpha);
    const auto pointerColour = (swapped ? Palette::textColour : Palette::accentColour).withMultipliedAlpha (alpha);

    juce::Path ring;
    ring.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), arcRadius, arcRadius, 0.0f,
                        rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (ringColour);
    g.strokePath (ring, juce::PathStrokeType (lineW, juce::PathStrokeType::curved, juce::PathStrokeType::square));

    // The inner end sits 0.15 px off the axis, which keeps the segment's
    // direction defined when the radius collapses to 0.
    juce::Path pointer;
    // The pointer runs straight up from 15 % to 80 % of the radius and is 3 px thick. It is then
    // turned by toAngle and moved to the area's centre, which is also the ring's centre because
    // the margins are equal.
    pointer.addLineSegment ({ 0.15f, -0.15f * radius, 0.0f, -0.8f * radius }, 3.0f);
    g.setColour (pointerColour);
    g.fillPath (pointer, juce::AffineTransform::rotation (toAngle)
                             .translated ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f));
}

//==============================================================================
void LookAndFeelCustom::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (Palette::backgroundColour);
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colours::white);
    // The tooltip has a background fill with white text of up to two lines, centred.
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 2);
}

//==============================================================================
void LookAndFeelCustom::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics& g, const juce::Path& path, juce::Image&)
{
    g.setColour (Palette::panelColour);
    g.fillPath (path);
    // The outline is stroked 1 px wide in the same panel colour as the fill.
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

float LookAndFeelCustom::getCallOutBoxCornerSize (const juce::CallOutBox&)
{
    // This is the box's corner radius in pixels.
    return 20.0f;
}
