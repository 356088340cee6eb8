#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TulmaraTheme
{
    /** Lets a widget's glow reach past its bounds without moving the widget: installed as the
        component's cached-image hook, it turns every repaint of the widget into a repaint of the
        whole area the widget paints (in its parent), and paints the widget straight through.
        The widget paints unclipped (setPaintingIsUnclipped), so that its glow is drawn in full.
    */
    class GlowSpill final : public juce::CachedComponentImage
    {
    public:
        /** paintedArea: everything the widget can draw on, in its own coordinates. */
        GlowSpill (juce::Component& ownerToUse, std::function<juce::Rectangle<int>()> paintedAreaToUse)
            : owner (ownerToUse), paintedArea (std::move (paintedAreaToUse))
        {
        }

        static void attach (juce::Component& c, std::function<juce::Rectangle<int>()> paintedArea)
        {
            c.setPaintingIsUnclipped (true);
            c.setCachedComponentImage (new GlowSpill (c, std::move (paintedArea)));
        }

        void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
        bool invalidateAll() override { return repaintPaintedArea(); }
        bool invalidate (const juce::Rectangle<int>&) override { return repaintPaintedArea(); }
        void releaseResources() override {}

    private:
        bool repaintPaintedArea()
        {
            auto* parent = owner.getParentComponent();

            if (parent == nullptr)
                return true; // on the desktop or unattached: the ordinary repaint

            parent->repaint (paintedArea().getUnion (owner.getLocalBounds()) + owner.getPosition());
            return false;
        }

        juce::Component& owner;
        std::function<juce::Rectangle<int>()> paintedArea;
    };
} // namespace TulmaraTheme
