#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace TulmaraTheme
{
    /** Lets a widget's glow reach past its bounds without moving the widget: installed as the
        component's cached-image hook, it turns every repaint of the widget into a repaint of the
        whole area the widget paints (in its parent), and paints the widget straight through.
        The widget paints unclipped (setPaintingIsUnclipped), so that its glow is drawn in full.

        A widget that is asked to repaint on every frame while only some frames change its
        picture can give a picture key: every value its picture depends on. A repaint asked for
        with the same key as the last one asked for is dropped, because the one before it already
        drew that picture. The key holds the widget's size; moving, hiding, showing or
        re-parenting the widget forgets the key, so that the next repaint goes through.
    */
    class GlowSpill final : public juce::CachedComponentImage,
                            private juce::ComponentListener
    {
    public:
        using PictureKey = std::vector<double>;

        /** paintedArea: everything the widget can draw on, in its own coordinates.
            pictureKey: optional, see above.
        */
        GlowSpill (juce::Component& ownerToUse, std::function<juce::Rectangle<int>()> paintedAreaToUse,
                   std::function<PictureKey()> pictureKeyToUse = {})
            : owner (ownerToUse), paintedArea (std::move (paintedAreaToUse)), pictureKey (std::move (pictureKeyToUse))
        {
            owner.addComponentListener (this);
        }

        ~GlowSpill() override
        {
            if (listening)
                owner.removeComponentListener (this);
        }

        static void attach (juce::Component& c, std::function<juce::Rectangle<int>()> paintedArea,
                            std::function<PictureKey()> pictureKey = {})
        {
            c.setPaintingIsUnclipped (true);
            c.setCachedComponentImage (new GlowSpill (c, std::move (paintedArea), std::move (pictureKey)));
        }

        void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
        bool invalidateAll() override { return repaintPaintedArea(); }
        bool invalidate (const juce::Rectangle<int>&) override { return repaintPaintedArea(); }
        void releaseResources() override { lastAskedFor.reset(); } // on hiding

    private:
        bool repaintPaintedArea()
        {
            auto* parent = owner.getParentComponent();

            if (parent == nullptr)
                return true; // on the desktop or unattached: the ordinary repaint

            if (pictureKey)
            {
                auto key = pictureKey();

                if (key == lastAskedFor)
                    return false;

                lastAskedFor = std::move (key);
            }

            parent->repaint (paintedArea().getUnion (owner.getLocalBounds()) + owner.getPosition());
            return false;
        }

        void componentMovedOrResized (juce::Component&, bool, bool) override { lastAskedFor.reset(); }
        void componentVisibilityChanged (juce::Component&) override { lastAskedFor.reset(); }
        void componentParentHierarchyChanged (juce::Component&) override { lastAskedFor.reset(); }

        void componentBeingDeleted (juce::Component&) override
        {
            owner.removeComponentListener (this);
            listening = false;
        }

        juce::Component& owner;
        std::function<juce::Rectangle<int>()> paintedArea;
        std::function<PictureKey()> pictureKey;
        std::optional<PictureKey> lastAskedFor;
        bool listening = true;
    };
} // namespace TulmaraTheme
