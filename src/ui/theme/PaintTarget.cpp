/*
 * Builds the software renderer a window paints with, and recovers from a Graphics the image that
 * renderer draws into and the offset it uses. find() recognises only contexts of the local
 * Renderer type, which createContext makes. imageUnder() builds on find() to return the part of
 * that image under an area.
 */
#include "ui/theme/PaintTarget.h"

namespace
{
    class Renderer : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

        std::optional<PaintTarget::Pixels> pixels() const
        {
            // The top of the renderer's saved-state stack is the state now being drawn with, so
            // its transform includes any transforms added since the paint began.
            const auto& state = *stack;

            // A scale or rotation, or an image in any format other than ARGB, would break the
            // one-unit-per-pixel mapping that callers write through, so no pixels are reported.
            if (! state.transform.isOnlyTranslated || state.image.getFormat() != juce::Image::ARGB)
                return std::nullopt;

            return PaintTarget::Pixels { state.image, state.transform.offset };
        }
    };
} // namespace

namespace PaintTarget
{
    std::unique_ptr<juce::LowLevelGraphicsContext> createContext (const juce::Image& image, juce::Point<int> origin,
                                                                  const juce::RectangleList<int>& clip)
    {
        return std::make_unique<Renderer> (image, origin, clip);
    }

    std::optional<Pixels> find (juce::Graphics& g)
    {
        // Any other kind of context, such as a native renderer, fails the dynamic_cast and gives
        // nullopt.
        if (auto* renderer = dynamic_cast<Renderer*> (&g.getInternalContext()))
            return renderer->pixels();

        return std::nullopt;
    }

    std::optional<juce::Image> imageUnder (juce::Graphics& g, juce::Rectangle<int> area)
    {
        const auto target = find (g);

        if (! target.has_value() || area.isEmpty())
            return std::nullopt;

        // area is in g's coordinates, and adding the origin moves it into the image. For example,
        // area (10, 5, 20, 20) with origin (100, 40) becomes (110, 45, 20, 20).
        const auto place = area + target->origin;

        // An area that lies partly outside the image gives nothing rather than a trimmed
        // sub-image.
        if (! target->image.getBounds().contains (place))
            return std::nullopt;

        return target->image.getClippedImage (place);
    }
} // namespace PaintTarget
