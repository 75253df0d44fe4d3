/*
 * Tests the loudness readout widget against a real LoudnessAnalyser and TruePeakDetector, which it
 * reads. A fixture installs the editor's look-and-feel with its embedded typeface, prepares the
 * analyser at 48 kHz with 480-sample blocks on two channels, and sizes the widget 760 by 30. Tests
 * drive the analyser with feedTone or set the detector's peak directly, then check the four texts,
 * the column layout, painted pixels, what a click resets and which refreshes repaint. findInk
 * scans a snapshot for pixels whose red channel is above 16, to find where text was drawn and how
 * bright it is.
 */
#include "dsp/LoudnessAnalyser.h"
#include "dsp/TruePeakDetector.h"
#include "editor/EmbeddedResources.h"
#include "editor/LookAndFeelCustom.h"
#include "editor/meters/LoudnessWidget.h"
#include "../EditorTestSupport.h"
#include "../RepaintRecorder.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace editor_testing;

namespace
{
    // Shared by the fixture's prepare call and by feedTone, so the tone's frequency comes out as 1
    // kHz at the rate the analyser expects.
    constexpr double sampleRate = 48000.0;

    /** Feeds a 1 kHz sine of the given peak level (dBFS) to both channels. */
    void feedTone (LoudnessAnalyser& analyser, double seconds, double levelDb)
    {
        // Matches the block size given to prepare; the loop feeds whole blocks only, so a duration
        // that is not a multiple of 10 ms rounds up to the next block, while 4.0 s is exactly 400
        // blocks.
        constexpr int blockSize = 480;
        std::vector<float> left (blockSize), right (blockSize);
        const float* channels[] = { left.data(), right.data() };
        // Peak amplitude from dBFS: -20 dB gives 10^-1 = 0.1, and -30 dB gives about 0.0316.
        const auto amplitude = std::pow (10.0, levelDb / 20.0);
        // Static, so the phase carries on from one call to the next and a step from one level to
        // another joins without a jump in the waveform; it is shared by every call in the process.
        static int64_t phase = 0;

        for (int done = 0; done < (int) (seconds * sampleRate); done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i, ++phase)
                left[(size_t) i] = right[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * 1000.0 * (double) phase / sampleRate));

            // Both channels carry the same samples.
            analyser.process (channels, 2, blockSize);
        }
    }

    // Builds a single click at (300, 15), inside the 760 by 30 widget, with the given modifiers;
    // tests pass it straight to mouseDown, so no window is needed.
    juce::MouseEvent clickOn (juce::Component& c, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at { 300.0f, 15.0f };
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, at, now, 1, false);
    }

    // The widget as the main panel holds it, with the editor's typeface as the
    // default (as the main window installs it), so text widths are the real ones.
    class LoudnessWidgetFixture : public ::testing::Test
    {
    protected:
        LoudnessWidgetFixture()
        {
            lookAndFeel.setDefaultSansSerifTypeface (EmbeddedResources::getTypeface());
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
            analyser.prepare (sampleRate, 480, 2);
            widget.setSize (760, 30);
        }

        ~LoudnessWidgetFixture() override
        {
            // Clears the default set in the constructor, so nothing keeps pointing at this
            // fixture's lookAndFeel once it is destroyed.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        LookAndFeelCustom lookAndFeel;
        LoudnessAnalyser analyser;
        TruePeakDetector truePeak;
        // Declared after the analyser and detector it is built from, so both are constructed first
        // and destroyed after it.
        LoudnessWidget widget { analyser, truePeak };
    };

    /** The leftmost and rightmost columns holding a pixel brighter than the
        backdrop, and the brightest red seen. */
    struct Ink
    {
        // Start values mean nothing found: right stays -1 when no pixel passes, which the tests
        // check for an empty range.
        int left = std::numeric_limits<int>::max(), right = -1, brightest = 0;
    };

    Ink findInk (const juce::Image& image, int fromX, int toX)
    {
        Ink ink;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = fromX; x < toX; ++x)
                if (const auto red = (int) image.getPixelAt (x, y).getRed(); red > 16)
                {
                    ink.left = std::min (ink.left, x);
                    ink.right = std::max (ink.right, x);
                    ink.brightest = std::max (ink.brightest, red);
                }

        return ink;
    }
} // namespace

TEST_F (LoudnessWidgetFixture, TextsBeforeAnyMeasurementAndWhileSwitchedOff)
{
    // Before any audio the analyser reports -300 LU with a range of 0, and the true peak shows its
    // -100 dB floor; switched off, every figure reads "--".
    EXPECT_EQ (widget.getTexts(), juce::StringArray ({ "SHORT TERM: -300.0 LU", "INTEGRATED: -300.0 LU", "RANGE: 0.0 LU", "TRUE PEAK: -100.0 dB" }));

    widget.enabled = false;
    EXPECT_EQ (widget.getTexts(), juce::StringArray ({ "SHORT TERM: --", "INTEGRATED: --", "RANGE: --", "TRUE PEAK: --" }));
}

TEST_F (LoudnessWidgetFixture, TruePeakInDbWithFloorAtMinus100)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // The peak is a linear amplitude shown as 20 log10: 0.5 gives -6.02, shown -6.0, and 0.9 gives
    // -0.92, shown -0.9. Zero, negative, tiny (1e-6 would be -120 dB), NaN and infinite peaks all
    // show the -100 floor.
    const std::pair<float, const char*> rows[] = {
        { 1.0f, "TRUE PEAK: 0.0 dB" }, { 0.5f, "TRUE PEAK: -6.0 dB" }, { 2.0f, "TRUE PEAK: 6.0 dB" },
        { 0.9f, "TRUE PEAK: -0.9 dB" }, { -300.0f, "TRUE PEAK: -100.0 dB" }, { 0.0f, "TRUE PEAK: -100.0 dB" },
        { 1.0e-6f, "TRUE PEAK: -100.0 dB" }, { nan, "TRUE PEAK: -100.0 dB" }, { inf, "TRUE PEAK: -100.0 dB" },
    };

    for (const auto& [peak, text] : rows)
    {
        SCOPED_TRACE (peak);
        truePeak.peak = peak;
        EXPECT_EQ (widget.getTexts()[3], juce::String (text));
    }
}

TEST_F (LoudnessWidgetFixture, ShowsTheAnalysersPublishedFigures)
{
    // A step from -20 to -30 dBFS makes the three figures differ, so a swapped
    // getter shows. The last 3 s are all at -30, so short-term reads -30.0.
    feedTone (analyser, 4.0, -20.0);
    feedTone (analyser, 3.0, -30.0);

    // Formatted to one decimal as the widget does, so the strings compare exactly.
    const auto integrated = juce::String (analyser.getIntegratedLoudness(), 1) + " LU";
    const auto range = juce::String (analyser.getLoudnessRange(), 1) + " LU";
    // Makes sure the level step really sets integrated apart from short-term and from range;
    // otherwise a swapped getter would still pass.
    ASSERT_NE (integrated, "-30.0 LU");
    ASSERT_NE (integrated, range);

    EXPECT_EQ (widget.getTexts(), juce::StringArray ("SHORT TERM: -30.0 LU", "INTEGRATED: " + integrated, "RANGE: " + range, "TRUE PEAK: -100.0 dB"));
}

TEST_F (LoudnessWidgetFixture, ClickAsksForAResetAndClearsTheTruePeak)
{
    // Once with values shown and a left click, once switched off with a right click: the reset
    // happens in both cases.
    for (const auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "values shown" : "switched off");
        widget.enabled = enabled;
        feedTone (analyser, 4.0, -20.0);
        truePeak.peak = 0.5f;

        widget.mouseDown (clickOn (widget, enabled ? juce::ModifierKeys() : juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));

        // -300 is the detector's reset value, below the -100 dB the text shows.
        EXPECT_EQ (truePeak.peak.load(), -300.0f);
        EXPECT_EQ (analyser.getIntegratedLoudness(), LoudnessAnalyser::floorLoudness);
        EXPECT_EQ (analyser.getShortTermLoudness(), LoudnessAnalyser::floorLoudness);
        EXPECT_EQ (analyser.getLoudnessRange(), 0.0f);

        // The audio side restarts too: what follows is measured on its own.
        feedTone (analyser, 4.0, -30.0);
        // Integrated reads exactly the new tone's level, so none of the earlier -20 dB audio
        // stayed in the measurement.
        EXPECT_EQ (juce::String (analyser.getIntegratedLoudness(), 1), "-30.0");
    }
}

TEST_F (LoudnessWidgetFixture, EqualColumnsRightOfTheLoudnessButton)
{
    struct Row
    {
        int width;
        int x[4];
        int columnWidth;
    };

    // Starts step by 152 or 153 (130, 282, 435, 587) while each area is 152 wide, so no two
    // columns overlap; the fourth ends at 739 at width 760 and at 379 at width 400.
    const Row rows[] = {
        { 760, { 130, 282, 435, 587 }, 152 },
        { 400, { 130, 192, 255, 317 }, 62 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.width);
        widget.setSize (row.width, 30);

        for (int i = 0; i < 4; ++i)
        {
            const auto area = widget.getTextArea (i);
            EXPECT_EQ (area, juce::Rectangle<int> (row.x[i], 0, row.columnWidth, 30)) << i;

            if (i > 0)
                EXPECT_LE (widget.getTextArea (i - 1).getRight(), area.getX()) << "overlap before " << i;
        }

        // The last column must end inside the widget.
        EXPECT_LE (widget.getTextArea (3).getRight(), row.width);
    }
}

TEST_F (LoudnessWidgetFixture, WidestTextsFitTheirColumnsAt760)
{
    // -300.0 LU and -100.0 dB are the longest figures; 99.9 LU the longest plausible range.
    truePeak.peak = -300.0f;
    auto texts = widget.getTexts();
    // Range is replaced by its longest plausible figure, since nothing measured here gives more
    // than 0.0.
    texts.set (2, "RANGE: 99.9 LU");
    // Measured with the widget's own font, and the assert pins its typeface to the embedded one,
    // so widths match what is painted.
    const auto font = LoudnessWidget::getTextFont();
    ASSERT_EQ (font.getTypefacePtr()->getName(), EmbeddedResources::getTypeface()->getName());

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (texts[i]);
        EXPECT_LE (font.getStringWidthFloat (texts[i]), (float) widget.getTextArea (i).getWidth());
    }
}

TEST_F (LoudnessWidgetFixture, PaintsWhiteTextsInEveryColumnAndHalfWhiteWhenOff)
{
    truePeak.peak = -300.0f;

    for (const auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "values shown" : "switched off");
        widget.enabled = enabled;
        Backdrop host (widget, juce::Colours::black);
        const auto image = host.snapshot();

        // Nothing may be drawn left of firstColumnX, the area of the loudness button, or in the
        // 740 to 760 margin right of the last column.
        EXPECT_EQ (findInk (image, 0, LoudnessWidget::firstColumnX).right, -1) << "nothing under the loudness button";
        EXPECT_EQ (findInk (image, 740, 760).right, -1) << "nothing in the right margin";

        for (int i = 0; i < 4; ++i)
        {
            const auto area = widget.getTextArea (i);
            const auto ink = findInk (image, area.getX(), area.getRight());
            // Ink starting within 2 pixels of the column's left edge means the text is
            // left-justified.
            EXPECT_LE (ink.left, area.getX() + 2) << "left-justified text in column " << i;
            // White text reaches a red of about 255 and half-white about 128; the tolerance of 3
            // allows for antialiasing.
            EXPECT_NEAR (ink.brightest, enabled ? 255 : 128, 3) << "column " << i;
        }
    }
}

TEST_F (LoudnessWidgetFixture, RefreshRepaintsOnlyWhenATextChanges)
{
    // JUCE drops repaints of an invisible component, so the recorder would see none without this.
    widget.setVisible (true);
    auto& recorder = RepaintRecorder::attachTo (widget);

    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool repaints;
    };

    // Each step changes something, then refresh runs. 0.50001 formats as -6.0 dB just as 0.5 does,
    // so it does not repaint, and while switched off new audio leaves the "--" texts unchanged.
    const Step steps[] = {
        { "the first refresh", [] {}, true },
        { "nothing measured since", [] {}, false },
        { "a true peak", [&] { truePeak.peak = 0.5f; }, true },
        { "a true peak that reads the same", [&] { truePeak.peak = 0.50001f; }, false },
        { "a tone measured", [&] { feedTone (analyser, 1.0, -20.0); }, true },
        { "switched off", [&] { widget.enabled = false; }, true },
        { "more tone while off", [&] { feedTone (analyser, 0.5, -10.0); }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.change();
        // Cleared after the change and before refresh, so only repaints caused by refresh are
        // counted.
        recorder.clear();
        widget.refresh();
        EXPECT_EQ (recorder.getCount() > 0, step.repaints);
    }

    // Draws only its texts: it must leave the panel's background to the panel.
    EXPECT_FALSE (widget.isOpaque());
}
