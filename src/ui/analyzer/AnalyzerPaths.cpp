/*
 * Builds the analyser's drawable curves and glowing strokes. Spectrum levels are smoothed by
 * repeated three-tap passes, placed as points through AnalyzerGeometry and joined into a path of
 * quadratic segments. eqCurveDb sums each node's contribution at every display band. A glowing
 * stroke is a stack of halo strokes from glowHalo, widest first, with the two core strokes of
 * strokeGlowCore on top.
 */
#include "ui/analyzer/AnalyzerPaths.h"

#include "dsp/ResonanceFormulas.h"
#include "ui/analyzer/AnalyzerGeometry.h"

#include <cmath>

namespace AnalyzerPaths
{
    namespace
    {
        // Every Curve and point array here holds n entries, indexed 0..n-1.
        constexpr int n = AnalyzerFrame::numPoints;

        void smoothingPass (Curve& v, float weight) noexcept
        {
            // Each output is computed from the values as they were before this pass; smoothing in
            // place would feed an already smoothed left neighbour into the next point. Both end
            // points are never written, so they keep their values.
            Curve out = v;

            for (int i = 1; i < n - 1; ++i)
            {
                const auto smoothed = 0.25f * v[(size_t) i - 1] + 0.5f * v[(size_t) i] + 0.25f * v[(size_t) i + 1];
                // The weight blends toward the kernel result: 1 takes it fully, and 0.4 moves each
                // point 40% of the way.
                out[(size_t) i] = v[(size_t) i] + weight * (smoothed - v[(size_t) i]);
            }

            v = out;
        }
    } // namespace

    juce::Colour atAlpha (juce::Colour colour, float alpha) noexcept
    {
        return colour.withAlpha ((juce::uint8) std::lround (255.0f * juce::jlimit (0.0f, 1.0f, alpha)));
    }

    void smoothCurve (Curve& values, float s) noexcept
    {
        // At an s of 0.005 or less the curve is left unchanged.
        if (s <= 0.005f)
            return;

        // For example, s = 0.37 gives three full passes and then a partial pass of weight about
        // 0.7.
        const auto passes = (int) std::floor (10.0f * s);

        for (int p = 0; p < passes; ++p)
            smoothingPass (values, 1.0f);

        const auto remainder = 10.0f * s - (float) passes;

        if (remainder > 0.001f)
            smoothingPass (values, remainder);
    }

    void buildSmoothPath (juce::Path& out, const juce::Point<float>* p, float roundness)
    {
        out.clear();
        out.setUsingNonZeroWinding (true);
        out.preallocateSpace (3 * 5 * n);
        out.startNewSubPath (p[0]);

        // For example, a roundness of 0.5 gives t = 0.7, and any roundness above about 0.71 gives
        // t = 1.
        const auto t = juce::jlimit (0.0f, 1.0f, 1.4f * roundness);

        if (t <= 0.01f)
        {
            for (int i = 1; i < n; ++i)
                out.lineTo (p[i]);
            return;
        }

        for (int i = 0; i < n - 2; ++i)
        {
            const auto control = p[i + 1];
            const auto mid = (p[i + 1] + p[i + 2]) * 0.5f;
            // Each segment uses the next point as its control and ends part of the way toward the
            // midpoint of the following two points. At t = 1 it ends exactly on that midpoint,
            // which gives the fully rounded curve; a smaller t ends nearer the control point and
            // leaves sharper corners.
            out.quadraticTo (control, control + (mid - control) * t);
        }

        // The loop's last segment stops short of the final point, so a straight line closes the
        // curve there.
        out.lineTo (p[n - 1]);
    }

    void buildSpectrumPath (float smoothness, juce::Rectangle<float> area, const float* levelsDb, float topHz,
                            juce::Path& out)
    {
        Curve values;
        std::copy (levelsDb, levelsDb + n, values.begin());
        // The 0.14 floor means at least one full pass and a 0.4 partial pass (10 × 0.14 = 1.4).
        smoothCurve (values, juce::jlimit (0.0f, 1.0f, std::max (smoothness, 0.14f)));

        juce::Point<float> points[n];

        for (int j = 0; j < n; ++j)
            points[j] = { AnalyzerGeometry::frequencyToX (AnalyzerGeometry::displayPointFrequency (j, topHz), area),
                          AnalyzerGeometry::levelToY (values[(size_t) j], area) };

        // The 0.32 floor gives t of at least 0.448, so a spectrum is never drawn with straight
        // lines.
        buildSmoothPath (out, points, std::max (smoothness, 0.32f));
    }

    Curve eqCurveDb (const NodeTable& nodes) noexcept
    {
        using namespace ResonanceFormulas;

        Curve v {};

        for (int j = 0; j < n; ++j)
        {
            // Point 0 lies at 10^log10MinFrequency and point 127 three decades above it, with
            // equal ratios between neighbouring points.
            const auto f = std::pow (10.0f, AnalyzerGeometry::log10MinFrequency + 3.0f * (float) j / 127.0f);
            auto sum = 0.0f;

            for (const auto& node : nodes)
            {
                switch (nodeRole (node))
                {
                    case NodeRole::lowCutFactor:
                        // The engine only protects below a low cut; the view shows that as a floor.
                        if (node.freq > 22.0f)
                            sum += -12.0f * (1.0f - nodeCurveValue (f, node));
                        break;
                    case NodeRole::eqTerm:
                        sum += nodeCurveValue (f, node);
                        break;
                    case NodeRole::none:
                        break;
                }
            }

            v[(size_t) j] = juce::jlimit (-18.0f, 14.0f, sum);
        }

        return v;
    }

    Halo glowHalo (float intensity, int haloMode, float width) noexcept
    {
        const auto e = juce::jlimit (0.0f, 2.0f, intensity);
        Halo halo;

        if (haloMode == 0 || e <= 0.01f)
            return halo;

        const auto wide = haloMode == 1;
        // The loop runs from passes down to 0, which gives passes + 1 strokes (12 or 8) and fits
        // the 12-entry array. The largest u comes first, so the widest stroke is drawn first.
        const auto passes = wide ? 11 : 7;
        const auto spread = 4.2f * e + (wide ? 6.4f : 5.2f);
        const auto base = (wide ? 8.0f / 12.0f : 1.0f) * 0.095f;

        for (int m = passes; m >= 0; --m)
        {
            const auto u = (float) m / (float) passes;
            // Alpha falls off as exp(-2.8 u²) and is capped at 0.28. For example, mode 2 at
            // intensity 1 gives an innermost alpha of 0.095 at 1.25 × width and an outermost alpha
            // of about 0.006 at 10.65 × width.
            const auto alpha = std::min (std::exp (-2.8f * u * u) * base * e, 0.28f);
            halo.passes[(size_t) halo.count++] = { (u * spread + 1.25f) * width, atAlpha (juce::Colours::black, alpha).getAlpha() };
        }

        return halo;
    }

    void strokeGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float intensity,
                         int haloMode, float width)
    {
        const auto halo = glowHalo (intensity, haloMode, width);

        for (int m = 0; m < halo.count; ++m)
        {
            g.setColour (colour.withAlpha (halo.passes[(size_t) m].alpha));
            g.strokePath (path, juce::PathStrokeType (halo.passes[(size_t) m].width, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }

        // The core is drawn after the halo, so it sits on top of it.
        strokeGlowCore (g, path, colour, intensity, width);
    }

    void strokeGlowCore (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float intensity, float width)
    {
        const auto e = juce::jlimit (0.0f, 2.0f, intensity);
        const auto round = [] (float w) { return juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };

        g.setColour (colour.brighter (std::min (0.1f * e, 0.25f)).withAlpha ((juce::uint8) 0xF7));
        g.strokePath (path, round (width));

        // At intensity 1 the inner line is mixed 72% toward white; the 0.88 cap is reached at
        // intensity 2.
        g.setColour (colour.interpolatedWith (juce::Colours::white, std::min (0.56f + 0.16f * e, 0.88f)).withAlpha ((juce::uint8) 0xF0));
        g.strokePath (path, round (0.42f * width));
    }
} // namespace AnalyzerPaths
