#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A vector icon: a path with how to draw it, the area of the path that is
    fitted into a button, and an optional drawable shown under the path.
    Copies share the drawable.
*/
struct IconShape
{
    enum DrawMode
    {
        fill = 0,
        stroke = 1
        // any other value draws no path
    };

    IconShape() = default;

    explicit IconShape (juce::Path iconPath, int mode = fill, float thickness = 0.0f,
                        juce::Rectangle<float> area = {}, std::shared_ptr<juce::Drawable> image = {})
        : path (std::move (iconPath))
        , drawMode (mode)
        , strokeThickness (thickness)
        , viewBox (area)
        , drawable (std::move (image))
    {
    }

    /** The stroke width in path units; 0 or less asks for the standard 1.5. */
    float getEffectiveStrokeThickness() const noexcept { return strokeThickness > 0.0f ? strokeThickness : 1.5f; }

    bool hasViewBox() const noexcept { return viewBox.getWidth() > 0.0f && viewBox.getHeight() > 0.0f; }

    /** The part of the path's coordinates that is fitted into the destination. */
    juce::Rectangle<float> getSourceArea() const { return hasViewBox() ? viewBox : path.getBounds(); }

    /** True when there is neither a path to draw nor a drawable. */
    bool isEmpty() const noexcept { return path.isEmpty() && drawable == nullptr; }

    juce::Path path;
    int drawMode = fill;
    float strokeThickness = 0.0f;
    juce::Rectangle<float> viewBox;
    std::shared_ptr<juce::Drawable> drawable;
};
