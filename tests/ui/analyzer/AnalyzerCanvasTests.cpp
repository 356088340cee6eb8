// The analyser composes its picture in an image of its own with its own pixel loops; the picture
// must be the one JUCE draws when it draws every layer itself.

#include "AnalyzerTestSupport.h"

#include "processor/ParameterLayout.h"
#include "ui/analyzer/AnalyzerCanvas.h"
#include "ui/analyzer/AnalyzerLayerCache.h"
#include "ui/theme/PaintTarget.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace AnalyzerTestSupport;

namespace
{
    // Switches the canvas off for its lifetime: the view then draws every layer through JUCE.
    struct DirectDrawing
    {
        DirectDrawing() { AnalyzerCanvas::enabled = false; }
        ~DirectDrawing() { AnalyzerCanvas::enabled = true; }
    };

    // How a view's paint through its canvas differs from JUCE drawing every layer directly.
    Difference canvasAgainstDirect (ViewFixture& f)
    {
        const auto viaCanvas = f.render();
        juce::Image direct;
        {
            DirectDrawing directly;
            direct = f.render();
        }

        return compareStored (viaCanvas, direct);
    }

    // A scene with every layer the canvas takes over: both spectra and the peak trace over a
    // jagged spectrum, the protected zone, a curtain, held markers, twelve nodes.
    void fillScene (ViewFixture& f, int theme)
    {
        f.setTheme (theme);
        auto settings = f.processor->userSettings;
        settings.sub500AdaptiveFocus = false;
        f.processor->applySettings (settings);

        for (int i = 0; i < numEqNodes; ++i)
            f.processor->setEqNode (i, makeActiveEqNode (i == 0 ? EqNodeType::lowCut : EqNodeType::bell,
                                                         40.0f * std::pow (2.0f, 0.8f * (float) i),
                                                         (i % 2 == 0 ? -1.0f : 1.0f) * (2.0f + (float) (i % 5)), 0.8f + 0.3f * (float) (i % 4)),
                                    false);

        juce::Random random (7);

        for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
        {
            const auto shape = -38.0f + 14.0f * std::sin (0.11f * (float) j) - 0.12f * (float) j;
            f.view->displayFrame.inputDb[j] = shape + 7.0f * random.nextFloat();
            f.view->displayFrame.outputDb[j] = shape - 4.0f + 6.0f * random.nextFloat();
            f.view->peakTraceDb[j] = f.view->displayFrame.outputDb[j] + 3.0f;
            f.view->displayFrame.reductionDb[j] = std::max (0.0f, 5.0f * std::sin (0.07f * (float) j) + 3.0f * random.nextFloat());
        }

        for (int m = 0; m < 6; ++m)
            f.view->detectionSlots[m] = { true, 150.0f * std::pow (2.0f, 0.85f * (float) m), -20.0f - 4.0f * (float) m, 0.5f, 1.0f };

        f.view->selectedNode = 5;
        f.view->mandalaPhase = 3.3f;
    }

    // Switches the kept layers off for its lifetime: the view then draws its background, protected
    // zone, EQ curve and nodes straight into its context at every paint.
    struct LayersDrawnDirectly
    {
        LayersDrawnDirectly() { AnalyzerLayerCache::keepLayers = false; }
        ~LayersDrawnDirectly() { AnalyzerLayerCache::keepLayers = true; }
    };

    juce::Image paintScaled (SpectralAnalyzerView& view, float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (scale * (float) view.getWidth()),
                           (int) std::ceil (scale * (float) view.getHeight()), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        view.paintEntireComponent (g, false);
        return image;
    }

    juce::PixelARGB pixelOf (juce::uint32 argb)
    {
        return { (juce::uint8) (argb >> 24), (juce::uint8) (argb >> 16), (juce::uint8) (argb >> 8), (juce::uint8) argb };
    }
} // namespace

TEST (AnalyzerCanvas, BlendsLikeJucesPixels)
{
    struct Case
    {
        juce::uint32 destination, source;
        int alpha;
    };

    // Opaque and translucent destinations under opaque, translucent, clear and saturating
    // sources, at full and partial coverage.
    const Case cases[] = {
        { 0xFF102030, 0x80402010, 255 }, { 0xFF102030, 0x80402010, 128 }, { 0xFF102030, 0x80402010, 1 },
        { 0x00000000, 0x80402010, 255 }, { 0x40102030, 0x20101010, 77 },  { 0xFFFFFFFF, 0xFFFFFFFF, 255 },
        { 0xFFFFFFFF, 0x7F7F7F7F, 200 }, { 0xFF000000, 0x00000000, 255 }, { 0x80808080, 0xFF00FF00, 254 },
        { 0xFFE0C0A0, 0x05050505, 255 }, { 0xFFE0C0A0, 0xF0EFDEC0, 3 },  { 0x40302010, 0x9A9A9A9A, 99 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c.destination) + " under " + juce::String::toHexString ((int) c.source)
                      + " at " + juce::String (c.alpha));

        auto scaled = pixelOf (c.destination), whole = pixelOf (c.destination);
        scaled.blend (pixelOf (c.source), (juce::uint32) c.alpha);
        whole.blend (pixelOf (c.source));

        // Rows longer than any vector, so that both the vector loops and their tails are used;
        // and single pixels.
        for (const int length : { 37, 1 })
        {
            std::vector<juce::uint32> row ((size_t) length, c.destination);
            AnalyzerCanvas::Blend::constantRow (row.data(), c.source, c.alpha, length);

            for (const auto pixel : row)
                ASSERT_EQ (pixel, scaled.getNativeARGB());

            std::fill (row.begin(), row.end(), c.destination);
            AnalyzerCanvas::Blend::constantRow (row.data(), c.source, length);

            for (const auto pixel : row)
                ASSERT_EQ (pixel, whole.getNativeARGB());

            const std::vector<juce::uint32> sources ((size_t) length, c.source);
            std::fill (row.begin(), row.end(), c.destination);
            AnalyzerCanvas::Blend::imageRow (row.data(), sources.data(), length);

            for (const auto pixel : row)
                ASSERT_EQ (pixel, whole.getNativeARGB());

            std::fill (row.begin(), row.end(), c.destination);
            AnalyzerCanvas::Blend::imageRow (row.data(), sources.data(), c.alpha, length);

            for (const auto pixel : row)
                ASSERT_EQ (pixel, scaled.getNativeARGB());
        }
    }
}

TEST (AnalyzerCanvas, FillsAKeptEdgeTableAsJuceFillsItsPath)
{
    // A shape kept as an edge table of its own bounds, filled within a clip, must cover what
    // JUCE covers filling the shape's path within that clip.
    juce::Image background (juce::Image::ARGB, 200, 100, false);
    {
        juce::Graphics g (background);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF203040), 0.0f, 0.0f, juce::Colour (0xFFC0A080), 200.0f, 100.0f, false));
        g.fillAll();
    }

    juce::Path line, shape;
    line.startNewSubPath (10.3f, 40.6f);
    line.lineTo (190.0f, 52.2f);
    const float dashes[] = { 6.0f, 5.0f };
    juce::PathStrokeType (1.25f).createDashedStroke (shape, line, dashes, 2);
    shape.addTriangle (10.3f, 36.6f, 15.8f, 40.6f, 10.3f, 44.6f);
    const juce::EdgeTable kept (shape.getBounds().getSmallestIntegerContainer().expanded (1), shape, {});
    const juce::Colour colour (0x8FE0B070);

    const juce::Rectangle<int> clips[] = { AnalyzerCanvas::everywhere, { 0, 0, 200, 100 }, { 37, 0, 90, 47 }, { 0, 60, 200, 40 } };

    for (const auto& clip : clips)
    {
        SCOPED_TRACE (clip.toString());
        juce::Image viaCanvas (juce::Image::ARGB, 200, 100, true);
        {
            AnalyzerCanvas canvas;
            juce::Graphics g (viaCanvas);
            canvas.begin (background, { 0, 0, 200, 100 }, g);
            canvas.fillEdgeTable (kept, colour, clip);
            canvas.finish (g);
        }

        auto direct = background.createCopy();
        {
            juce::Graphics g (direct);
            g.reduceClipRegion (clip);
            g.setColour (colour);
            g.fillPath (shape);
        }

        EXPECT_EQ (compareStored (viaCanvas, direct).largest, 0);
    }
}

TEST (AnalyzerCanvas, PaintsWhatJuceDrawsDirectly)
{
    struct Case
    {
        int theme, width, height;
        bool live;
    };

    // Every drawing style at the default size, the largest and smallest sizes, and standby.
    const Case cases[] = {
        { 0, 922, 392, true },  { 2, 922, 392, true },   { 12, 922, 392, true }, { 13, 922, 392, true },
        { 14, 922, 392, true }, { 15, 922, 392, true },  { 0, 1702, 932, true }, { 15, 642, 232, true },
        { 0, 922, 392, false }, { 15, 922, 392, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("theme " + juce::String (c.theme) + ", " + juce::String (c.width) + " x " + juce::String (c.height)
                      + (c.live ? "" : ", standby"));
        ViewFixture f (c.width, c.height);
        fillScene (f, c.theme);
        f.lookAndFeel.isLive = c.live;

        // The blends and the gradients' rows are JUCE's to the bit. JUCE scales a pixel that
        // ends an image's clipped run by 254/256, so where the curtain's halo meets the plot's
        // right edge its pixels differ by a step.
        const auto d = canvasAgainstDirect (f);
        EXPECT_LE (d.largest, 1);
        EXPECT_LE (d.differing, c.height);
    }
}

TEST (AnalyzerCanvas, ComposesInTheWindowsImage)
{
    // A window repaints a region of itself into an image that covers the region's bounds, with
    // the image's (0, 0) at the bounds' corner. Painted through that image's context, the view
    // composes the part of its picture within the region's bounds right in the image, over what
    // the window painted there; what the window repaints must be what JUCE draws when it draws
    // every layer directly.
    struct Case
    {
        const char* name;
        juce::RectangleList<int> repaint;
    };

    const juce::Point<int> viewInWindow { 37, 23 };
    const juce::Rectangle<int> viewArea { viewInWindow.x, viewInWindow.y, 922, 392 };

    // Each with another part of the window repainted too, above and left of the view.
    juce::RectangleList<int> butAButton (viewArea);
    butAButton.subtract ({ 400, 25, 60, 20 });
    butAButton.add ({ 5, 3, 20, 12 });
    juce::RectangleList<int> twoParts ({ 37, 23, 500, 392 });
    twoParts.add ({ 600, 100, 359, 200 });
    twoParts.add ({ 5, 3, 20, 12 });
    juce::RectangleList<int> withinThePlot ({ 80, 60, 400, 320 });
    withinThePlot.add ({ 520, 60, 420, 150 });
    withinThePlot.add ({ 5, 3, 20, 12 });

    const Case cases[] = {
        { "the view but for a button on it", butAButton },
        { "most of the view, in two parts", twoParts },
        { "two parts of the plot, in an image that does not hold the view", withinThePlot },
    };

    const auto behind = juce::Colour (0xFF283440);
    ViewFixture f;
    fillScene (f, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto total = c.repaint.getBounds();
        juce::Image direct (juce::Image::ARGB, total.getWidth(), total.getHeight(), true);
        juce::Image inPlace (juce::Image::ARGB, total.getWidth(), total.getHeight(), true);
        direct.clear (direct.getBounds(), behind);
        inPlace.clear (inPlace.getBounds(), behind);

        auto region = c.repaint;
        region.offsetAll (-total.getPosition());

        for (auto* image : { &direct, &inPlace })
        {
            std::optional<DirectDrawing> directly;

            if (image == &direct)
                directly.emplace();

            const auto context = PaintTarget::createContext (*image, -total.getPosition(), region);
            juce::Graphics g (*context);
            g.setOrigin (viewInWindow);
            f.view->paintEntireComponent (g, false);
        }

        int largest = 0, drawnOutside = 0;

        for (int y = 0; y < total.getHeight(); ++y)
        {
            for (int x = 0; x < total.getWidth(); ++x)
            {
                const auto a = direct.getPixelAt (x, y), b = inPlace.getPixelAt (x, y);

                if (region.containsPoint ({ x, y }))
                {
                    for (const auto channel : { &juce::Colour::getAlpha, &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
                        largest = std::max (largest, std::abs ((int) (a.*channel)() - (int) (b.*channel)()));
                }
                else if (viewArea.contains (juce::Point<int> (x, y) + total.getPosition()) && b != behind)
                {
                    ++drawnOutside;
                }
            }
        }

        // As the picture composed in the canvas's own image, a step from JUCE's own drawing at
        // most.
        EXPECT_LE (largest, 1);

        // The view's pixels within the repaint's bounds but outside the repaint are drawn too, so
        // the picture was composed in the image; the window never shows them before it repaints
        // them.
        EXPECT_GT (drawnOutside, 0);
    }
}

TEST (AnalyzerCanvas, TheCurtainsHaloFollowsTheCurtainFromPaintToPaint)
{
    // The halo's pixels are kept between paints: a paint after the curtain moved must show only
    // the new halo, as JUCE draws it directly.
    ViewFixture f;
    fillScene (f, 0);
    f.render();

    for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
        f.view->displayFrame.reductionDb[j] = j > 70 && j < 90 ? 9.0f : 0.0f;

    const auto d = canvasAgainstDirect (f);
    EXPECT_LE (d.largest, 1);
    EXPECT_LE (d.differing, f.view->getHeight());
}

TEST (AnalyzerCanvas, ScaledOrSmallPaintsAreDrawnDirectly)
{
    struct Case
    {
        const char* name;
        float scale;
        juce::Rectangle<int> clip;
        bool suits;
    };

    const Case cases[] = {
        { "whole view, one pixel per unit", 1.0f, { 0, 0, 922, 392 }, true },
        { "half of the view", 1.0f, { 0, 0, 461, 392 }, true },
        { "a small repaint", 1.0f, { 100, 100, 60, 40 }, false },
        { "a display at twice the density", 2.0f, { 0, 0, 922, 392 }, false },
        { "a display at one and a half", 1.5f, { 0, 0, 922, 392 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image image (juce::Image::ARGB, (int) std::ceil (922.0f * c.scale), (int) std::ceil (392.0f * c.scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (c.scale));
        g.reduceClipRegion (c.clip);
        EXPECT_EQ (AnalyzerCanvas::suits (g, { 0, 0, 922, 392 }), c.suits);
    }

    // At twice the density the curves are drawn at full resolution, not copied up from a
    // one-pixel-per-unit picture: the view drawn directly gives the same image.
    ViewFixture f;
    fillScene (f, 0);
    const auto paintAtTwice = [&f]
    {
        juce::Image image (juce::Image::ARGB, 2 * f.view->getWidth(), 2 * f.view->getHeight(), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        f.view->paintEntireComponent (g, false);
        return image;
    };

    const auto scaled = paintAtTwice();
    juce::Image direct;
    {
        DirectDrawing directly;
        direct = paintAtTwice();
    }

    EXPECT_EQ (compareStored (scaled, direct).largest, 0);
}

TEST (AnalyzerCanvas, KeptLayersFollowWhatTheyShow)
{
    // A view that has painted keeps its background, protected zone, EQ curve and every node as
    // pictures; after each change its next paint must equal that of a view painting afresh.
    ViewFixture f;
    fillScene (f, 0);
    f.render();

    struct Change
    {
        const char* name;
        std::function<void (ViewFixture&)> apply;
    };

    const auto editNode = [] (ViewFixture& v, int index, const std::function<void (EqNode&)>& edit)
    {
        auto node = v.processor->eqNodes[(size_t) index];
        edit (node);
        v.processor->setEqNode (index, node, false);
    };

    const Change changes[] = {
        // The status bar's message and its fonts.
        { "the selection is cleared", [] (ViewFixture& v) { v.view->selectedNode = -1; } },
        { "the detector is frozen", [] (ViewFixture& v) { v.view->freezeButton.setToggleState (true, juce::dontSendNotification); } },
        { "delta listening", [] (ViewFixture& v) { v.processor->setParameterValue (Tulmara::ParamIds::deltaListen, 1.0f); } },
        { "a larger font", [] (ViewFixture& v) { v.lookAndFeel.fontScale = 1.8f; } },
        { "another typeface", [] (ViewFixture& v) { v.lookAndFeel.fontIndex = 2; } },
        { "a node is selected", [] (ViewFixture& v) { v.view->selectedNode = 5; } },
        { "a lower ceiling", [] (ViewFixture& v) { v.processor->userSettings.adaptiveCeilingDb -= 7.0f; } },
        { "a node is lowered", [&] (ViewFixture& v) { editNode (v, 3, [] (EqNode& n) { n.gain = -7.5f; }); } },
        { "a node slides", [&] (ViewFixture& v) { editNode (v, 3, [] (EqNode& n) { n.freq = 900.0f; }); } },
        { "a node narrows", [&] (ViewFixture& v) { editNode (v, 5, [] (EqNode& n) { n.q = 6.0f; }); } },
        { "a node is soloed", [&] (ViewFixture& v) { editNode (v, 6, [] (EqNode& n) { n.solo = true; }); } },
        { "a node is bypassed", [&] (ViewFixture& v) { editNode (v, 8, [] (EqNode& n) { n.bypassed = true; }); } },
        { "a node is removed", [&] (ViewFixture& v) { v.processor->setEqNode (9, EqNode {}, false); } },
        { "another node is hovered", [] (ViewFixture& v) { v.view->hoverNode = 2; v.view->hoverHandle = NodeHandle::soloButton; } },
        { "a node is dragged", [] (ViewFixture& v) { v.view->dragNode = 4; v.view->dragMode = NodeHandle::body; } },
        { "precise width steps", [] (ViewFixture& v) { v.processor->userSettings.precisionScrollQ = true; } },
        { "a stronger glow", [] (ViewFixture& v) { v.lookAndFeel.glowIntensity = 1.8f; } },
        { "another theme", [] (ViewFixture& v) { v.setTheme (13); } },
        { "standby", [] (ViewFixture& v) { v.lookAndFeel.isLive = false; } },
        { "a larger view", [] (ViewFixture& v) { v.view->setSize (1100, 520); } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        change.apply (f);
        const auto kept = f.render();

        SpectralAnalyzerView fresh (*f.processor);
        fresh.setLookAndFeel (&f.lookAndFeel);
        fresh.setSize (f.view->getWidth(), f.view->getHeight());
        fresh.displayFrame = f.view->displayFrame;
        std::copy (std::begin (f.view->peakTraceDb), std::end (f.view->peakTraceDb), std::begin (fresh.peakTraceDb));
        std::copy (std::begin (f.view->detectionSlots), std::end (f.view->detectionSlots), std::begin (fresh.detectionSlots));
        fresh.mandalaPhase = f.view->mandalaPhase;
        fresh.selectedNode = f.view->selectedNode;
        fresh.hoverNode = f.view->hoverNode;
        fresh.hoverHandle = f.view->hoverHandle;
        fresh.dragNode = f.view->dragNode;
        fresh.dragMode = f.view->dragMode;
        fresh.freezeButton.setToggleState (f.view->freezeButton.getToggleState(), juce::dontSendNotification);

        juce::Image afresh (juce::Image::ARGB, fresh.getWidth(), fresh.getHeight(), true);
        {
            juce::Graphics g (afresh);
            fresh.paintEntireComponent (g, false);
        }

        fresh.setLookAndFeel (nullptr);
        EXPECT_EQ (compareStored (kept, afresh).largest, 0);
    }
}

TEST (AnalyzerCanvas, KeptLayersAreSharpOnScaledDisplays)
{
    // On a display of higher density the kept background (with the grid labels), protected zone,
    // EQ curve and nodes (with their labels and badges) are kept at that density: the view must
    // paint what JUCE paints drawing each of them directly at that scale, not a softened copy of
    // a picture kept at one pixel per unit.
    struct Case
    {
        int theme;
        float scale;
        bool live;
    };

    const Case cases[] = { { 0, 1.0f, true }, { 0, 2.0f, true }, { 15, 2.0f, true }, { 0, 2.0f, false }, { 13, 1.5f, true }, { 0, 3.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("theme " + juce::String (c.theme) + ", scale " + juce::String (c.scale) + (c.live ? "" : ", standby"));
        ViewFixture f;
        fillScene (f, c.theme);
        f.lookAndFeel.isLive = c.live;

        const auto kept = paintScaled (*f.view, c.scale);
        juce::Image direct;
        {
            LayersDrawnDirectly directly;
            direct = paintScaled (*f.view, c.scale);
        }

        // A translucent layer composited once rounds differently from its strokes and fills
        // blended one by one, by a few steps (as at one pixel per unit); a picture kept at a
        // lower density and scaled up differs by far more at every edge and glyph (90 to 230
        // steps here).
        EXPECT_LE (compareStored (kept, direct).largest, 6);
    }
}

TEST (AnalyzerCanvas, TheStatusBarsKeptTextsLookAsDrawnDirectly)
{
    // The bar's title and message are kept as a picture on a clear layer: over the bar they must
    // give the pixels that drawing them directly gives, for every message and at every density.
    struct Case
    {
        const char* name;
        float scale;
        std::function<void (ViewFixture&)> apply;
    };

    const auto hint = [] (ViewFixture& v) { v.view->selectedNode = -1; };
    const Case cases[] = {
        { "the hint", 1.0f, hint },
        { "a selected node", 1.0f, [] (ViewFixture&) {} },
        { "delta listening", 1.0f,
          [hint] (ViewFixture& v)
          {
              hint (v);
              v.processor->setParameterValue (Tulmara::ParamIds::deltaListen, 1.0f);
          } },
        { "standby", 1.0f, [] (ViewFixture& v) { v.lookAndFeel.isLive = false; } },
        { "the hint, twice the density", 2.0f, hint },
        { "standby, one and a half", 1.5f, [] (ViewFixture& v) { v.lookAndFeel.isLive = false; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewFixture f;
        fillScene (f, 0);
        c.apply (f);

        const auto kept = paintScaled (*f.view, c.scale);
        juce::Image direct;
        {
            LayersDrawnDirectly directly;
            direct = paintScaled (*f.view, c.scale);
        }

        // The bar above the plot, where no other kept layer reaches.
        const auto bar = (juce::Rectangle<float> (0.0f, 0.0f, (float) f.view->getWidth(), 26.0f) * c.scale).getSmallestIntegerContainer();
        EXPECT_EQ (compareStored (kept.getClippedImage (bar), direct.getClippedImage (bar)).largest, 0);
    }
}
