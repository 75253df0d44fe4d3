/*
 * Exercises the history display through its container: a fixture sizes the container to 230 x 210
 * and sets distinct palette colours, pushes level and reduction pairs with `pushValues`, then
 * reads back the display's two rings, their write indices, snapshot pixels and repaint counts.
 * Ring values are kept as pushed except for non-finite inputs, and the tests check that the
 * picture runs oldest-left to newest-right, that a click empties only the level ring, and that a
 * push causes no repaint when the drawn curves would stay the same.
 */
#include "editor/meters/HistogramContainer.h"
#include "../EditorTestSupport.h"
#include "../RepaintRecorder.h"

#include <limits>

using namespace editor_testing;

namespace
{
    // Cast once so loop counters and vector sizes below use a plain int.
    constexpr int historySize = (int) HistogramDisplay::defaultHistorySize;

    // A single click at (10, 10) with `c` as both event and originating component; press time and
    // event time are the same moment and the click is not a drag.
    juce::MouseEvent clickOn (juce::Component& c, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at { 10.0f, 10.0f };
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, at, now, 1, false);
    }

    // The history at the main panel's 230 x 210, in colours that tell its
    // parts apart.
    class HistoryFixture : public ::testing::Test
    {
    protected:
        // Runs after the members are built, so the palette is set before any snapshot, and the
        // container's resize lays the display out at 230 x 210.
        HistoryFixture()
        {
            Palette::backgroundColour = juce::Colour (0xff202020);
            Palette::accentColour = juce::Colour (0xffff0000);
            Palette::accentColourCopy = juce::Colour (0xff0000ff);
            Palette::meterGreenColour = juce::Colour (0xff00ff00);
            container.setSize (230, 210);
        }

        // With `count == historySize` every slot of both rings holds the same pair, which wipes
        // out what earlier rows left behind.
        void pushMany (int count, float level, float reduction)
        {
            for (int i = 0; i < count; ++i)
                container.pushValues (level, reduction);
        }

        // Scale 2 doubles every pixel coordinate, which the grid test relies on.
        juce::Image snapshot (float scale = 1.0f)
        {
            return container.createComponentSnapshot (container.getLocalBounds(), true, scale);
        }

        PaletteGuard guard;
        HistogramContainer container;
        // Bound after `container` only because it is declared after it; reordering these members
        // would bind the reference to an unbuilt object.
        HistogramDisplay& display = container.getDisplay();

        const juce::Colour background { 0xff202020 };
        // 51 of 255 is 20 % of the curve colour composited over the background, the colour
        // expected inside a filled area.
        const juce::Colour levelFill = over (background, juce::Colour (0xff00ff00).withAlpha ((juce::uint8) 51));
        const juce::Colour reductionFill = over (background, juce::Colour (0xffff0000).withAlpha ((juce::uint8) 51));
    };
} // namespace

TEST_F (HistoryFixture, ContainerHoldsTheNamedDisplayAcrossItsBounds)
{
    EXPECT_EQ (display.getName(), "HISTOGRAM");
    EXPECT_EQ (display.getParentComponent(), &container);
    EXPECT_TRUE (display.isVisible());
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 230, 210));

    container.setSize (300, 120);
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 300, 120));
}

TEST_F (HistoryFixture, RingsWrapAfter256AndThe257thOverwritesTheOldest)
{
    // Fresh rings start at rest: level -36 dB (bottom edge) and reduction 1.0, which lies above
    // the top edge.
    EXPECT_EQ (display.getLevelHistory(), std::vector<float> (historySize, -36.0f));
    EXPECT_EQ (display.getReductionHistory(), std::vector<float> (historySize, 1.0f));

    // Push i lands in slot i, e.g. slot 5 holds -5 and -0.5, and after `historySize` pushes both
    // write indices wrap to 0.
    for (int i = 0; i < historySize; ++i)
        container.pushValues (-(float) i, -(float) i * 0.1f);

    EXPECT_EQ (display.getLevelWriteIndex(), 0);
    EXPECT_EQ (display.getReductionWriteIndex(), 0);

    for (int i = 0; i < historySize; ++i)
    {
        ASSERT_EQ (display.getLevelHistory()[(size_t) i], -(float) i) << i;
        ASSERT_EQ (display.getReductionHistory()[(size_t) i], -(float) i * 0.1f) << i;
    }

    // The next push overwrites slot 0 and advances to 1; slot 1 still holds the second push.
    container.pushValues (-50.0f, -5.0f);
    EXPECT_EQ (display.getLevelHistory()[0], -50.0f);
    EXPECT_EQ (display.getReductionHistory()[0], -5.0f);
    EXPECT_EQ (display.getLevelHistory()[1], -1.0f);
    EXPECT_EQ (display.getLevelWriteIndex(), 1);
    EXPECT_EQ (display.getReductionWriteIndex(), 1);
}

TEST_F (HistoryFixture, BrokenInputsBecomeSilenceAndNoReduction)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Non-finite levels become -100 and non-finite reductions 0, while finite values far out of
    // range (-999, -40) are stored unchanged.
    const std::pair<float, float> rows[] = { { nan, nan }, { inf, -inf }, { -inf, inf }, { -999.0f, -40.0f } };

    for (const auto& [level, reduction] : rows)
        container.pushValues (level, reduction);

    const auto& levels = display.getLevelHistory();
    const auto& reductions = display.getReductionHistory();
    EXPECT_EQ ((std::vector<float> { levels[0], levels[1], levels[2], levels[3] }), (std::vector<float> { -100.0f, -100.0f, -100.0f, -999.0f }));
    EXPECT_EQ ((std::vector<float> { reductions[0], reductions[1], reductions[2], reductions[3] }), (std::vector<float> { 0.0f, 0.0f, 0.0f, -40.0f }));
}

TEST_F (HistoryFixture, ClickClearsTheLevelHistoryOnly)
{
    // A plain click and a right click with shift both clear the level ring.
    for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier) })
    {
        for (int i = 0; i < 10; ++i)
            container.pushValues (-6.0f, -(float) i);

        const auto reductions = display.getReductionHistory();
        const auto levelIndex = display.getLevelWriteIndex();
        const auto reductionIndex = display.getReductionWriteIndex();
        // Guards against a vacuous pass: the level ring must differ from rest before the click.
        ASSERT_NE (display.getLevelHistory(), std::vector<float> (historySize, -36.0f));

        display.mouseDown (clickOn (display, mods));

        EXPECT_EQ (display.getLevelHistory(), std::vector<float> (historySize, -36.0f));
        EXPECT_EQ (display.getReductionHistory(), reductions);
        EXPECT_EQ (display.getLevelWriteIndex(), levelIndex);
        EXPECT_EQ (display.getReductionWriteIndex(), reductionIndex);
    }
}

// Worked numbers: -12 dB of reduction reaches row 210 * 12 / 36 = 70, so row 66 is filled and row
// 74 empty; a -24 dB level reaches 210 - 70 = 140 from the top, so row 143 is filled and 136
// empty.
TEST_F (HistoryFixture, CurvesSpanTheHeightFrom0To36DbBelow)
{
    // Row y of the 210-pixel history sits at -36 * y / 210 dB. Rows next to the
    // grid lines (35, 70, ...) and the labels at both ends are avoided.
    struct Row
    {
        const char* name;
        float level, reduction;
        juce::Point<int> pixel;
        juce::Colour expected;
    };

    const Row rows[] = {
        { "-12 dB of reduction hangs a third of the height down", -36.0f, -12.0f, { 115, 66 }, reductionFill },
        { "... and no further", -36.0f, -12.0f, { 115, 74 }, background },
        { "0 dB reduction: outline along the top edge", -36.0f, 0.0f, { 115, 0 }, juce::Colour (0xffff0000) },
        { "0 dB reduction: empty fill", -36.0f, 0.0f, { 115, 20 }, background },
        { "a level of -24 dB rises a third of the height", -24.0f, 1.0f, { 115, 143 }, levelFill },
        { "... and no higher", -24.0f, 1.0f, { 115, 136 }, background },
        { "a level at -36 dB lies on the bottom edge", -36.0f, 1.0f, { 115, 209 }, juce::Colour (0xff00ff00) },
        { "silence at -999 dB drops out of view", -999.0f, 1.0f, { 115, 190 }, background },
        { "reduction at rest lies above the top edge", -36.0f, 1.0f, { 115, 0 }, background },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Fills the whole ring so only this row's values are drawn.
        pushMany (historySize, row.level, row.reduction);
        const auto image = snapshot();
        EXPECT_TRUE (coloursNear (image.getPixelAt (row.pixel.x, row.pixel.y), row.expected));
    }
}

TEST_F (HistoryFixture, CurveRunsFromTheOldestValueAtTheLeftToTheNewestAtTheRight)
{
    // Row 120 is reached by a level of -6 dB, not by one of -30 dB.
    const auto left = juce::Point<int> (40, 120);
    const auto right = juce::Point<int> (190, 120);

    pushMany (historySize / 2, -30.0f, 1.0f);
    pushMany (historySize / 2, -6.0f, 1.0f);
    auto image = snapshot();
    EXPECT_TRUE (coloursNear (image.getPixelAt (left.x, left.y), background)) << "oldest half";
    EXPECT_TRUE (coloursNear (image.getPixelAt (right.x, right.y), levelFill)) << "newest half";

    // Past the wrap: the -6 dB half is now the older one.
    pushMany (historySize / 2, -30.0f, 1.0f);
    image = snapshot();
    EXPECT_TRUE (coloursNear (image.getPixelAt (left.x, left.y), levelFill)) << "oldest half after the wrap";
    EXPECT_TRUE (coloursNear (image.getPixelAt (right.x, right.y), background)) << "newest half after the wrap";
}

TEST_F (HistoryFixture, GridLinesAreFortyPercentWhiteEverySixDb)
{
    // At 2x a one-pixel line on y = 35 * i covers whole rows 70 * i - 1 and 70 * i.
    const auto image = snapshot (2.0f);
    // 0x66 is 102 of 255, i.e. 40 % white over the background; 210 / 6 gives one line every 35
    // rows.
    const auto grid = over (background, juce::Colours::white.withAlpha ((juce::uint8) 0x66));

    for (int i = 1; i <= 5; ++i)
    {
        SCOPED_TRACE (i);
        const auto row = 70 * i - 1;
        EXPECT_TRUE (coloursNear (image.getPixelAt (230, row), grid)) << "middle";
        // At 1x the line runs from about x = 13 to x = 204; the next two checks sit just outside
        // those ends.
        EXPECT_TRUE (coloursNear (image.getPixelAt (2 * 26, row), grid)) << "left end";
        EXPECT_TRUE (coloursNear (image.getPixelAt (2 * 204, row), grid)) << "right end";
        EXPECT_TRUE (coloursNear (image.getPixelAt (2 * 22, row), background)) << "left of the line";
        EXPECT_TRUE (coloursNear (image.getPixelAt (2 * 208, row), background)) << "right of the line";
        EXPECT_TRUE (coloursNear (image.getPixelAt (230, row - 10), background)) << "between lines";
    }
}

TEST_F (HistoryFixture, RepaintsUnlessTheCurvesStayTheSame)
{
    auto& recorder = RepaintRecorder::attachTo (display);
    const auto pushRepaints = [&] (float level, float reduction) {
        recorder.clear();
        container.pushValues (level, reduction);
        return recorder.getCount() > 0;
    };

    // The fresh rings hold one value each: pushing those values scrolls a flat curve.
    EXPECT_FALSE (pushRepaints (HistogramDisplay::levelRestDb, HistogramDisplay::reductionRestDb));

    // Each of these pushes moves the last remaining rest values one step; with the first push and
    // the one after the loop, `historySize` pushes of -100 dB have been made, so every rest value
    // has left.
    EXPECT_TRUE (pushRepaints (-100.0f, 0.0f));
    for (int i = 1; i < historySize - 1; ++i)
        ASSERT_TRUE (pushRepaints (-100.0f, 0.0f)) << "push " << i << ": older points still scroll";
    EXPECT_TRUE (pushRepaints (-100.0f, 0.0f)) << "the last different point leaves";
    EXPECT_FALSE (pushRepaints (-100.0f, 0.0f)) << "silence throughout";

    // Out of sight, yet the slope of the visible segment changes.
    EXPECT_TRUE (pushRepaints (-999.0f, 0.0f));
    pushMany (historySize, -999.0f, 0.0f);
    // A changed reduction repaints even while the level stays out of sight.
    EXPECT_TRUE (pushRepaints (-999.0f, -0.5f)) << "a reduction alone";
    pushMany (historySize, -999.0f, 0.0f);
    EXPECT_FALSE (pushRepaints (-999.0f, 0.0f));

    // A click clears the level curve without repainting; the next push shows it
    // even when the rings come out unchanged.
    display.mouseDown (clickOn (display));
    // The rings now hold rest levels and zero reduction, so the second click leaves them
    // unchanged; the test still requires the following push to repaint, and only the push after
    // that to be skipped.
    pushMany (historySize, HistogramDisplay::levelRestDb, 0.0f);
    display.mouseDown (clickOn (display));
    EXPECT_TRUE (pushRepaints (HistogramDisplay::levelRestDb, 0.0f));
    EXPECT_FALSE (pushRepaints (HistogramDisplay::levelRestDb, 0.0f));
}

TEST_F (HistoryFixture, OpaqueDisplayCoversItsBoundsInEveryPalette)
{
    // Half a ring of values so curves, grid and background all share the area being checked.
    pushMany (historySize / 2, -12.0f, -6.0f);
    EXPECT_TRUE (display.isOpaque());

    for (int palette = 0; palette < 5; ++palette)
    {
        SCOPED_TRACE ("palette " + juce::String (palette));
        Palette::setPalette (palette);
        // No pixel left uncovered means the opaque claim holds for each of palettes 0 to 4.
        EXPECT_EQ (uncoveredPixels (display), 0);
    }
}
