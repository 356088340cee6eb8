// The analyser's interactive layers: solo band, held detection markers, pointer readouts and the
// EQ nodes with their width handles and S, O, X badges.

#include "ui/analyzer/AnalyzerPaintContext.h"
#include "ui/analyzer/AnalyzerPaths.h"

#include <cmath>

namespace
{
    using namespace TulmaraTheme;
    using AnalyzerPaths::atAlpha;

    const juce::Colour nodeBody { 0xFF0F1218 };
    const juce::Colour auditionCyan { 0xFF00E5FF };
    const juce::Colour bypassBadge { 0xFF475569 };
    const juce::Colour markerOrange { 0xFFFF9A2E };
    const juce::Colour badgeDark { 0xFF0B0E14 };
    const juce::Colour badgeLight { 0xFFE2E8F0 };
    const juce::Colour readoutDarkText { 0xFF0B0D12 };
    const juce::Colour markerLabelBack { 0xFF0B0D14 };

    // Draws one round badge of radius badgeRadius at `centre`. When `on` with `ring`, it is a dark
    // disc ringed in `colour` with a brightened label that keeps colour's alpha. Otherwise it is a
    // filled disc (colour when on, white when hovered, light grey else) with a white label when on
    // and a dark one when off.
    void drawNodeBadge (juce::Graphics& g, juce::Point<float> centre, const char* label, bool on, bool hovered,
                        juce::Colour colour, bool ring, const HardwareLookAndFeel& lf)
    {
        const auto r = AnalyzerGeometry::badgeRadius;
        const auto circle = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre);
        juce::Colour labelColour;

        if (on && ring)
        {
            g.setColour (badgeDark);
            g.fillEllipse (circle);
            g.setColour (colour);
            g.drawEllipse (circle, 1.8f);
            labelColour = colour.brighter (0.25f).withAlpha (colour.getAlpha());
        }
        else
        {
            g.setColour (on ? colour : (hovered ? juce::Colours::white : badgeLight));
            g.fillEllipse (circle);
            labelColour = on ? juce::Colours::white : badgeDark;
        }

        g.setColour (labelColour);
        // The label box is 13 px square from the circle's top left, so it sits centred on the
        // badge only while badgeRadius is 6.5.
        drawFittedThemeText (g, label, { (int) (centre.x - r), (int) (centre.y - r), 13, 13 }, 7.6f,
                             juce::Justification::centred, lf);
    }
} // namespace

// Shades the plot around the first node that is active, not bypassed and soloed; later soloed
// nodes are ignored. The band runs from freq / ratio to freq * ratio, clamped to 20 Hz..20 kHz,
// with ratio = 2^(0.85 / q) and the exponent held to 0.08..1.8. For example, q = 1 at 1 kHz gives
// 2^0.85 ≈ 1.80, so about 555 Hz to 1.8 kHz; q below 0.3 counts as 0.3, which reaches the 1.8 cap.
void SpectralAnalyzerView::paintSoloBand (juce::Graphics& g, const PaintContext& c)
{
    const EqNode* soloed = nullptr;

    // The null check keeps the first match, so the band follows the earliest soloed node in the
    // record's order.
    for (const auto& node : c.record.nodes)
        if (node.active && ! node.bypassed && node.solo && soloed == nullptr)
            soloed = &node;

    if (soloed == nullptr)
        return;

    // Clamped from below so that even a blend gain of zero leaves the band faintly marked.
    const auto b = juce::jlimit (0.1f, 1.0f, c.record.auditionBlendGain);
    const auto ratio = std::pow (2.0f, juce::jlimit (0.08f, 1.8f, 0.85f / std::max (soloed->q, 0.3f)));
    const auto xLo = AnalyzerGeometry::frequencyToX (std::max (soloed->freq / ratio, 20.0f), c.plot);
    const auto xHi = AnalyzerGeometry::frequencyToX (std::min (soloed->freq * ratio, 20000.0f), c.plot);
    // At least 4 px wide so that a very narrow band stays visible; the right edge line still sits
    // at xHi.
    const auto band = std::max (xHi - xLo, 4.0f);
    const auto h = c.plot.getHeight();

    // Inverted audition darkens the band itself, edges it in cyan and crosses its top 18 px, then
    // returns before the normal shading.
    if (c.settings.notchAuditionInvert)
    {
        g.setColour (atAlpha (juce::Colours::black, 0.28f + 0.42f * b));
        g.fillRect (xLo, c.top(), band, h);
        g.setColour (atAlpha (auditionCyan, 0.35f + 0.45f * b));
        g.drawLine (xLo, c.top(), xLo, c.bottom(), 1.6f);
        g.drawLine (xHi, c.top(), xHi, c.bottom(), 1.6f);
        g.setColour (atAlpha (auditionCyan, 0.22f * b));
        g.drawLine (xLo, c.top(), xHi, c.top() + 18.0f, 1.2f);
        g.drawLine (xHi, c.top(), xLo, c.top() + 18.0f, 1.2f);
        return;
    }

    // Normal audition darkens the plot outside the band and lights the band with a rose gradient,
    // fading from top to bottom.
    g.setColour (atAlpha (juce::Colours::black, 0.16f + 0.38f * b));

    if (xLo > c.left())
        g.fillRect (c.left(), c.top(), xLo - c.left(), h);
    if (xHi < c.right())
        g.fillRect (xHi, c.top(), c.right() - xHi, h);

    const auto xMid = xLo + 0.5f * band;
    g.setGradientFill (juce::ColourGradient (atAlpha (statusRose, 0.18f * b), xMid, c.top(),
                                             atAlpha (statusRose, 0.05f * b), xMid, c.bottom(), false));
    g.fillRect (xLo, c.top(), band, h);
    g.setColour (atAlpha (statusRose, 0.4f + 0.4f * b));
    g.drawLine (xLo, c.top(), xLo, c.bottom(), 1.3f);
    g.drawLine (xHi, c.top(), xHi, c.bottom(), 1.3f);
}

// For each detection slot that is live with time left, asks the geometry for its place, then lays
// out the labels of all places together so that they can be spread apart. Each shown place gets a
// vertical line fading at both ends, an optional glow, a diamond and a frequency label, all faded
// by the slot's remaining time.
void SpectralAnalyzerView::paintMarkers (juce::Graphics& g, const PaintContext& c)
{
    AnalyzerGeometry::MarkerPlaces places {};

    for (size_t i = 0; i < places.size(); ++i)
        if (detectionSlots[i].live && detectionSlots[i].secondsLeft > 0.0f)
            places[i] = AnalyzerGeometry::markerPlace (detectionSlots[i].frequencyHz, detectionSlots[i].levelDb,
                                                       detectionSlots[i].strength, c.plot);

    const auto labelBoxes = AnalyzerGeometry::markerLabelBoxes (places, c.plot);

    for (size_t i = 0; i < places.size(); ++i)
    {
        const auto& slot = detectionSlots[i];

        if (! places[i].shown)
            continue;

        // t stays at 1 while two or more seconds remain and falls linearly to 0 over the last two.
        // fade = t^1.35 drops faster near the end: with 1 s left, t = 0.5 and fade ≈ 0.39.
        const auto t = std::min (slot.secondsLeft / 2.0f, 1.0f);
        const auto fade = std::pow (t, 1.35f);
        const auto x = places[i].centre.x, y = places[i].centre.y;
        // The level's share of -84 dB places the line's brightest stop; -42 dB gives 0.5.
        const auto yN = juce::jlimit (0.08f, 0.88f, slot.levelDb / -84.0f);
        // Colour runs from orange at strength 0 to rose at strength 1.
        const auto colour = markerOrange.interpolatedWith (statusRose, slot.strength);

        // Both ends of the line are transparent; the added stop is the only opaque point, so the
        // line peaks near the marker's level and fades toward the plot's edges.
        juce::ColourGradient line (colour.withAlpha ((juce::uint8) 0), x, c.top(), colour.withAlpha ((juce::uint8) 0), x, c.bottom(), false);
        line.addColour (juce::jlimit (0.12f, 0.88f, yN), atAlpha (colour, 0.42f * fade));
        g.setGradientFill (line);
        g.drawLine (x, c.top(), x, c.bottom(), 1.3f);

        // Glow radius grows with intensity, remaining time and strength: at intensity 1, t = 1 and
        // strength 1 it is 2.6 × 1.1 × 13 ≈ 37 px. Opacity uses an intensity of at least 0.5 and
        // is capped at 0.8.
        if (c.intensity > 0.01f)
            layerCache.drawGlow (g, x, y, (0.7f * c.intensity + 1.9f) * (0.25f * t + 0.85f) * (5.5f * slot.strength + 7.5f),
                                 colour, std::min (std::max (c.intensity, 0.5f) * fade * 0.48f, 0.8f), &canvas);

        const auto d = places[i].halfSize;
        juce::Path diamond;
        diamond.startNewSubPath (x, y - d);
        diamond.lineTo (x + d, y);
        diamond.lineTo (x, y + d);
        diamond.lineTo (x - d, y);
        diamond.closeSubPath();
        g.setColour (atAlpha (colour, 0.32f * fade));
        g.fillPath (diamond);
        g.setColour (atAlpha (colour.interpolatedWith (juce::Colours::white, 0.45f), 0.92f * fade));
        g.strokePath (diamond, juce::PathStrokeType (1.25f));

        // Labels that would overlap are moved apart, or the weaker one is left out.
        const auto& box = labelBoxes[i];

        // An empty box means this label was left out in favour of a stronger one.
        if (box.isEmpty())
            continue;

        g.setColour (atAlpha (markerLabelBack, 0.86f * fade));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (atAlpha (colour, 0.75f * fade));
        g.drawRoundedRectangle (box, 3.0f, 0.9f);
        g.setColour (atAlpha (juce::Colours::white, 0.95f * fade));
        drawFittedThemeText (g, AnalyzerGeometry::frequencyText (slot.frequencyHz),
                             { (int) box.getX(), (int) box.getY(), (int) box.getWidth(), (int) box.getHeight() },
                             7.6f, juce::Justification::centred, c.lf);
    }
}

// Draws the pointer readout only when the pointer is marked in the plot and its position lies
// inside it. It adds a 1 px line at the pointer's whole-pixel column, a frequency tag under the
// plot and a gain tag at the left edge, both filled with the accent when live and grey otherwise.
void SpectralAnalyzerView::paintReadouts (juce::Graphics& g, const PaintContext& c)
{
    const auto mx = lastMousePos.x, my = lastMousePos.y;

    if (! mouseInPlot || ! AnalyzerGeometry::isInsidePlot (lastMousePos, c.plot))
        return;

    const auto texts = AnalyzerGeometry::pointerReadout (lastMousePos, c.plot);

    if (c.plot.getHeight() > 0.0f)
    {
        g.setColour (juce::Colour (c.live ? 0x47FFFFFFu : 0x24FFFFFFu));
        g.fillRect ((float) (int) mx, c.top(), 1.0f, c.plot.getHeight());
    }

    const auto tag = c.live ? c.accent : juce::Colour (0xFF4B5563);
    const auto r = tag.getFloatRed(), gr = tag.getFloatGreen(), bl = tag.getFloatBlue();
    // Weighted perceived brightness of the tag colour: tags up to 0.58 get white text, brighter
    // ones get dark text.
    const auto brightness = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * bl * bl);
    const auto textColour = brightness <= 0.58f ? juce::Colours::white : readoutDarkText;

    // The tags' top lies 2 px below the plot; the point rises 5.5 px above the tag's body top at t
    // + 2.
    const auto t = c.bottom() + 2.0f;
    const auto tags = readoutTagsFor (lastMousePos, c.plot, c.lf);
    const auto tagX = tags.frequency.getCentreX();
    const auto gainRight = tags.gain.getRight();
    // The point rises from the tag's top at the pointer and slopes over 21 px each side, as it does
    // from the corners of a centred tag; where the tag is held inside the plot, its top beyond the
    // point stays flat.
    const auto left = tagX - 21.0f, right = tagX + 21.0f;
    juce::Path frequencyTag;
    frequencyTag.startNewSubPath (left, t + 2.0f);
    frequencyTag.lineTo (std::max (left, mx - 21.0f), t + 2.0f);
    frequencyTag.lineTo (mx, t - 3.5f);
    frequencyTag.lineTo (std::min (right, mx + 21.0f), t + 2.0f);
    frequencyTag.lineTo (right, t + 2.0f);
    frequencyTag.lineTo (right, t + 15.0f);
    frequencyTag.lineTo (left, t + 15.0f);
    frequencyTag.closeSubPath();
    g.setColour (tag);
    g.fillPath (frequencyTag);
    g.setColour (textColour);
    drawFittedThemeText (g, texts.frequency, { (int) (tagX - 21.0f), (int) (t + 1.0f), 42, 14 }, 8.4f,
                         juce::Justification::centred, c.lf);

    juce::Path gainTag;
    // The gain tag is 15 px tall, centred on the pointer's y, runs from x = 3 and ends in a 5.5 px
    // point at gainRight.
    gainTag.startNewSubPath (3.0f, my - 7.5f);
    gainTag.lineTo (gainRight - 5.5f, my - 7.5f);
    gainTag.lineTo (gainRight, my);
    gainTag.lineTo (gainRight - 5.5f, my + 7.5f);
    gainTag.lineTo (3.0f, my + 7.5f);
    gainTag.closeSubPath();
    g.setColour (tag);
    g.fillPath (gainTag);
    g.setColour (textColour);
    // The text box stops 9 px short of gainRight so that the text stays clear of the point.
    drawFittedThemeText (g, texts.gain, { 4, (int) (my - 7.5f), (int) (gainRight - 9.0f), 15 }, 8.0f,
                         juce::Justification::centred, c.lf);
}

// Gathers the inputs shared by every node into one look, then lets each node's kept layer render
// again only when its own inputs or the look differ from what it was last drawn with.
void SpectralAnalyzerView::paintNodes (juce::Graphics& g, const PaintContext& c)
{
    // Each node is kept as a layer of its own, drawn again only when the node, its hover, drag
    // or selection state or the look changed: a drag redraws one node, not twelve.
    const NodeLook look { c.settings.precisionScrollQ, c.settings.notchAuditionInvert, c.settings.auditionBlend, c.live,
                          c.intensity, c.visualLoad(), c.accent.getARGB(), c.analyserAccent.getARGB(),
                          c.lf.themeIndex, c.lf.fontIndex, c.lf.fontScale, c.plot };

    for (int i = 0; i < numEqNodes; ++i)
    {
        const auto& node = c.record.nodes[(size_t) i];
        auto& kept = nodeLayers[(size_t) i];
        const NodeLayerInputs inputs { node, look, i == hoverNode, i == selectedNode, i == dragNode, dragMode, hoverHandle };

        // A layer that has never been rendered counts as changed even when its default inputs
        // happen to match.
        const auto changed = ! (inputs == kept.inputs) || ! kept.rendered;
        kept.inputs = inputs;
        kept.rendered = true;

        // Everything of the node lies within its glow, its width handles' glows and its badges:
        // 44 px around the node and 26 px around each width handle.
        const auto area = [this, &c, &node]
        {
            // An inactive node gets an empty area, so its layer keeps no image and composites
            // nothing.
            if (! node.active)
                return juce::Rectangle<int>();

            const auto h = AnalyzerGeometry::handleLayout (node, c.plot);
            const auto around = [] (juce::Point<float> p, float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (p); };
            const auto covered = around (h.node, 44.0f).getUnion (around (h.lowWidth, 26.0f)).getUnion (around (h.highWidth, 26.0f));
            // Limited to the view's bounds, so a node near an edge keeps no pixels outside the
            // view.
            return covered.getSmallestIntegerContainer().getIntersection (getLocalBounds());
        };

        // The canvas is passed so that the kept layer, and the glows drawn while rendering it, can
        // be blended through it when `g` draws into it.
        kept.layer.paint (g, &canvas, c.scale, changed, area, [this, &c, i] (juce::Graphics& layer) { paintNode (layer, c, i); });
    }
}

// Draws one node in order: width bar, handles and badges for a hot or dragged node, audition-blend
// dots, glow, then body and label. The glow comes before the body so that the body covers its
// centre.
void SpectralAnalyzerView::paintNode (juce::Graphics& g, const PaintContext& c, int i)
{
    const auto precision = c.settings.precisionScrollQ;
    const auto& node = c.record.nodes[(size_t) i];

    const auto h = AnalyzerGeometry::handleLayout (node, c.plot);
    const auto x = h.node.x, y = h.node.y;
    const auto hot = i == hoverNode || i == selectedNode;
    // Dragging takes precedence over hover or selection for the node's radius.
    const auto radius = i == dragNode ? AnalyzerGeometry::draggedNodeRadius
                                      : (hot ? AnalyzerGeometry::hotNodeRadius : AnalyzerGeometry::nodeRadius);
    const auto colour = nodeColour (node, i, c.accent, c.analyserAccent, c.live);

    // Width handles and badges appear only in live mode, and only on the hovered, selected or
    // dragged node.
    if (c.live && (hot || i == dragNode))
    {
        g.setColour (colour.withAlpha ((juce::uint8) (precision ? 0x94 : 0x4C)));
        g.drawLine (h.lowWidth.x, y, h.highWidth.x, y, 1.6f);

        if (precision)
        {
            const auto span = h.highWidth.x - h.lowWidth.x;
            // Tick count is the span over 6 px, held to 4..24: a 60 px span gives 10 divisions and
            // 9 ticks, alternating short odd ones (half 2.3) and long even ones (half 4.2).
            const auto k = juce::jlimit (4, 24, (int) (span / 6.0f));
            g.setColour (juce::Colour (0xBFFFFFFF));

            for (int t = 1; t < k; ++t)
            {
                const auto tx = h.lowWidth.x + span * (float) t / (float) k;
                const auto half = (t % 2) == 1 ? 2.3f : 4.2f;
                g.drawLine (tx, y - half, tx, y + half, 0.9f);
            }
        }

        const auto drawNodeDot = [&] (juce::Point<float> p, bool highlighted)
        {
            // A highlighted handle is largest; precision mode makes the others slightly larger and
            // adds a crosshair.
            const auto r = highlighted ? 5.2f : (precision ? 4.8f : 4.0f);

            // Handle glows are skipped when the visual load is zero as well as when intensity is
            // negligible.
            if (c.intensity > 0.01f && c.visualLoad() != 0)
                layerCache.drawGlow (g, p.x, p.y, (1.1f * c.intensity + 2.2f) * r, colour,
                                     std::min ((highlighted ? 0.45f : 0.28f) * c.intensity, 0.8f), &canvas);

            const auto circle = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (p);
            g.setColour (nodeBody);
            g.fillEllipse (circle);
            g.setColour (highlighted ? juce::Colours::white : colour.brighter (0.25f).withAlpha (colour.getAlpha()));
            g.drawEllipse (circle, 1.4f);

            if (precision)
            {
                g.setColour (juce::Colour (0xE6FFFFFF));
                g.drawLine (p.x - 2.2f, p.y, p.x + 2.2f, p.y, 0.9f);
                g.drawLine (p.x, p.y - 2.2f, p.x, p.y + 2.2f, 0.9f);
            }
        };

        const auto isHover = i == hoverNode;
        // A handle is highlighted while the drag mode is that handle or while the pointer hovers
        // it on this node.
        drawNodeDot (h.lowWidth, dragMode == NodeHandle::lowWidth || (isHover && hoverHandle == NodeHandle::lowWidth));
        drawNodeDot (h.highWidth, dragMode == NodeHandle::highWidth || (isHover && hoverHandle == NodeHandle::highWidth));

        const auto invert = c.settings.notchAuditionInvert;
        // Only the solo badge uses the ringed style, and only in inverted audition, where it turns
        // cyan.
        drawNodeBadge (g, h.solo, "S", node.solo, isHover && hoverHandle == NodeHandle::soloButton,
                       invert ? auditionCyan : statusRose, invert, c.lf);
        drawNodeBadge (g, h.bypass, "O", node.bypassed, isHover && hoverHandle == NodeHandle::bypassButton,
                       bypassBadge, false, c.lf);
        drawNodeBadge (g, h.remove, "X", false, isHover && hoverHandle == NodeHandle::deleteButton,
                       statusRose, false, c.lf);
    }

    if (c.live && node.solo)
    {
        // auditionBlend, truncated and held to 0..2, lights 1 to 3 of three dots spaced 6.5 px
        // apart, 6 px above the body.
        const auto lit = juce::jlimit (0, 2, (int) c.settings.auditionBlend) + 1;
        const auto on = c.settings.notchAuditionInvert ? auditionCyan : statusRose;

        for (int d = 0; d < 3; ++d)
        {
            g.setColour (d < lit ? on : juce::Colour (0x38FFFFFF));
            g.fillEllipse (juce::Rectangle<float> (4.2f, 4.2f).withCentre ({ x + 6.5f * (float) (d - 1), y - radius - 6.0f }));
        }
    }

    if (c.live && ! node.bypassed && c.intensity > 0.01f)
    {
        // Glow strength rises from resting to hot to dragged and is capped at 0.86.
        const auto s = i == dragNode ? 0.52f : (hot ? 0.42f : 0.30f);
        layerCache.drawGlow (g, x, y, (0.95f * c.intensity + 1.85f) * radius, colour, std::min (s * c.intensity, 0.86f), &canvas);
    }

    const auto body = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre ({ x, y });
    g.setColour (nodeBody);
    g.fillEllipse (body);
    // The outline is dimmest when not live, half-bright when bypassed and opaque otherwise; the
    // label alpha below follows the same three cases.
    g.setColour (colour.withAlpha ((juce::uint8) (! c.live ? 0x73 : (node.bypassed ? 0x8C : 0xFF))));
    g.drawEllipse (body, AnalyzerGeometry::nodeOutlineWidth);

    g.setColour (juce::Colour (! c.live ? 0x59FFFFFFu : (node.bypassed ? 0x73FFFFFFu : 0xF5FFFFFFu)));
    drawFittedThemeText (g, nodeLabel (i, (int) node.type),
                         { (int) (x - radius), (int) (y - radius), (int) (2.0f * radius), (int) (2.0f * radius) },
                         7.2f, juce::Justification::centred, c.lf);
}
