// The slowly turning, colour-cycling backdrop of the mandala theme style, behind the grid.

#include "ui/analyzer/AnalyzerPaintContext.h"
#include "ui/analyzer/AnalyzerPaths.h"
#include "ui/analyzer/AnalyzerRadialGlow.h"

#include <array>
#include <cmath>

namespace
{
    // The hue starts at offset and moves by rate turns for each unit of phase. Taking h - floor(h)
    // wraps it into 0..1, negative h included. For example, offset 0.88, rate 0.018 and phase 10
    // give h = 1.06, so the hue is 0.06. Saturation is 0.92, at full brightness and opaque;
    // callers apply their own alpha through atAlpha.
    juce::Colour cyclingHue (float offset, float rate, float phase)
    {
        const auto h = offset + rate * phase;
        return juce::Colour::fromHSV (h - std::floor (h), 0.92f, 1.0f, 1.0f);
    }

    // The angle is in radians from the +x axis. Since JUCE's y axis points down, a growing angle
    // turns clockwise on screen.
    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) };
    }
} // namespace

namespace
{
    // The radius is 0.49 of the plot's shorter side, so the unpulsed figure spans 0.98 of that
    // side. An 800×300 plot gives 147.
    float mandalaRadius (juce::Rectangle<float> plot) noexcept
    {
        return 0.49f * std::min (plot.getWidth(), plot.getHeight());
    }

    // The pulse swings the radius by ±4.5%, between 0.955 and 1.045 of mandalaRadius.
    float mandalaPulse (float phase) noexcept
    {
        return 1.0f + 0.045f * std::sin (0.85f * phase);
    }

    // Intensity maps linearly, then is clamped: 0 gives 0.45, 1 gives 0.8 and 2 reaches the 1.15
    // limit. The 0.35 floor applies only below about -0.29.
    float mandalaLevel (float intensity) noexcept
    {
        return juce::jlimit (0.35f, 1.15f, 0.35f * intensity + 0.45f);
    }

    // One radial glow: its radius in pixels, its hue and the strength handed to the glow fill.
    struct MandalaGlow
    {
        float radius;
        juce::Colour colour;
        float intensity;
    };

    // The three large glows under the mandala, outermost first.
    std::array<MandalaGlow, 3> mandalaGlows (juce::Rectangle<float> plot, float intensity, float phase)
    {
        const auto Rp = mandalaRadius (plot) * mandalaPulse (phase);
        const auto L = mandalaLevel (intensity);

        // The three hues use the same offsets and rates as H[0], H[1] and H[2] in paintMandala, so
        // at one phase the glows match the petals and the ring. The outer glow is 1.45 times the
        // pulsed radius and so reaches past the plot's shorter side.
        return { { { 1.45f * Rp, cyclingHue (0.77f, 0.012f, phase), 0.11f * L },
                   { 0.92f * Rp, cyclingHue (0.88f, 0.018f, phase), 0.085f * L },
                   { 0.48f * Rp, cyclingHue (0.48f, 0.015f, phase), 0.075f * L } } };
    }
} // namespace

// Clipping to the plot, rounded to whole pixels, cuts the wide outer glow at the plot edges. The
// saved state restores the clip when this returns.
void SpectralAnalyzerView::paintMandalaGlows (juce::Graphics& g, const PaintContext& c, float phase)
{
    if (c.plot.isEmpty())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (c.plot.toNearestInt());

    const auto centre = c.plot.getCentre();

    for (const auto& glow : mandalaGlows (c.plot, c.intensity, phase))
        TulmaraTheme::fillRadialGlow (g, centre.x, centre.y, glow.radius, glow.colour, glow.intensity);
}

// Fills the same three glows straight into the image through AnalyzerRadialGlow, with no Graphics
// clip. The rounded plot rectangle goes with each glow instead.
void SpectralAnalyzerView::paintMandalaGlows (juce::Image& image, const PaintContext& c, float phase)
{
    if (c.plot.isEmpty())
        return;

    const auto centre = c.plot.getCentre();

    for (const auto& glow : mandalaGlows (c.plot, c.intensity, phase))
        AnalyzerRadialGlow::fill (image, c.plot.toNearestInt(), centre.x, centre.y, glow.radius, glow.colour, glow.intensity);
}

// The phase comes from the member mandalaPhase. When withGlows is set, the glow pass gets that
// same phase, so glows and outlines stay in step.
void SpectralAnalyzerView::paintMandala (juce::Graphics& g, const PaintContext& c, bool withGlows)
{
    using AnalyzerPaths::atAlpha;
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    if (c.plot.isEmpty())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (c.plot.toNearestInt());

    const auto t = mandalaPhase;
    const auto centre = c.plot.getCentre();
    const auto R = mandalaRadius (c.plot);
    const auto pulse = mandalaPulse (t);
    const auto L = mandalaLevel (c.intensity);
    const juce::Colour H[] = { cyclingHue (0.77f, 0.012f, t), cyclingHue (0.88f, 0.018f, t), cyclingHue (0.48f, 0.015f, t),
                               cyclingHue (0.24f, 0.011f, t), cyclingHue (0.11f, 0.014f, t) };
    // At visual load 0 the mandala draws 10 petals and 8 orbiting circles instead of 16 and 12.
    const auto eco = c.visualLoad() == 0;
    const auto petals = eco ? 10 : 16;
    const auto circles = eco ? 8 : 12;
    const auto Rp = R * pulse;

    if (withGlows)
        paintMandalaGlows (g, c, t);

    // Petals run from ri to the tip ro. With Rp 147, ro is 152.9 and ri is 67.3.
    const auto ro = 1.04f * Rp, ri = 0.44f * ro;
    // Petals cycle through H[1], H[2], H[0] and H[3]. H[4] is left for the squares and the centre.
    const int petalColour[] = { 1, 2, 0, 3 };

    for (int i = 0; i < petals; ++i)
    {
        // The petal set turns 0.22 rad per unit of phase, with petals evenly spaced around the
        // full circle.
        const auto a = 0.22f * t + twoPi * (float) i / (float) petals;
        juce::Path petal;
        petal.startNewSubPath (polar (centre, ri, a));
        // Two quadratic arcs, with control points at 0.78·ro and 0.16 rad to either side, go from
        // the inner point to the tip and back, giving a lens-shaped petal.
        petal.quadraticTo (polar (centre, 0.78f * ro, a - 0.16f), polar (centre, ro, a));
        petal.quadraticTo (polar (centre, 0.78f * ro, a + 0.16f), polar (centre, ri, a));
        petal.closeSubPath();

        const auto colour = H[petalColour[i % 4]];
        // The fill goes through fillWithColour, so it uses the canvas when g draws into it. The
        // outline is stroked at about 3.6 times the fill's alpha.
        fillWithColour (g, petal, atAlpha (colour, 0.032f * L));
        g.setColour (atAlpha (colour, 0.115f * L));
        g.strokePath (petal, juce::PathStrokeType (1.0f));
    }

    const auto ring = 0.62f * Rp;
    g.setColour (atAlpha (H[2], 0.1f * L));
    g.drawEllipse (juce::Rectangle<float> (2.0f * ring, 2.0f * ring).withCentre (centre), 0.9f);

    const int circleColour[] = { 2, 1, 4 };

    for (int i = 0; i < circles; ++i)
    {
        // The circles orbit against the petals at -0.36 rad per unit of phase. Their centres sit
        // at 0.64·ring with radius 0.4·ring, so each one spans 0.24 to 1.04 of ring and crosses
        // the ring line.
        const auto b = -0.36f * t + twoPi * (float) i / (float) circles;
        const auto r = 0.4f * ring;
        g.setColour (atAlpha (H[circleColour[i % 3]], 0.095f * L));
        g.drawEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (polar (centre, 0.64f * ring, b)), 0.85f);
    }

    // Two squares with corners at 0.36·Rp turn at 0.58 rad per unit of phase. The second is offset
    // by π/4, so together they outline an eight-pointed star.
    for (int k = 0; k < 2; ++k)
    {
        juce::Path square;

        for (int m = 0; m < 4; ++m)
        {
            const auto p = polar (centre, 0.36f * Rp, 0.58f * t + (float) k * juce::MathConstants<float>::pi / 4.0f
                                                          + (float) m * juce::MathConstants<float>::halfPi);
            if (m == 0)
                square.startNewSubPath (p);
            else
                square.lineTo (p);
        }

        square.closeSubPath();
        g.setColour (atAlpha (k == 0 ? H[4] : H[3], 0.13f * L));
        g.strokePath (square, juce::PathStrokeType (1.0f));
    }

    // The centre radius is at least 4 px so it stays visible in small plots. With Rp 50, 0.06·Rp
    // is 3, so 4 is used.
    const auto rc = std::max (0.06f * Rp, 4.0f);
    // The centre glow goes through the canvas when g draws into it, bounded by g's clip bounds.
    // Otherwise it uses the theme's glow fill.
    if (canvas.isDrawingInto (g))
        canvas.fillRadialGlow (centre.x, centre.y, 4.5f * rc, H[4], 0.16f * L, g.getClipBounds());
    else
        TulmaraTheme::fillRadialGlow (g, centre.x, centre.y, 4.5f * rc, H[4], 0.16f * L);
    g.setColour (atAlpha (H[4], 0.18f * L));
    g.drawEllipse (juce::Rectangle<float> (2.0f * rc, 2.0f * rc).withCentre (centre), 1.0f);
}
