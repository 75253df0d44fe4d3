#pragma once

// Records what a component and its children mark dirty, with no window and no
// X server: JUCE hands every repaint area to a component's cached image before
// it passes the area on to the parent.

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor_testing
{
    /** Installed as a component's cached image. It keeps the areas repainted
        inside the component (in its own coordinates) and stops them there, so
        use it only on a component that is not on the screen. It paints the
        component as usual when a parent draws it. */
    class RepaintRecorder : public juce::CachedComponentImage
    {
    public:
        /** The component owns the recorder from then on; the component must be visible. */
        static RepaintRecorder& attachTo (juce::Component& c)
        {
            jassert (c.isVisible());
            auto* recorder = new RepaintRecorder (c);
            c.setCachedComponentImage (recorder);
            return *recorder;
        }

        /** Number of repaint calls that reached the component since the last clear. */
        int getCount() const noexcept { return count; }
        const juce::RectangleList<int>& getArea() const noexcept { return area; }

        /** True when something repainted inside the given part of the component. */
        bool touches (juce::Rectangle<int> part) const { return area.intersects (part); }

        void clear()
        {
            count = 0;
            area.clear();
        }

        //==============================================================================
        void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
        bool invalidateAll() override { return record (owner.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& r) override { return record (r); }
        void releaseResources() override {}

    private:
        explicit RepaintRecorder (juce::Component& c)
            : owner (c)
        {
        }

        bool record (juce::Rectangle<int> r)
        {
            ++count;
            area.add (r.getIntersection (owner.getLocalBounds()));
            return false;
        }

        juce::Component& owner;
        int count = 0;
        juce::RectangleList<int> area;
    };
} // namespace editor_testing
