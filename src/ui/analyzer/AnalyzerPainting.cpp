// The analyser's signal layers: panel, grid, spectra, peak trace, protected zone, ceiling line,
// suppression curtain, EQ curve, title and status pill, in their painting order.

#include "ui/analyzer/AnalyzerPaintContext.h"
#include "ui/analyzer/AnalyzerPaths.h"

#include "processor/TulmaraAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    using namespace TulmaraTheme;
    using AnalyzerPaths::atAlpha;

    const juce::Colour gridColour { 0xFF7D8A9C };

    juce::Path roundedRectangle (juce::Rectangle<float> area, float cornerSize)
    {
        juce::Path path;
        path.addRoundedRectangle (area, cornerSize);
        return path;
    }

    juce::Path closedTo (const juce::Path& curve, juce::Point<float> a, juce::Point<float> b)
    {
        auto closed = curve;
        closed.lineTo (a);
        closed.lineTo (b);
        closed.closeSubPath();
        return closed;
    }
} // namespace

void SpectralAnalyzerView::paint (juce::Graphics& screen)
{
    if (onPaintStarted != nullptr)
        onPaintStarted();

    auto& lf = hardwareLookAndFeelOf (*this);

    // The display record: nodes from the message thread's table, so that the audio thread's side
    // of the node hand-over stays untouched.
    const auto record = processor.makeDisplayParameters();

    // The kept pictures are kept at the display's pixel density, as the window keeps its own
    // background: the component's scale, or the context's where the platform renders at a higher
    // density.
    const auto scale = juce::jlimit (1.0f, 3.0f, juce::jmax (juce::Component::getApproximateScaleFactorForComponent (this),
                                                             screen.getInternalContext().getPhysicalPixelScaleFactor()));
    const PaintContext c { lf,
                           lf.getCurrentTheme(),
                           lf.isLive,
                           juce::jlimit (0.0f, 2.0f, lf.glowIntensity),
                           processor.userSettings,
                           record,
                           juce::jlimit (0.0f, 1.0f, record.curveSmooth),
                           getPlotArea(),
                           lf.glowColor,
                           lf.getCurrentTheme().colour (analyserAccent),
                           scale };

    const auto mandalaLive = c.live && c.theme.style == ThemeStyle::mandala;

    // Layers 1 to 3 and the grid labels (and the grid lines, unless the mandala turns under
    // them) change only with the size, theme, glow and live state.
    AnalyzerLayerCache::BackgroundKey key;
    key.width = getWidth();
    key.height = getHeight();
    key.themeIndex = lf.themeIndex;
    key.fontIndex = lf.fontIndex;
    key.glowArgb = lf.glowColor.getARGB();
    key.intensity = c.intensity;
    key.fontScale = lf.fontScale;
    key.positionInParent = getPosition();
    key.scale = scale;
    key.live = c.live;
    key.withGridLines = ! mandalaLive;
    key.gainLabels = AnalyzerGeometry::gainLabelBoxes (c.record.nodes, c.plot);

    // Frequency labels that would crowd the one before them are left out, and while the pointer
    // readout shows, so are the axis labels its tags would touch.
    const auto axis = axisLabels (c.record.nodes, c.plot);
    hiddenAxisLabels = crowdedAxisLabels (axis, lf)
                     | (mouseInPlot && AnalyzerGeometry::isInsidePlot (lastMousePos, c.plot) ? labelsUnderReadout (axis, lastMousePos, c.plot, lf) : 0u);
    key.hiddenLabels = hiddenAxisLabels;

    const auto renderBackground = [this, &c, mandalaLive] (juce::Graphics& bg)
    {
        paintBehind (bg);
        paintBackground (bg, c);
        paintGrid (bg, c, ! mandalaLive, true);
    };

    // The mandala's three large glows lie right on the background and change slowly: they are
    // kept with it at phases 0.1 apart (7 frames at 60 Hz), where hue and size move so little
    // that the picture differs from the exact one by one step of 8-bit colour at most (two in
    // a few pixels in ten thousand, where all three glows round the other way).
    const auto keepGlows = mandalaLive && AnalyzerLayerCache::keepSlowPictures && AnalyzerLayerCache::keepLayers && scale == 1.0f;
    constexpr auto glowPhaseStep = 0.1f;
    const auto glowStep = (int) std::lround (mandalaPhase / glowPhaseStep);

    const auto& background = keepGlows
        ? layerCache.background (key, renderBackground, glowStep,
                                 [this, &c, glowStep] (juce::Image& bg) { paintMandalaGlows (bg, c, glowPhaseStep * (float) glowStep); })
        : layerCache.background (key, renderBackground);

    if (! background.isValid())
        return;

    // Painted at one pixel per unit, the picture is composed by the canvas (in the window's image,
    // or in an image of its own copied out once); otherwise (a scaled display, a small repaint)
    // JUCE draws every layer directly.
    const auto viaCanvas = scale == 1.0f && AnalyzerLayerCache::keepLayers && AnalyzerCanvas::suits (screen, getLocalBounds());
    auto& g = viaCanvas ? canvas.begin (background, getLocalBounds(), screen) : screen;

    if (! AnalyzerLayerCache::keepLayers)
    {
        renderBackground (g);
    }
    else if (! viaCanvas)
    {
        // One kept pixel to one physical pixel where the context draws at the kept scale.
        g.setOpacity (1.0f);
        g.drawImageTransformed (background, juce::AffineTransform::scale (1.0f / scale));
    }

    if (mandalaLive)
    {
        paintMandala (g, c, ! keepGlows);
        paintGrid (g, c, true, false);
    }

    if (c.live)
    {
        paintSpectra (g, c);

        if (! c.settings.sub500AdaptiveFocus)
        {
            // Depends on the plot only.
            const auto changed = c.plot != protectedZonePlot;
            protectedZonePlot = c.plot;
            protectedZoneLayer.paint (
                g, &canvas, scale, changed,
                [this, &c] { return c.plot.expanded (8.0f).getSmallestIntegerContainer().getIntersection (getLocalBounds()); },
                [this, &c] (juce::Graphics& layer) { paintProtectedZone (layer, c); });
        }

        paintCeilingLine (g, c);
        paintSoloBand (g, c);

        if (c.settings.suppressionCurtain)
            paintCurtain (g, c);

        paintMarkers (g, c);
    }

    paintEqCurve (g, c);
    paintReadouts (g, c);
    paintNodes (g, c);
    paintStatus (g, c);

    if (viaCanvas)
        canvas.finish (screen);
}

void SpectralAnalyzerView::fillWithGradient (juce::Graphics& g, const juce::Path& path, const juce::ColourGradient& gradient)
{
    if (canvas.isDrawingInto (g))
    {
        canvas.fillPath (path, gradient, g.getClipBounds());
        return;
    }

    g.setGradientFill (gradient);
    g.fillPath (path);
}

void SpectralAnalyzerView::fillWithColour (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    if (canvas.isDrawingInto (g))
    {
        canvas.fillPath (path, colour, g.getClipBounds());
        return;
    }

    g.setColour (colour);
    g.fillPath (path);
}

void SpectralAnalyzerView::fillKeptShape (juce::Graphics& g, KeptShape& shape, const std::array<float, 5>& geometry,
                                          const std::function<juce::Path()>& build, juce::Colour colour)
{
    if (! canvas.isDrawingInto (g))
    {
        g.setColour (colour);
        g.fillPath (build());
        return;
    }

    if (! shape.edges.has_value() || shape.geometry != geometry)
    {
        // Limited by the shape's own bounds only, the table holds its spans unclamped: filled
        // within a clip, it covers what a table built for that clip covers.
        const auto path = build();
        shape.edges.emplace (path.getBounds().getSmallestIntegerContainer().expanded (1), path, juce::AffineTransform());
        shape.geometry = geometry;
    }

    canvas.fillEdgeTable (*shape.edges, colour, g.getClipBounds());
}

//==============================================================================
void SpectralAnalyzerView::paintBehind (juce::Graphics& g)
{
    // The view is opaque, so that the window does not paint its own background under it at every
    // frame; the panel's rounded corners show the window's surface, which the kept background
    // takes from the window's own paint (its children left out).
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (-getPosition());
    parent->paint (g);
}

void SpectralAnalyzerView::paintBackground (juce::Graphics& g, const PaintContext& c)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawGlassPanel (g, { 0.0f, 0.0f, w, h }, c.theme, 8.0f);

    g.setColour (juce::Colour (0x61000000));
    g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, 24.0f, 6.0f);

    if (w - 8.0f > 8.0f)
    {
        g.setColour (c.live ? c.accent.withAlpha ((juce::uint8) 0x33) : juce::Colour (0x1F4B5563));
        g.fillRect (8.0f, 26.0f, w - 16.0f, 1.0f);
    }

    if (c.live && c.intensity > 0.01f && ! c.plot.isEmpty())
    {
        g.setGradientFill (juce::ColourGradient (atAlpha (c.accent, std::min (0.045f * c.intensity, 0.11f)),
                                                 c.plot.getCentreX(), c.top(),
                                                 atAlpha (c.accent, 0.0f), c.plot.getCentreX(), c.bottom(), false));
        g.fillRect (c.plot);
    }
}

SpectralAnalyzerView::AxisLabels SpectralAnalyzerView::axisLabels (const AnalyzerGeometry::NodeTable& nodes, juce::Rectangle<float> plot)
{
    static const float frequencies[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000, 16000 };
    static const char* frequencyTexts[] = { "50", "100", "200", "500", "1K", "2K", "5K", "10K", "16K" };
    static const char* gainTexts[] = { "+12", "+6", "0 DB", "-6", "-12" };

    AxisLabels labels;

    for (size_t i = 0; i < 9; ++i)
    {
        const auto x = AnalyzerGeometry::frequencyToX (frequencies[i], plot);
        labels[i] = { frequencyTexts[i], { (int) (x - 20.0f), (int) (plot.getBottom() + 2.0f), 40, 16 }, 9.0f, juce::Justification::centred };
    }

    const auto gainBoxes = AnalyzerGeometry::gainLabelBoxes (nodes, plot);

    for (size_t i = 0; i < gainBoxes.size(); ++i)
        labels[9 + i] = { gainTexts[i], gainBoxes[i], AnalyzerGeometry::gainGridDb[i] == 0.0f ? 8.6f : 8.2f,
                          juce::Justification::centredRight };

    return labels;
}

juce::Rectangle<float> SpectralAnalyzerView::axisLabelTextBounds (const AxisLabel& label, const HardwareLookAndFeel& lf)
{
    const auto box = label.box.toFloat();
    const auto font = lf.makeFittedFont (label.text, box.getWidth(), box.getHeight(), label.baseSize);
    const juce::Rectangle<float> text (font.getStringWidthFloat (label.text), font.getHeight());
    return label.justification.appliedToRectangle (text, box).getIntersection (box);
}

AnalyzerGeometry::ReadoutTags SpectralAnalyzerView::readoutTagsFor (juce::Point<float> p, juce::Rectangle<float> plot, const HardwareLookAndFeel& lf)
{
    const auto gain = AnalyzerGeometry::pointerReadout (p, plot).gain.toUpperCase();
    const auto needed = std::ceil (getUiFont (lf.fontIndex, HardwareLookAndFeel::smallestReadable, true).getStringWidthFloat (gain)) + 2.0f;
    return AnalyzerGeometry::readoutTags (p, plot, std::max (28.0f, needed));
}

juce::uint32 SpectralAnalyzerView::crowdedAxisLabels (const AxisLabels& labels, const HardwareLookAndFeel& lf)
{
    constexpr float smallestGap = 6.0f;
    juce::uint32 crowded = 0;
    auto keptRight = std::numeric_limits<float>::lowest();

    for (size_t i = 0; i < 9; ++i)
    {
        const auto text = axisLabelTextBounds (labels[i], lf);

        if (text.isEmpty())
            continue;

        if (text.getX() < keptRight + smallestGap)
            crowded |= 1u << i;
        else
            keptRight = text.getRight();
    }

    return crowded;
}

juce::uint32 SpectralAnalyzerView::labelsUnderReadout (const AxisLabels& labels, juce::Point<float> p, juce::Rectangle<float> plot,
                                                       const HardwareLookAndFeel& lf)
{
    const auto tags = readoutTagsFor (p, plot, lf);
    juce::uint32 touched = 0;

    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto text = axisLabelTextBounds (labels[i], lf);

        if (! text.isEmpty() && (text.intersects (tags.frequency) || text.intersects (tags.gain)))
            touched |= 1u << i;
    }

    return touched;
}

void SpectralAnalyzerView::paintGrid (juce::Graphics& g, const PaintContext& c, bool lines, bool labels)
{
    static const float frequencies[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000, 16000 };

    if (lines && c.plot.getHeight() > 0.0f)
    {
        g.setColour (juce::Colour (c.live ? 0x1C7D8A9Cu : 0x0E7D8A9Cu));

        for (const auto f : frequencies)
            g.fillRect ((float) (int) AnalyzerGeometry::frequencyToX (f, c.plot), c.top(), 1.0f, c.plot.getHeight());
    }

    if (lines && c.plot.getWidth() > 0.0f)
    {
        for (const auto db : AnalyzerGeometry::gainGridDb)
        {
            const auto zero = db == 0.0f;
            g.setColour (atAlpha (gridColour, c.live ? (zero ? 0.14f : 0.085f) : (zero ? 0.08f : 0.045f)));
            g.fillRect (c.left(), (float) (int) AnalyzerGeometry::gainToY (db, c.plot), c.plot.getWidth(), 1.0f);
        }
    }

    if (! labels)
        return;

    const auto axis = axisLabels (c.record.nodes, c.plot);
    drawnAxisLabels = 0;

    for (size_t i = 0; i < axis.size(); ++i)
    {
        if ((hiddenAxisLabels & (1u << i)) != 0)
            continue;

        drawnAxisLabels |= 1u << i;

        const auto& label = axis[i];
        const auto zero = label.text == "0 DB";
        const auto colour = i < 9 ? (c.live ? 0xE09AA3B2u : 0x599AA3B2u)
                                  : (c.live ? (zero ? 0xD99AA3B2u : 0xB29AA3B2u) : 0x529AA3B2u);
        g.setColour (juce::Colour (colour));
        drawFittedThemeText (g, label.text, label.box, label.baseSize, label.justification, c.lf);
    }
}

void SpectralAnalyzerView::paintSpectra (juce::Graphics& g, const PaintContext& c)
{
    const auto top = latestFrame.topFrequencyHz;
    const auto xEnd = AnalyzerGeometry::frequencyToX (AnalyzerGeometry::displayPointFrequency (127, top), c.plot);
    juce::Path path;

    const auto fillUnder = [&] (juce::Colour topColour, juce::Colour bottomColour)
    {
        fillWithGradient (g, closedTo (path, { xEnd, c.bottom() }, { c.left(), c.bottom() }),
                          juce::ColourGradient (topColour, c.left(), c.top(), bottomColour, c.left(), c.bottom(), false));
    };

    if (c.settings.liveInputSpectrum)
    {
        AnalyzerPaths::buildSpectrumPath (c.smooth, c.plot, displayFrame.inputDb, top, path);
        fillUnder (atAlpha (c.analyserAccent, std::min (0.13f * c.intensity + 0.17f, 0.48f)),
                   c.analyserAccent.withAlpha ((juce::uint8) 4));
        g.setColour (c.analyserAccent.withAlpha ((juce::uint8) 0x9E));
        g.strokePath (path, juce::PathStrokeType (1.25f));
    }

    if (c.settings.processedOutputSpectrum)
    {
        AnalyzerPaths::buildSpectrumPath (c.smooth, c.plot, displayFrame.outputDb, top, path);
        fillUnder (juce::Colours::white.withAlpha ((juce::uint8) 0x1C), juce::Colours::white.withAlpha ((juce::uint8) 0));
        g.setColour (juce::Colour (0xDBFFFFFF));
        g.strokePath (path, juce::PathStrokeType (1.45f));
    }

    if (c.settings.outputPeakTrace)
    {
        AnalyzerPaths::buildSpectrumPath (c.smooth, c.plot, peakTraceDb, top, path);
        const float dashes[] = { 4.5f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (1.35f).createDashedStroke (dashed, path, dashes, 2);
        g.setColour (c.analyserAccent.interpolatedWith (juce::Colours::white, 0.62f).withAlpha ((juce::uint8) 0xC2));
        g.fillPath (dashed);
    }
}

void SpectralAnalyzerView::paintProtectedZone (juce::Graphics& g, const PaintContext& c)
{
    const auto x500 = c.left() + 0.46598f * c.plot.getWidth();
    const auto w = std::max (x500 - c.left(), 1.0f);
    const auto h = c.plot.getHeight();

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<float> (c.left(), c.top(), w, h).toNearestInt());
        g.setGradientFill (juce::ColourGradient (statusGreen.withAlpha ((juce::uint8) 0x24), c.left(), c.top(),
                                                 statusGreen.withAlpha ((juce::uint8) 0x0D), x500, c.top(), false));
        g.fillRect (c.left(), c.top(), w, h);

        // The hatch lines never overlap: one path of all of them covers exactly what drawing
        // them one by one covers, with one edge table instead of one per line.
        juce::Path hatch;

        for (auto x = c.left() - h; x < c.left() + w; x += 12.0f)
        {
            hatch.startNewSubPath (x, c.bottom());
            hatch.lineTo (x + h, c.top());
        }

        g.setColour (statusGreen.withAlpha ((juce::uint8) 0x18));
        g.strokePath (hatch, juce::PathStrokeType (0.9f));
    }

    g.setColour (statusGreen.withAlpha ((juce::uint8) 0xC7));
    g.drawLine (x500, c.top(), x500, c.bottom(), 1.5f);

    const auto t = c.top();
    juce::Path flag;
    flag.startNewSubPath (x500, t + 3.0f);
    flag.lineTo (x500 + 6.0f, t + 6.0f);
    flag.lineTo (x500 + 4.8f, t + 13.0f);
    flag.lineTo (x500, t + 16.5f);
    flag.lineTo (x500 - 4.8f, t + 13.0f);
    flag.lineTo (x500 - 6.0f, t + 6.0f);
    flag.closeSubPath();
    g.setColour (juce::Colour (0xDC091311));
    g.fillPath (flag);
    g.setColour (statusGreen.brighter (0.25f));
    g.strokePath (flag, juce::PathStrokeType (1.2f));
}

void SpectralAnalyzerView::paintCeilingLine (juce::Graphics& g, const PaintContext& c)
{
    const auto y = AnalyzerGeometry::ceilingToY (c.settings.adaptiveCeilingDb, c.plot);
    const auto k = secondaryAccent (c.accent, c.theme).interpolatedWith (juce::Colours::white, 0.35f);

    const std::array<float, 5> geometry { c.left(), c.right(), y, 0.0f, 0.0f };

    fillKeptShape (g, ceilingDashes, geometry, [&]
                   {
                       juce::Path line, dashed;
                       line.startNewSubPath (c.left(), y);
                       line.lineTo (c.right(), y);
                       const float dashes[] = { 6.0f, 5.0f };
                       juce::PathStrokeType (1.25f).createDashedStroke (dashed, line, dashes, 2);
                       return dashed;
                   },
                   k.withAlpha ((juce::uint8) 0x8F));

    fillKeptShape (g, ceilingMarks, geometry, [&]
                   {
                       juce::Path marks;
                       marks.addTriangle (c.left(), y - 4.0f, c.left() + 5.5f, y, c.left(), y + 4.0f);
                       marks.addTriangle (c.right(), y - 4.0f, c.right() - 5.5f, y, c.right(), y + 4.0f);
                       return marks;
                   },
                   k.withAlpha ((juce::uint8) 0xE0));
}

void SpectralAnalyzerView::paintCurtain (juce::Graphics& g, const PaintContext& c)
{
    AnalyzerPaths::Curve r;
    std::copy (std::begin (displayFrame.reductionDb), std::end (displayFrame.reductionDb), r.begin());
    AnalyzerPaths::smoothCurve (r, c.smooth);

    const auto m = std::max (0.0f, *std::max_element (r.begin(), r.end()));

    if (m <= 0.08f)
        return;

    juce::Point<float> points[AnalyzerFrame::numPoints];

    for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
        points[j] = { AnalyzerGeometry::frequencyToX (AnalyzerGeometry::displayPointFrequency (j, latestFrame.topFrequencyHz), c.plot),
                      AnalyzerGeometry::reductionToY (r[(size_t) j], c.plot) };

    juce::Path path;
    AnalyzerPaths::buildSmoothPath (path, points, c.smooth);

    const auto k = juce::jlimit (0.0f, 1.0f, 2.0f * (m - 0.08f));
    const auto colour = c.record.deltaListen ? statusRose : c.accent;

    fillWithGradient (g, closedTo (path, { points[AnalyzerFrame::numPoints - 1].x, c.top() }, { c.left(), c.top() }),
                      juce::ColourGradient (atAlpha (colour, std::min (0.2f * c.intensity + 0.2f, 0.66f) * k), c.left(), c.top(),
                                            atAlpha (colour, 0.03f * k), c.left(), c.bottom(), false));

    juce::Graphics::ScopedSaveState saved (g);
    const auto clip = juce::Rectangle<float> (c.left(), c.top() + 1.0f, c.plot.getWidth(),
                                              std::max (0.0f, c.bottom() - c.top() - 1.0f)).toNearestInt();
    g.reduceClipRegion (clip);

    // The halo is redrawn at every frame: one pass over the pixels near the curve rather than a
    // stroke per halo pass.
    curtainHalo.draw (g, path, colour, AnalyzerPaths::glowHalo (k * c.intensity, c.visualLoad(), 1.85f), clip, &canvas);
    AnalyzerPaths::strokeGlowCore (g, path, colour, k * c.intensity, 1.85f);
}

void SpectralAnalyzerView::paintEqCurve (juce::Graphics& g, const PaintContext& c)
{
    const auto sameNode = [] (const EqNode& a, const EqNode& b)
    {
        return a.active == b.active && a.bypassed == b.bypassed && a.type == b.type && a.freq == b.freq
            && a.gain == b.gain && a.q == b.q;
    };

    EqCurveInputs inputs { c.record.nodes, c.smooth, c.intensity, c.accent.getARGB(), c.live, c.visualLoad(), c.plot };
    auto same = inputs.smooth == eqCurveInputs.smooth && inputs.intensity == eqCurveInputs.intensity
             && inputs.accent == eqCurveInputs.accent && inputs.live == eqCurveInputs.live
             && inputs.visualLoad == eqCurveInputs.visualLoad && inputs.plot == eqCurveInputs.plot;

    for (size_t i = 0; i < inputs.nodes.size() && same; ++i)
        same = sameNode (inputs.nodes[i], eqCurveInputs.nodes[i]);

    eqCurveInputs = inputs;
    juce::Path path;

    // The layer covers the curve, its fill down or up to the 0 dB line and its glow, which
    // reaches at most 16 px beyond the curve; the curve is not clipped to the plot.
    const auto area = [this, &c, &path]
    {
        path = buildEqCurvePath (c);
        const auto y0 = c.top() + 0.5f * c.plot.getHeight();
        const auto covered = path.getBounds().getUnion ({ c.left(), y0, c.plot.getWidth(), 1.0f }).expanded (18.0f);
        return covered.getSmallestIntegerContainer().getIntersection (getLocalBounds());
    };

    eqCurveLayer.paint (g, &canvas, c.scale, ! same, area, [this, &c, &path] (juce::Graphics& layer) { renderEqCurve (layer, c, path); });
}

juce::Path SpectralAnalyzerView::buildEqCurvePath (const PaintContext& c) const
{
    auto v = AnalyzerPaths::eqCurveDb (c.record.nodes);
    AnalyzerPaths::smoothCurve (v, juce::jlimit (0.0f, 1.0f, 0.65f * c.smooth));

    juce::Point<float> points[AnalyzerFrame::numPoints];

    for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
        points[j] = { c.left() + c.plot.getWidth() * (float) j / 127.0f, AnalyzerGeometry::gainToY (v[(size_t) j], c.plot) };

    juce::Path path;
    AnalyzerPaths::buildSmoothPath (path, points, std::max (c.smooth, 0.25f));
    return path;
}

void SpectralAnalyzerView::renderEqCurve (juce::Graphics& g, const PaintContext& c, const juce::Path& path)
{
    if (! c.live)
    {
        g.setColour (juce::Colour (0x61475060));
        g.strokePath (path, juce::PathStrokeType (1.4f));
        return;
    }

    const auto y0 = c.top() + 0.5f * c.plot.getHeight();
    const auto a = std::min (0.15f * c.intensity + 0.13f, 0.5f);
    juce::ColourGradient gradient (atAlpha (c.accent, a), c.left(), c.top(), atAlpha (c.accent, 0.72f * a), c.left(), c.bottom(), false);
    gradient.addColour (0.5, c.accent.withAlpha ((juce::uint8) 5));
    g.setGradientFill (gradient);
    g.fillPath (closedTo (path, { c.right(), y0 }, { c.left(), y0 }));

    AnalyzerPaths::strokeGlowPath (g, path, c.accent, c.intensity, c.visualLoad(), 2.0f);
}

SpectralAnalyzerView::StatusPill SpectralAnalyzerView::statusPillFor (const juce::String& message, int viewWidth, const HardwareLookAndFeel& lf)
{
    const auto w = (float) viewWidth;
    const auto maxW = std::max (w - 346.0f, 110.0f);

    // Where two readable lines are still too wide (the widest typefaces in the narrowest
    // windows), the pill grows down to three lines, above the plot.
    StatusPill s;
    s.text = lf.fitLines (message, maxW - 14.0f, 16.0f, 8.4f);

    // JUCE 7 has no GlyphArrangement::getStringBounds; the font measures the lines.
    if (s.text.widestLine() + 16.0f > maxW)
        s.text = lf.fitLines (message, maxW - 14.0f, 24.0f, 8.4f, 3);

    // The lines keep 2 px from the pill's border: more than one line takes the strip's height,
    // down to the plot's top at 32.
    const auto height = std::max (18.0f, std::ceil (s.text.font.getHeight() * (float) s.text.lines.size()) + 4.0f);
    const auto top = std::max (3.0f, std::min (5.0f, 31.0f - height));

    const auto tw = s.text.widestLine();
    const auto pw = tw + 16.0f <= maxW ? std::min (tw + 18.0f, maxW) : tw + 18.0f;
    s.pill = { w - 10.0f - pw, top, pw, height };
    s.textBox = { (int) (s.pill.getX() + 6.0f), (int) top, (int) std::max (pw - 12.0f, 0.0f), (int) height };
    return s;
}

void SpectralAnalyzerView::paintStatus (juce::Graphics& g, const PaintContext& c)
{
    const auto n = dragNode >= 0 ? dragNode : (hoverNode >= 0 ? hoverNode : selectedNode);
    StatusLook look;
    look.live = c.live;
    look.width = getWidth();
    look.themeIndex = c.lf.themeIndex;
    look.fontIndex = c.lf.fontIndex;
    look.fontScale = c.lf.fontScale;
    auto& text = look.message;
    juce::Colour colour;

    if (! c.live)
    {
        const auto powerOff = processor.hostBypassValue != nullptr && processor.hostBypassValue->load() > 0.5f;
        text = powerOff ? "POWER OFF  //  AUDIO PASSTHROUGH" : "BYPASSED  //  STANDBY MODE";
        colour = juce::Colour (0xFF6B7280);
    }
    else if (n >= 0 && n < numEqNodes && c.record.nodes[(size_t) n].active)
    {
        const auto& node = c.record.nodes[(size_t) n];
        text = nodeLabel (n, (int) node.type) + ":  " + AnalyzerGeometry::frequencyText (node.freq) + " HZ"
             + (node.type == EqNodeType::lowCut ? juce::String ("  (SUB)") : "  " + juce::String (node.gain, 1) + " DB")
             + "  |  Q " + juce::String (node.q, 2);

        if (node.solo)
            text << (c.settings.notchAuditionInvert ? "  [INVERT AUDITION]" : "  [SOLO AUDITION]");

        colour = c.accent;
    }
    else if (c.record.deltaListen)
    {
        text = "DELTA SOLO  //  REMOVED RESONANCES ONLY";
        colour = statusRose;
    }
    else if (! freezeButton.getToggleState())
    {
        text = "DBL-CLICK LINE: ADD  |  DRAG DOT/HANDLES: MOVE & WIDTH  |  R-CLICK: DELETE";
        colour = c.accent;
    }
    else
    {
        text = "DETECT FROZEN  //  UNFREEZE TO FADE OUT OVER 2S";
        colour = juce::Colour (0xFF00D8FF);
    }

    look.messageColour = colour.getARGB();
    const auto changed = look.tie() != statusLook.tie();

    if (changed)
    {
        statusLook = look;
        statusPill = statusPillFor (text, getWidth(), c.lf);
    }

    const auto pill = statusPill.pill;
    const std::array<float, 5> geometry { pill.getX(), pill.getY(), pill.getWidth(), pill.getHeight(), 0.0f };
    fillKeptShape (g, statusPillFill, geometry, [pill] { return roundedRectangle (pill, 4.5f); }, juce::Colour (0xE8080A0F));
    const auto outlineColour = colour.withAlpha ((juce::uint8) (c.live ? 0x8C : 0x40));

    // JUCE strokes finer on a denser display: the kept outline is the one at one pixel per unit.
    if (canvas.isDrawingInto (g))
    {
        fillKeptShape (g, statusPillOutline, geometry,
                       [pill]
                       {
                           juce::Path outline;
                           juce::PathStrokeType (1.0f).createStrokedPath (outline, roundedRectangle (pill, 4.5f));
                           return outline;
                       },
                       outlineColour);
    }
    else
    {
        g.setColour (outlineColour);
        g.drawRoundedRectangle (pill, 4.5f, 1.0f);
    }

    // The title and the message never overlap, and on a clear layer each pixel of a glyph holds
    // the text's colour scaled by its coverage, which composites over anything as that colour
    // blends when drawn directly: kept as a layer, the texts give the same pixels.
    const juce::Rectangle<int> titleBox { 12, 2, 192, 24 };
    const auto messageBox = statusPill.textBox;

    statusTexts.paint (g, &canvas, c.scale, changed, [&] { return titleBox.getUnion (messageBox); },
                       [&] (juce::Graphics& layer)
                       {
                           layer.setColour (juce::Colour (c.live ? 0xCCCBD5E1u : 0x59CBD5E1u));
                           drawFittedThemeText (layer, "SPECTRAL EQ  //  20 HZ - 20 KHZ", titleBox, 8.8f, juce::Justification::centredLeft, c.lf);

                           layer.setColour (juce::Colour (c.live ? 0xF2FFFFFFu : 0x8C9CA3AFu));
                           drawFittedLines (layer, statusPill.text, messageBox.toFloat(), juce::Justification::centred);
                       });
}
