#include "editor/EditorTestSupport.h"
#include "editor/presets/InfoLine.h"

using namespace editor_testing;

TEST (InfoLine, IsAPillInThePanelColourReadAtEachPaint)
{
    PaletteGuard paletteGuard;
    const auto backdrop = juce::Colour (0xff102030);

    InfoLine line;
    line.setBounds (0, 0, 348, 50);
    Backdrop parent (line, backdrop);

    for (const int palette : { 0, 4 })
    {
        SCOPED_TRACE (palette);
        Palette::setPalette (palette);
        const auto image = parent.snapshot();

        // Across the middle, away from the (empty) text: the panel colour.
        EXPECT_TRUE (coloursNear (image.getPixelAt (5, 25), Palette::panelColour));
        EXPECT_TRUE (coloursNear (image.getPixelAt (174, 3), Palette::panelColour));
        EXPECT_TRUE (coloursNear (image.getPixelAt (342, 25), Palette::panelColour));

        // The ends are half circles: the corners show what lies below.
        EXPECT_TRUE (coloursNear (image.getPixelAt (1, 1), backdrop));
        EXPECT_TRUE (coloursNear (image.getPixelAt (346, 48), backdrop));
    }
}
