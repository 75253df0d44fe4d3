#pragma once

// Helpers for the editor's GUI tests: paint a component (or a look-and-feel
// call) into an image and check colours at chosen points, away from text so
// that a font change cannot break a test. No golden images.

#include "editor/ColourPalette.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace editor_testing
{
    /** Channel difference allowed for anti-aliasing and blending round-off. */
    constexpr int defaultTolerance = 2;

    inline juce::String describe (juce::Colour c)
    {
        return "0x" + c.toDisplayString (true);
    }

    /** Compares two opaque or translucent colours channel by channel (ARGB, not premultiplied). */
    inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected,
                                                   int tolerance = defaultTolerance)
    {
        const int diffs[] = { std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()),
                              std::abs ((int) actual.getRed() - (int) expected.getRed()),
                              std::abs ((int) actual.getGreen() - (int) expected.getGreen()),
                              std::abs ((int) actual.getBlue() - (int) expected.getBlue()) };

        for (auto d : diffs)
            if (d > tolerance)
                return ::testing::AssertionFailure() << "got " << describe (actual) << ", expected "
                                                     << describe (expected) << " (+-" << tolerance << ")";

        return ::testing::AssertionSuccess();
    }

    /** What a colour looks like when painted over an opaque backdrop. */
    inline juce::Colour over (juce::Colour backdrop, juce::Colour paint)
    {
        const auto a = paint.getFloatAlpha();
        const auto mix = [a] (juce::uint8 under, juce::uint8 top) {
            return (juce::uint8) juce::roundToInt ((float) under + ((float) top - (float) under) * a);
        };
        return juce::Colour (mix (backdrop.getRed(), paint.getRed()), mix (backdrop.getGreen(), paint.getGreen()),
                             mix (backdrop.getBlue(), paint.getBlue()), (juce::uint8) 255);
    }

    /** Paints straight into an opaque image, optionally magnified so that thin
        strokes cover whole pixels. */
    inline juce::Image paintToImage (int width, int height, juce::Colour backdrop,
                                     const std::function<void (juce::Graphics&)>& paint, float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                           juce::roundToInt ((float) height * scale), true);
        juce::Graphics g (image);
        g.fillAll (backdrop);
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g);
        return image;
    }

    /** An opaque parent for the component under test, so that translucent
        drawing lands on a known colour. */
    class Backdrop : public juce::Component
    {
    public:
        Backdrop (juce::Component& child, juce::Colour colourToUse)
            : colour (colourToUse)
        {
            setOpaque (true);
            setBounds (child.getBounds().withPosition (0, 0));
            child.setTopLeftPosition (0, 0);
            addAndMakeVisible (child);
        }

        void paint (juce::Graphics& g) override { g.fillAll (colour); }

        /** The backdrop with its child, painted as the screen would show it. */
        juce::Image snapshot (float scale = 1.0f)
        {
            return createComponentSnapshot (getLocalBounds(), true, scale);
        }

    private:
        juce::Colour colour;
    };

    /** Pixels of a component's bounds that it (with its children) leaves
        unpainted or see-through, at the given scale. JUCE paints nothing behind
        an opaque component, so on screen those pixels would show whatever was
        there before: an opaque component must leave none. */
    inline int uncoveredPixels (juce::Component& c, float scale = 1.0f)
    {
        juce::Component holder; // not opaque, paints nothing
        holder.setSize (c.getWidth(), c.getHeight());
        c.setTopLeftPosition (0, 0);
        holder.addAndMakeVisible (c);

        const auto image = holder.createComponentSnapshot (holder.getLocalBounds(), true, scale);
        holder.removeChildComponent (&c);
        int uncovered = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                uncovered += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;

        return uncovered;
    }

    /** Restores the eight palette globals when it goes out of scope. */
    class PaletteGuard
    {
    public:
        PaletteGuard()
            : saved { Palette::backgroundColour, Palette::panelColour, Palette::accentColour,
                      Palette::accentColourCopy, Palette::textColour, Palette::secondaryTextColour,
                      Palette::meterGreenColour, Palette::sliderScaleColour }
        {
        }

        ~PaletteGuard()
        {
            Palette::backgroundColour = saved[0];
            Palette::panelColour = saved[1];
            Palette::accentColour = saved[2];
            Palette::accentColourCopy = saved[3];
            Palette::textColour = saved[4];
            Palette::secondaryTextColour = saved[5];
            Palette::meterGreenColour = saved[6];
            Palette::sliderScaleColour = saved[7];
        }

    private:
        juce::Colour saved[8];
    };
} // namespace editor_testing
