/*
 * Paints the editor window's backdrop in logical pixels. The layers are a window fill, a rounded
 * panel inset 5 px with a texture chosen by the theme style and clipped to the panel, edge
 * highlights, four screw heads, a top inset plate, and a bottom plate whose height grows with the
 * font scale. paintEditorBackground draws into any Graphics. renderEditorBackground rasterises it
 * at a pixel scale into an image, handed back as RGB when every pixel came out opaque. Every
 * colour and the light-or-dark choice come from the ThemeEntry; stripPlateHeight gives the bottom
 * plate's height.
 */
#include "ui/editor/EditorBackground.h"

#include "ui/theme/ThemeDrawing.h"

#include <cmath>

namespace TulmaraEditor
{
    using namespace TulmaraTheme;

    namespace
    {
        // Picks one of two colour words by the theme's isLight flag.
        juce::Colour lightOrDark (const ThemeEntry& t, juce::uint32 light, juce::uint32 dark)
        {
            return juce::Colour (t.isLight ? light : dark);
        }

        // Draws 1 px strips every step px from r's top. A strip starting less than 1 px above the
        // bottom reaches past r; in paintTexture the panel clip cuts it.
        void fillHairlines (juce::Graphics& g, juce::Rectangle<float> r, int step, juce::Colour colour)
        {
            g.setColour (colour);

            for (auto y = r.getY(); y < r.getBottom(); y += (float) step)
                g.fillRect (r.getX(), y, r.getWidth(), 1.0f);
        }

        // Lays 6 px tiles checkered by row+column parity. Each tile has two cells, 3.12 and 2.88
        // px wide (together 6) and 5.52 high, leaving a 0.48 px gap under each row. Odd and even
        // tiles swap colour pairs, then a corner-to-centre gradient washes over the whole panel.
        void paintCarbonWeave (juce::Graphics& g, juce::Rectangle<float> r)
        {
            const juce::Colour oddA (0x47000000), evenA (0x0EFFFFFF), oddB (0x06FFFFFF), evenB (0x2E000000);
            int row = 0;

            for (auto y = r.getY(); y < r.getBottom(); y += 6.0f, ++row)
            {
                int column = 0;

                for (auto x = r.getX(); x < r.getRight(); x += 6.0f, ++column)
                {
                    const auto odd = ((row + column) & 1) != 0;
                    g.setColour (odd ? oddA : evenA);
                    g.fillRect (x, y, 3.12f, 5.52f);
                    g.setColour (odd ? oddB : evenB);
                    g.fillRect (x + 3.12f, y, 2.88f, 5.52f);
                }
            }

            // A linear gradient holds its end colour past the end point, so only the area between
            // the top-left corner and the centre is tinted.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x16FFFFFF), r.getX(), r.getY(),
                                                     juce::Colour (0x00FFFFFF), r.getX() + 0.5f * r.getWidth(), r.getY() + 0.5f * r.getHeight(), false));
            g.fillRect (r);
        }

        // A vertical sheen fades out by 42% of the height. Then comes a diagonal band whose ends
        // are transparent and whose colour sits at stops 0.35, 0.5 and 0.65, and last faint 3 px
        // hairlines.
        void paintLiquidGlass (juce::Graphics& g, juce::Rectangle<float> r)
        {
            const auto x0 = r.getX(), y0 = r.getY(), w = r.getWidth(), h = r.getHeight();
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x9EFFFFFF), x0, y0, juce::Colour (0x00FFFFFF), x0, y0 + 0.42f * h, false));
            g.fillRect (r);

            juce::ColourGradient diagonal (juce::Colour (0x00FFFFFF), x0 + 0.12f * w, y0, juce::Colour (0x00FFFFFF), x0 + 0.78f * w, y0 + h, false);
            diagonal.addColour (0.35, juce::Colour (0x57FFFFFF));
            diagonal.addColour (0.5, juce::Colour (0x289FD6FF));
            diagonal.addColour (0.65, juce::Colour (0x2EFFFFFF));
            g.setGradientFill (diagonal);
            g.fillRect (r);

            fillHairlines (g, r, 3, juce::Colour (0x03000000));
        }

        // One corner-to-corner gradient plus 3 px hairlines.
        void paintIce (juce::Graphics& g, juce::Rectangle<float> r)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x50FFFFFF), r.getX(), r.getY(),
                                                     juce::Colour (0x385DA9F5), r.getRight(), r.getBottom(), false));
            g.fillRect (r);
            fillHairlines (g, r, 3, juce::Colour (0x032563EB));
        }

        void paintMandala (juce::Graphics& g, juce::Rectangle<float> r)
        {
            const auto x0 = r.getX(), y0 = r.getY(), w = r.getWidth(), h = r.getHeight();
            const auto c = r.getCentre();
            // 0.56 of the diagonal exceeds the half diagonal, so the radial gradient and the
            // spokes reach past every corner of the panel.
            const auto rr = 0.56f * std::hypot (w, h);

            juce::ColourGradient radial (juce::Colour (0x42D946EF), c.x, c.y, juce::Colour (0x3000F5D4), c.x + rr, c.y, true);
            radial.addColour (0.28, juce::Colour (0x3A8B5CF6));
            radial.addColour (0.55, juce::Colour (0x28FF00CC));
            radial.addColour (0.76, juce::Colour (0x20A3FF12));
            radial.addColour (0.92, juce::Colour (0x241D1148));
            g.setGradientFill (radial);
            g.fillRect (r);

            fillRadialGlow (g, x0 + 0.14f * w, y0 + 0.18f * h, 0.34f * w, juce::Colour (0xFF00F5D4), 0.13f);
            fillRadialGlow (g, x0 + 0.86f * w, y0 + 0.82f * h, 0.36f * w, juce::Colour (0xFFFF00AA), 0.13f);
            fillRadialGlow (g, x0 + 0.82f * w, y0 + 0.22f * h, 0.26f * w, juce::Colour (0xFFB4FF00), 0.08f);

            static const juce::uint32 palette[] = { 0xFFFF00E6, 0xFF00F5D4, 0xFFA855F7, 0xFFB4FF00, 0xFFFFBE0B, 0xFF38BDF8 };
            const auto twoPi = juce::MathConstants<float>::twoPi;

            for (int j = 1; j <= 4; ++j)
            {
                // Rings sit at 0.22, 0.44, 0.66 and 0.88 of rr, coloured from palette[1..4]. Each
                // carries 12 circles of radius 0.44·rj, and each ring is turned a further 0.26
                // rad.
                const auto rj = 0.22f * (float) j * rr;
                g.setColour (juce::Colour (palette[j]).withAlpha ((juce::uint8) 0x1C));
                g.drawEllipse (c.x - rj, c.y - rj, 2.0f * rj, 2.0f * rj, 1.05f);

                for (int k = 0; k < 12; ++k)
                {
                    const auto a = (float) k / 12.0f * twoPi + 0.26f * (float) j;
                    const auto sr = 0.44f * rj;
                    const auto cx = c.x + rj * std::cos (a), cy = c.y + rj * std::sin (a);
                    // (j + k) % 6 walks all six palette entries around each ring, starting one
                    // entry later on each ring.
                    g.setColour (juce::Colour (palette[(j + k) % 6]).withAlpha ((juce::uint8) 0x11));
                    g.drawEllipse (cx - sr, cy - sr, 2.0f * sr, 2.0f * sr, 0.9f);
                }
            }

            for (int i = 0; i < 24; ++i)
            {
                const auto a = (float) i / 24.0f * twoPi;
                // Spokes start 28 px out, leaving the centre clear, and odd spokes are drawn
                // fainter.
                g.setColour (juce::Colour (palette[i % 6]).withAlpha ((juce::uint8) ((i & 1) != 0 ? 0x09 : 0x13)));
                g.drawLine (c.x + 28.0f * std::cos (a), c.y + 28.0f * std::sin (a), c.x + rr * std::cos (a), c.y + rr * std::sin (a), 0.85f);
            }
        }

        void paintTexture (juce::Graphics& g, juce::Rectangle<float> r, const ThemeEntry& t)
        {
            switch (t.style)
            {
                case ThemeStyle::carbonWeave: paintCarbonWeave (g, r); break;
                case ThemeStyle::liquidGlass: paintLiquidGlass (g, r); break;
                case ThemeStyle::ice:         paintIce (g, r); break;
                case ThemeStyle::mandala:     paintMandala (g, r); break;
                // Any style not listed gets 2 px hairlines, dark on light themes and light on dark
                // ones.
                default:                      fillHairlines (g, r, 2, lightOrDark (t, 0x03000000, 0x03FFFFFF)); break;
            }
        }

        juce::Path hexagon (float cx, float cy, float radius)
        {
            juce::Path p;

            for (int n = 0; n < 6; ++n)
            {
                // The six corners are π/3 apart, starting at 0.25 rad, so no edge lies along an
                // axis.
                const auto a = 0.25f + (float) n * juce::MathConstants<float>::pi / 3.0f;
                const juce::Point<float> corner (cx + radius * std::cos (a), cy + radius * std::sin (a));

                if (n == 0)
                    p.startNewSubPath (corner);
                else
                    p.lineTo (corner);
            }

            p.closeSubPath();
            return p;
        }

        void fillCircle (juce::Graphics& g, float cx, float cy, float radius)
        {
            g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
        }

        // Paints from back to front, each layer covering the last. First come three shadow discs
        // shifted further down-right as they grow, then a washer lit along the diagonal from
        // capHighlight to capShadow. On top go a hex head lit the same way, a highlight ring, a
        // dark hex socket and a short light line below it.
        void drawScrewHead (juce::Graphics& g, float cx, float cy, const ThemeEntry& t)
        {
            g.setColour (lightOrDark (t, 0x07000000, 0x10000000));
            fillCircle (g, cx + 1.71f, cy + 2.85f, 8.15f);
            g.setColour (lightOrDark (t, 0x0E000000, 0x20000000));
            fillCircle (g, cx + 1.14f, cy + 1.9f, 7.5f);
            g.setColour (lightOrDark (t, 0x14000000, 0x30000000));
            fillCircle (g, cx + 0.57f, cy + 0.95f, 6.85f);

            const auto cap = t.colour (capHighlight), shade = t.colour (capShadow);
            constexpr float washer = 6.82f;
            g.setGradientFill (juce::ColourGradient (cap.brighter (0.15f), cx - washer, cy - washer, shade.darker (0.3f), cx + washer, cy + washer, false));
            fillCircle (g, cx, cy, washer);
            g.setColour (juce::Colour (0x8C000000));
            g.drawEllipse (cx - washer, cy - washer, 2.0f * washer, 2.0f * washer, 0.85f);

            constexpr float head = 5.456f;
            const auto headPath = hexagon (cx, cy, head);
            g.setGradientFill (juce::ColourGradient (cap.brighter (0.2f), cx - head, cy - head, shade.darker (0.35f), cx + head, cy + head, false));
            g.fillPath (headPath);
            g.setColour (juce::Colour (0x8C000000));
            g.strokePath (headPath, juce::PathStrokeType (0.85f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

            constexpr float ring = 3.92832f;
            g.setColour (lightOrDark (t, 0xB8FFFFFF, 0x59FFFFFF));
            g.drawEllipse (cx - ring, cy - ring, 2.0f * ring, 2.0f * ring, 0.75f);

            g.setColour (juce::Colour (0xFF0B0D12));
            g.fillPath (hexagon (cx, cy, 2.356f));

            g.setColour (juce::Colour (0x3DFFFFFF));
            g.drawLine (cx - 1.178f, cy + 1.5314f, cx + 1.178f, cy + 1.5314f, 0.7f);
        }

        void drawInsetPlate (juce::Graphics& g, juce::Rectangle<float> r, const ThemeEntry& t, float corner)
        {
            const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

            // Liquid glass draws its own pale plate with an outline and a highlight inset 1 px,
            // then returns before the theme colours are used.
            if (t.style == ThemeStyle::liquidGlass)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xC8FFFFFF), x, y, juce::Colour (0xA0D8E4F2), x, y + h, false));
                g.fillRoundedRectangle (r, corner);
                g.setColour (juce::Colour (0x456B84A6));
                g.drawRoundedRectangle (r, corner, 1.2f);
                g.setColour (juce::Colour (0xD9FFFFFF));
                // jmax keeps the inset rectangle from going negative on plates narrower than 2 px,
                // and keeps its corner at least 1 px.
                g.drawRoundedRectangle ({ x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) },
                                        juce::jmax (corner - 1.0f, 1.0f), 1.0f);
                return;
            }

            // Light themes shade controlSurface, darker at the top and brighter at the bottom;
            // dark themes take glassTop and glassBottom.
            const auto top = t.isLight ? t.colour (controlSurface).darker (0.06f) : t.colour (glassTop);
            const auto bottom = t.isLight ? t.colour (controlSurface).brighter (0.05f) : t.colour (glassBottom);
            g.setGradientFill (juce::ColourGradient (top, x, y, bottom, x, y + h, false));
            g.fillRoundedRectangle (r, corner);
            g.setColour (lightOrDark (t, 0x2E000000, 0xB8000000));
            g.drawRoundedRectangle (r, corner, 1.3f);
            g.setColour (lightOrDark (t, 0xB8FFFFFF, 0x14FFFFFF));
            // The highlight runs along the bottom edge between the rounded corners only.
            g.drawLine (x + corner, y + h - 0.5f, x + w - corner, y + h - 0.5f, 1.0f);
        }
    } // namespace

    int stripPlateHeight (float fontScale) noexcept
    {
        // k is 0 at font scale 1 and 1 at scale 4. Scale 2.5 gives k 0.5 and a height of 165.
        const auto k = (fontScale - 1.0f) / 3.0f;

        // Above scale 4 the height is held at 178. At or below scale 1, the jmax keeps it at 152.
        if (k > 1.0f)
            return 178;

        return (int) std::lround (152.0f + 26.0f * juce::jmax (k, 0.0f));
    }

    namespace
    {
        bool isOpaque (const juce::Image& image)
        {
            // Pixels are read as PixelARGB, which matches the ARGB image that
            // renderEditorBackground passes. The scan stops at the first pixel whose alpha is not
            // 255.
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

            for (int y = 0; y < data.height; ++y)
                for (int x = 0; x < data.width; ++x)
                    if (reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() != 0xff)
                        return false;

            return true;
        }
    } // namespace

    void paintEditorBackground (juce::Graphics& g, int W, int H, const ThemeEntry& t, float fontScale)
    {
        // Sizes clamp at 0 so a window under 10 px gives an empty panel instead of a negative one.
        const juce::Rectangle<float> panel (5.0f, 5.0f, (float) juce::jmax (0, W - 10), (float) juce::jmax (0, H - 10));

        g.fillAll (t.colour (windowBackground));

        g.setGradientFill (juce::ColourGradient (t.colour (panelTop), 5.0f, 5.0f, t.colour (panelBottom), 5.0f, 5.0f + panel.getHeight(), false));
        g.fillRoundedRectangle (panel, 10.0f);

        {
            // Textures fill the panel's full rectangle, and some draw past it, so the rounded clip
            // keeps them inside the corners. The clip ends with the block, so the outlines below
            // are not cut.
            juce::Graphics::ScopedSaveState clipped (g);
            juce::Path rounded;
            rounded.addRoundedRectangle (panel, 10.0f);
            g.reduceClipRegion (rounded);
            paintTexture (g, panel, t);
        }

        g.setColour (lightOrDark (t, 0x3D000000, 0xBF000000));
        g.drawRoundedRectangle (panel, 10.0f, 1.4f);

        // The inner highlight sits 1 px inside the panel with radius 9 against the panel's 10.
        const juce::Rectangle<float> inner (6.0f, 6.0f, juce::jmax (0.0f, panel.getWidth() - 2.0f), juce::jmax (0.0f, panel.getHeight() - 2.0f));

        if (t.style == ThemeStyle::liquidGlass)
        {
            g.setColour (juce::Colour (0xE0FFFFFF));
            g.drawRoundedRectangle (inner, 9.0f, 1.5f);
        }
        else
        {
            g.setColour (lightOrDark (t, 0xADFFFFFF, 0x24FFFFFF));
            g.drawRoundedRectangle (inner, 9.0f, 1.0f);
        }

        const auto w = (float) W, h = (float) H;
        // The screws sit 16 px in from the sides and 28 px from the top and bottom.
        drawScrewHead (g, 16.0f, 28.0f, t);
        drawScrewHead (g, w - 16.0f, 28.0f, t);
        drawScrewHead (g, 16.0f, h - 28.0f, t);
        drawScrewHead (g, w - 16.0f, h - 28.0f, t);

        // The top plate is inset 30 px on each side and spans y 11 to 81.
        drawInsetPlate (g, { 30.0f, 11.0f, w - 60.0f, 70.0f }, t, 7.0f);

        g.setColour (lightOrDark (t, 0x24000000, 0x24FFFFFF));
        g.fillRect (162, 15, 1, 29);

        // The separator is drawn only when W is over 76, so its width W - 76 is positive.
        if (W - 38 > 38)
        {
            g.setColour (lightOrDark (t, 0x14000000, 0x14FFFFFF));
            g.fillRect (38, 48, W - 76, 1);
        }

        const auto sh = (float) stripPlateHeight (fontScale);
        // The bottom plate ends 14 px above the window's bottom, using the same height
        // stripPlateHeight reports.
        drawInsetPlate (g, { 30.0f, h - sh - 14.0f, w - 60.0f, sh }, t, 8.0f);
    }

    juce::Image renderEditorBackground (int W, int H, float scale, const ThemeEntry& t, float fontScale)
    {
        // The pixel size is rounded up and at least 1: W 401 at scale 1.5 gives 601.5, so 602
        // pixels. The image starts cleared, and the scale transform lets the painting work in
        // logical units.
        const auto pw = juce::jmax (1, (int) std::ceil ((float) W * scale));
        const auto ph = juce::jmax (1, (int) std::ceil ((float) H * scale));
        juce::Image image (juce::Image::ARGB, pw, ph, true);
        {
            // The Graphics lives in its own block so drawing ends before isOpaque reads the
            // pixels.
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            paintEditorBackground (g, W, H, t, fontScale);
        }

        // JUCE copies an opaque RGB image into the window several times faster than it blends an
        // ARGB one, to the same pixels.
        return isOpaque (image) ? image.convertedToFormat (juce::Image::RGB) : image;
    }
} // namespace TulmaraEditor
