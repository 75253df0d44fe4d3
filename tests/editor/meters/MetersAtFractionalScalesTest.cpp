// The meters as a scaled window shows them. Under a fractional scale a
// component's edges fall inside device pixels, and JUCE's clip takes in the
// whole of each edge pixel: whatever a meter draws just outside its bounds, or
// as an empty rectangle on an edge, tints that edge row. Here every meter is
// painted through a scaled Graphics, off the origin, in a palette where only the
// bars and lines have a hue.

#include "../EditorTestSupport.h"
#include "../RepaintRecorder.h"
#include "FakeClock.h"
#include "editor/meters/CircularMeter.h"
#include "editor/meters/HistogramContainer.h"
#include "editor/meters/MacroMeterWidget.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace editor_testing;

namespace
{
    const float scales[] = { 0.8f, 1.1f, 1.25f, 1.33f, 1.75f };

    // Everything but the bars and lines is grey, so any pixel with a hue is theirs.
    void useTestPalette()
    {
        Palette::backgroundColour = juce::Colour (0xff000000);
        Palette::panelColour = juce::Colour (0xff303030);
        Palette::textColour = juce::Colour (0xffffffff);
        Palette::secondaryTextColour = juce::Colour (0xff808080);
        Palette::sliderScaleColour = juce::Colour (0xff606060);
        Palette::meterGreenColour = juce::Colour (0xff00ff00);
        Palette::accentColour = juce::Colour (0xffff0000);
        Palette::accentColourCopy = juce::Colour (0xff0000ff);
    }

    bool hasHue (juce::Colour c)
    {
        return c.getRed() != c.getGreen() || c.getGreen() != c.getBlue();
    }

    // Green over grey or red keeps green above blue; red over grey keeps them equal.
    bool hasGreen (juce::Colour c)
    {
        return c.getGreen() != c.getBlue();
    }

    /** Opaque parent that holds the meters off its origin, as the main panel does. */
    class Scene : public juce::Component
    {
    public:
        Scene (int width, int height)
        {
            setOpaque (true);
            setSize (width, height);
            setVisible (true);
        }

        void place (juce::Component& c, juce::Rectangle<int> bounds)
        {
            c.setBounds (bounds);
            addAndMakeVisible (c);
        }

        void paint (juce::Graphics& g) override { g.fillAll (Palette::backgroundColour); }
    };

    juce::AffineTransform scaling (float scale)
    {
        return juce::AffineTransform::scale (scale);
    }

    juce::Rectangle<int> deviceArea (juce::Rectangle<int> area, float scale)
    {
        return area.toFloat().transformedBy (scaling (scale)).getSmallestIntegerContainer();
    }

    /** The whole scene painted as a window at this scale paints it. */
    juce::Image paintAll (Scene& scene, float scale)
    {
        const auto size = deviceArea (scene.getLocalBounds(), scale);
        juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        juce::Graphics g (image);
        g.addTransform (scaling (scale));
        scene.paintEntireComponent (g, true);
        return image;
    }

    /** What JUCE's Linux peer does with the areas marked dirty: each becomes the
        smallest device rectangle around it, and one image over all of them is
        painted, clipped to them, and copied to the screen. */
    void paintDirty (juce::Image& screen, Scene& scene, const juce::RectangleList<int>& dirty, float scale)
    {
        juce::RectangleList<int> device;

        for (auto r : dirty)
            device.add (deviceArea (r, scale));

        device.clipTo (screen.getBounds());

        if (device.isEmpty())
            return;

        const auto total = device.getBounds();
        juce::Image patch (juce::Image::ARGB, total.getWidth(), total.getHeight(), true);
        auto clip = device;
        clip.offsetAll (-total.getPosition());

        {
            juce::LowLevelGraphicsSoftwareRenderer context (patch, -total.getPosition(), clip);
            context.addTransform (scaling (scale));
            juce::Graphics g (context);
            scene.paintEntireComponent (g, true);
        }

        const juce::Image::BitmapData from (patch, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (screen, juce::Image::BitmapData::readWrite);

        for (auto r : device)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                std::memcpy (to.getPixelPointer (r.getX(), y), from.getPixelPointer (r.getX() - total.getX(), y - total.getY()),
                             (size_t) (r.getWidth() * to.pixelStride));
    }

    /** Pixels that differ by more than anti-aliasing round-off, and the first of them. */
    int countDiffering (const juce::Image& actual, const juce::Image& expected, juce::String& first)
    {
        const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
        int differing = 0;

        for (int y = 0; y < e.height; ++y)
        {
            if (std::memcmp (a.getLinePointer (y), e.getLinePointer (y), (size_t) (e.width * e.pixelStride)) == 0)
                continue;

            for (int x = 0; x < e.width; ++x)
                if (! coloursNear (a.getPixelColour (x, y), e.getPixelColour (x, y)) && differing++ == 0)
                    first = "(" + juce::String (x) + ", " + juce::String (y) + "): " + describe (a.getPixelColour (x, y))
                            + " instead of " + describe (e.getPixelColour (x, y));
        }

        return differing;
    }

    /** The device pixels of a meter's area that only it can colour: its inner
        columns, and every row it touches plus one beyond each edge. */
    juce::Rectangle<int> checkedPixels (juce::Rectangle<int> area, float scale)
    {
        const auto f = area.toFloat().transformedBy (scaling (scale));
        const auto left = (int) std::ceil (f.getX());
        const auto right = (int) std::floor (f.getRight());
        const auto top = (int) std::floor (f.getY()) - 1;
        const auto bottom = (int) std::ceil (f.getBottom()) + 1;
        return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
    }

    /** The holders' timers driven by hand on a fake clock, one meter tick at a time. */
    class Ticks
    {
    public:
        void add (juce::Timer& holder, const std::function<void (MillisecondClock)>& setClock)
        {
            holder.stopTimer();
            setClock (clock.source());
            holders.push_back (&holder);
        }

        void add (Meter& m) { add (m.peak, [&m] (MillisecondClock c) { m.peak.setClock (std::move (c)); }); }

        void add (MacroMeter& m)
        {
            add (m.mainMeter);
            add (m.instantMeter);
            add (m.textMeter.holder, [&m] (MillisecondClock c) { m.textMeter.holder.setClock (std::move (c)); });
        }

        /** One 16 ms meter tick; the 30 ms holder timers fire when theirs is due. */
        void tick()
        {
            clock.now += 16;

            if (clock.now - lastTimer >= 30)
            {
                lastTimer = clock.now;

                for (auto* h : holders)
                    h->timerCallback();
            }
        }

    private:
        FakeClock clock;
        juce::int64 lastTimer = 0;
        std::vector<juce::Timer*> holders;
    };

    /** A level for a while, then 13 s of silence: the peaks hold, fall through
        the bottom edge and far below it. */
    void levelThenSilence (Ticks& ticks, const std::function<void (float)>& push)
    {
        for (int i = 0; i < 40; ++i)
        {
            ticks.tick();
            push (-20.0f);
        }

        for (int i = 0; i < 13000 / 16; ++i)
        {
            ticks.tick();
            push (-100.0f);
        }
    }
} // namespace

TEST (MetersAtFractionalScales, SilenceAfterALevelLeavesNoBarOrLineColourInAnyRow)
{
    using Areas = std::vector<juce::Rectangle<int>>;

    struct Row
    {
        const char* name;
        int width, height;
        // Builds the meter into the scene at the given bounds, plays it a level
        // and then silence, and gives the areas (meter coordinates) to check.
        std::function<Areas (Scene&, juce::Rectangle<int>, Ticks&, std::unique_ptr<juce::Component>&)> play;
        bool (*isDrawn) (juce::Colour);
    };

    const auto playBar = [] (Scene& scene, juce::Rectangle<int> bounds, Ticks& ticks, auto& owner) {
        auto meter = std::make_unique<Meter>();
        meter->threshold = -12.0f;
        scene.place (*meter, bounds);
        ticks.add (*meter);
        levelThenSilence (ticks, [m = meter.get()] (float x) { m->setValue (x); });
        owner = std::move (meter);
        return Areas { owner->getLocalBounds() };
    };

    const Row rows[] = {
        { "main bar", 33, 193, playBar, hasHue },
        { "thin bar", 5, 193, playBar, hasHue },
        { "channel", 40, 215,
          [] (Scene& scene, juce::Rectangle<int> bounds, Ticks& ticks, auto& owner) {
              auto channel = std::make_unique<MacroMeter> (MacroMeter::left);
              scene.place (*channel, bounds);
              ticks.add (*channel);
              levelThenSilence (ticks, [c = channel.get()] (float x) { c->pushValue (x); });
              owner = std::move (channel);
              return Areas { owner->getLocalBounds() };
          },
          hasHue },
        { "level widget (the meters, not the thumb between them)", 100, 240,
          [] (Scene& scene, juce::Rectangle<int> bounds, Ticks& ticks, auto& owner) {
              auto widget = std::make_unique<MacroMeterWidget> ("Headroom", -0.5f);
              widget->slider.setValue (-12.0);
              scene.place (*widget, bounds);
              ticks.add (widget->leftMeter);
              ticks.add (widget->rightMeter);
              levelThenSilence (ticks, [w = widget.get()] (float x) {
                  w->leftMeter.pushValue (x);
                  w->rightMeter.pushValue (x - 3.0f);
              });
              const Areas areas { widget->leftMeter.getBounds(), widget->rightMeter.getBounds() };
              owner = std::move (widget);
              return areas;
          },
          hasHue },
        { "history (its level curve: no reduction, in silence, lies on the top edge)", 230, 210,
          [] (Scene& scene, juce::Rectangle<int> bounds, Ticks& ticks, auto& owner) {
              auto history = std::make_unique<HistogramContainer>();
              scene.place (*history, bounds);
              levelThenSilence (ticks, [h = history.get()] (float x) { h->pushValues (x, x > -36.0f ? -4.0f : 0.0f); });
              owner = std::move (history);
              return Areas { owner->getLocalBounds() };
          },
          hasGreen },
        { "gain circle at its floor", 150, 150,
          [] (Scene& scene, juce::Rectangle<int> bounds, Ticks& ticks, auto& owner) {
              auto circle = std::make_unique<CircularMeter>();
              scene.place (*circle, bounds);
              levelThenSilence (ticks, [c = circle.get()] (float x) { c->setValue (x > -36.0f ? -6.0f : -36.0f); });
              owner = std::move (circle);
              return Areas { owner->getLocalBounds() };
          },
          hasHue },
    };

    PaletteGuard guard;
    useTestPalette();

    for (const auto& row : rows)
    {
        for (auto scale : scales)
        {
            SCOPED_TRACE (juce::String (row.name) + " at scale " + juce::String (scale));
            // Off the origin, so that the meter's edges fall inside device pixels.
            const juce::Rectangle<int> bounds { 13, 29, row.width, row.height };
            Scene scene (bounds.getRight() + 13, bounds.getBottom() + 13);
            Ticks ticks;
            std::unique_ptr<juce::Component> meter;
            const auto areas = row.play (scene, bounds, ticks, meter);
            const auto image = paintAll (scene, scale);

            for (auto area : areas)
            {
                const auto pixels = checkedPixels (area + bounds.getPosition(), scale).getIntersection (image.getBounds());
                juce::StringArray rowsHit; // one entry per coloured row: where, and the colour

                for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                    for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                        if (const auto c = image.getPixelAt (x, y); row.isDrawn (c))
                        {
                            rowsHit.add ("(" + juce::String (x) + ", " + juce::String (y) + ") " + describe (c));
                            break;
                        }

                EXPECT_TRUE (rowsHit.isEmpty()) << "coloured rows in " << pixels.toString() << ": "
                                                << rowsHit.joinIntoString ("; ");
            }

            scene.removeAllChildren();
        }
    }
}

TEST (MetersAtFractionalScales, APeakJustAbove0dBDrawsItsLineInTheTopRow)
{
    // The line's centre lies above the top edge, but half its 2-pixel stroke
    // still reaches inside: the user sees the peak went over.
    const struct
    {
        const char* name;
        int width, height;
        float peakDb; // centre 0.54 px (193 px) or 0.5 px (90 px) above the top
    } rows[] = {
        { "main bar", 33, 193, 0.1f },
        { "thin bar", 5, 193, 0.1f },
        { "short bar", 33, 90, 0.2f },
    };

    PaletteGuard guard;
    useTestPalette();

    for (const auto& row : rows)
    {
        for (auto scale : scales)
        {
            SCOPED_TRACE (juce::String (row.name) + " at scale " + juce::String (scale));
            const juce::Rectangle<int> bounds { 13, 29, row.width, row.height };
            Scene scene (bounds.getRight() + 13, bounds.getBottom() + 13);
            Meter meter;
            scene.place (meter, bounds);

            // The peak holds on the stopped clock while the bar drops away, so
            // that only the line can colour the top.
            Ticks ticks;
            ticks.add (meter);
            meter.setValue (row.peakDb);
            meter.setValue (-100.0f);
            ASSERT_EQ (meter.peak.getValue(), row.peakDb);

            const auto image = paintAll (scene, scale);
            const auto columns = checkedPixels (bounds, scale);
            const auto topRows = deviceArea (bounds.withHeight (1), scale);
            int columnsWithLine = 0;

            for (int x = columns.getX(); x < columns.getRight(); ++x)
                for (int y = topRows.getY(); y < topRows.getBottom(); ++y)
                    if (const auto c = image.getPixelAt (x, y); c.getRed() > c.getGreen())
                    {
                        ++columnsWithLine;
                        break;
                    }

            EXPECT_EQ (columnsWithLine, columns.getWidth()) << "device rows " << topRows.getY() << " to " << topRows.getBottom() - 1;
            scene.removeAllChildren();
        }
    }
}

TEST (MetersAtFractionalScales, HistoryOutlinesStopAtItsLeftEdge)
{
    // The curves close along x = -1, out of sight: in the edge column only
    // their fills may show (0x33 of green or red over black), never the outline.
    PaletteGuard guard;
    useTestPalette();
    constexpr int fillLevel = 0x33;

    for (auto scale : scales)
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        Scene scene (256, 250);
        HistogramContainer history;
        scene.place (history, { 13, 29, 230, 210 });

        for (size_t i = 0; i < HistogramDisplay::defaultHistorySize; ++i)
            history.pushValues (-20.0f, -12.0f);

        const auto image = paintAll (scene, scale);
        const auto column = (int) std::floor (13.0f * scale);

        // Rows well inside the reduction's fill (down to 70) and the level's (up from 117).
        for (auto [from, to] : { std::pair (3, 66), std::pair (121, 206) })
        {
            for (int y = (int) std::ceil ((float) (29 + from) * scale); y < (int) ((float) (29 + to) * scale); ++y)
            {
                const auto c = image.getPixelAt (column, y);
                const auto green = (int) c.getGreen() - juce::jmax ((int) c.getRed(), (int) c.getBlue());
                const auto red = (int) c.getRed() - juce::jmax ((int) c.getGreen(), (int) c.getBlue());
                ASSERT_LE (juce::jmax (green, red), fillLevel + defaultTolerance) << describe (c) << " at y " << y;
            }
        }
    }
}

TEST (MetersAtFractionalScales, RepaintingOnlyWhatTheMetersMarkDirtyMatchesAFullRepaint)
{
    PaletteGuard guard;
    useTestPalette();

    // Left: a peak above 0 dB that falls back into sight through the top edge.
    // Right: a low peak that falls out of sight through the bottom edge. Then
    // levels around the threshold and both edges, one meter tick each.
    struct Frame
    {
        float left, right, gain, level, reduction;
    };

    std::vector<Frame> frames = {
        { -20.0f, -34.5f, -3.0f, -20.0f, -3.0f }, { -6.0f, -34.6f, -6.0f, -6.0f, -6.0f },
        { 1.5f, -35.0f, 4.0f, 1.5f, 0.0f },        { -12.0f, -35.9f, 0.0f, -12.0f, -0.5f },
        { -12.05f, -36.0f, -0.05f, -36.0f, 0.0f },  { -11.9f, -36.3f, -35.9f, -36.2f, -35.0f },
        { -36.0f, -40.0f, -36.0f, -37.0f, 0.5f },   { 0.0f, -35.99f, 36.0f, 0.0f, -36.0f },
    };

    for (int i = 0; i < 60; ++i) // the holds end and the peaks fall through the edges
        frames.push_back ({ -100.0f, -100.0f, 0.0f, -100.0f, 0.0f });

    for (auto scale : scales)
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        Scene scene (560, 300);
        MacroMeterWidget widget ("Ceiling", -0.5f);
        CircularMeter circle;
        HistogramContainer history;
        widget.slider.setValue (-12.0);
        scene.place (widget, { 13, 29, 100, 240 });
        scene.place (circle, { 131, 41, 150, 150 });
        scene.place (history, { 297, 37, 230, 210 });

        Ticks ticks;
        ticks.add (widget.leftMeter);
        ticks.add (widget.rightMeter);

        auto screen = paintAll (scene, scale);
        auto& recorder = RepaintRecorder::attachTo (scene);

        for (size_t i = 0; i < frames.size(); ++i)
        {
            SCOPED_TRACE ("frame " + juce::String ((int) i));
            const auto& f = frames[i];
            recorder.clear();
            ticks.tick();

            // The peaks fall faster than on screen, so that both edges are crossed in a few frames.
            for (int fall = 0; fall < 3; ++fall)
                for (auto* m : { &widget.leftMeter.mainMeter, &widget.leftMeter.instantMeter,
                                 &widget.rightMeter.mainMeter, &widget.rightMeter.instantMeter })
                    m->peak.timerCallback();

            widget.leftMeter.pushValue (f.left);
            widget.rightMeter.pushValue (f.right);
            circle.setValue (f.gain);
            history.pushValues (f.level, f.reduction);

            // The patch image starts at another origin, so anti-aliased edges
            // may round a level differently; anything stale differs by far more.
            paintDirty (screen, scene, recorder.getArea(), scale);
            const auto full = paintAll (scene, scale);
            juce::String first;
            const auto differing = countDiffering (screen, full, first);
            ASSERT_EQ (differing, 0) << "first " << first;
        }
    }
}
