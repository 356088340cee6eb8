// Drawing of the analyser into images, probed where the geometry fixes what a pixel shows. Each
// probe compares two renders that differ in one thing only, so no test depends on text pixels or
// on the exact blend of a theme's colours.

#include "AnalyzerTestSupport.h"

#include "processor/ParameterLayout.h"
#include "ui/theme/ThemeTable.h"

using namespace AnalyzerTestSupport;
using namespace AnalyzerGeometry;

namespace
{
    // One theme per drawing style: standard dark, standard light, carbon weave, liquid glass, ice, mandala.
    const int styleThemes[] = { 0, 2, 12, 13, 14, 15 };

    struct PaintFixture : ViewFixture
    {
        explicit PaintFixture (int theme)
        {
            setTheme (theme);
            // Each probe must differ only in the one setting a test changes.
            processor->userSettings.sub500AdaptiveFocus = true; // no protected zone over the probes
        }

        // Two seconds lets every ballistics row settle fully on the fed frame.
        void settle (const AnalyzerFrame& next)
        {
            feed (next);
            stepFor (2.0);
        }
    };

    // Pixels inside the plot rectangle, rounded to whole pixels, are skipped. On the first
    // difference found in a row-by-row scan, its position is written out and false returned;
    // otherwise the outputs are left untouched.
    bool sameOutsidePlot (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> plot, int& firstX, int& firstY)
    {
        const auto inside = plot.toNearestInt();
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < pa.height; ++y)
            for (int x = 0; x < pa.width; ++x)
                if (! inside.contains (x, y) && pa.getPixelColour (x, y) != pb.getPixelColour (x, y))
                {
                    firstX = x;
                    firstY = y;
                    return false;
                }

        return true;
    }
} // namespace

TEST (AnalyzerPainting, CurtainHangsFromTheTopDownToItsReduction)
{
    for (const auto theme : styleThemes)
    {
        SCOPED_TRACE (theme);
        PaintFixture f (theme);
        f.settle (uniformFrame (-60.0f, -60.0f, 9.0f, 0)); // 9 dB: half the plot height
        const auto withCurtain = f.render();
        f.processor->userSettings.suppressionCurtain = false;
        const auto without = f.render();

        const auto p = f.plot();
        const auto x = p.getX() + 0.37f * p.getWidth();
        // At 20 % and 45 % of the plot height the curtain covers the pixel; at 85 % it has ended
        // above.
        EXPECT_GT (pixelDistance (at (withCurtain, x, p.getY() + 0.2f * p.getHeight()), at (without, x, p.getY() + 0.2f * p.getHeight())), 6);
        EXPECT_GT (pixelDistance (at (withCurtain, x, p.getY() + 0.45f * p.getHeight()), at (without, x, p.getY() + 0.45f * p.getHeight())), 6);
        EXPECT_EQ (at (withCurtain, x, p.getY() + 0.85f * p.getHeight()), at (without, x, p.getY() + 0.85f * p.getHeight()));

        // A curtain of 0.08 dB or less is not drawn at all.
        f.processor->userSettings.suppressionCurtain = true;
        // 0.05 dB lies under the 0.08 dB threshold, so even 3 px below the plot's top nothing is
        // drawn.
        f.settle (uniformFrame (-60.0f, -60.0f, 0.05f, 0));
        EXPECT_EQ (at (f.render(), x, p.getY() + 3.0f), at (without, x, p.getY() + 3.0f));
    }
}

TEST (AnalyzerPainting, ANodeDiscSitsAtItsFrequencyAndGain)
{
    for (const auto theme : styleThemes)
    {
        SCOPED_TRACE (theme);
        PaintFixture f (theme);
        const auto without = f.render();
        // A +6 dB bell at 2 kHz in slot 6, set without the final flag.
        f.processor->setEqNode (6, makeActiveEqNode (EqNodeType::bell, 2000.0f, 6.0f, 1.0f), false);
        const auto with = f.render();

        const auto x = frequencyToX (2000.0f, f.plot()), y = gainToY (6.0f, f.plot());
        const juce::Colour body { 0xFF0F1218 };

        // Inside the disc, above and below its label: the body colour, which was not there before.
        for (const auto dy : { -5.5f, 5.5f })
        {
            // 5.5 px above and below the centre is inside the disc but clear of its label text.
            EXPECT_LE (pixelDistance (at (with, x, y + dy), body), 2) << dy;
            EXPECT_GT (pixelDistance (at (without, x, y + dy), body), 2) << dy;
        }
    }
}

TEST (AnalyzerPainting, SoloBandDarkensTheRestOrCutsTheBandOut)
{
    for (const auto theme : styleThemes)
    {
        for (const auto invert : { false, true })
        {
            SCOPED_TRACE (juce::String (theme) + (invert ? " invert" : " solo"));
            PaintFixture f (theme);
            f.processor->userSettings.notchAuditionInvert = invert;
            // Both the user setting and the engine-side flag are set, so view and engine agree on
            // the audition mode.
            f.processor->dspNotchAuditionInvert = invert;
            f.processor->setEqNode (6, makeActiveEqNode (EqNodeType::bell, 2000.0f, 0.0f, 1.0f), false);
            const auto before = f.render();

            // The node is copied from the processor, so the soloed version differs from the one
            // drawn before only in solo.
            auto soloed = f.processor->eqNodes[6];
            soloed.solo = true;
            f.processor->setEqNode (6, soloed, false);
            const auto after = f.render();

            const auto p = f.plot();
            const auto y = p.getY() + 0.8f * p.getHeight();
            // Sampled 80 % down the plot: 20 px in from the plot's left edge is far from the 2 kHz
            // band, and the band's own column is its centre.
            const auto outside = at (after, p.getX() + 20.0f, y), outsideBefore = at (before, p.getX() + 20.0f, y);
            const auto band = at (after, frequencyToX (2000.0f, p), y), bandBefore = at (before, frequencyToX (2000.0f, p), y);

            // Inverted audition darkens the band and leaves the rest alone. Solo darkens the rest
            // and changes the band.
            if (invert)
            {
                EXPECT_LT (band.getBrightness(), bandBefore.getBrightness() - 0.02f);
                EXPECT_EQ (outside, outsideBefore);
            }
            else
            {
                EXPECT_LT (outside.getBrightness(), outsideBefore.getBrightness() - 0.02f);
                EXPECT_GT (pixelDistance (band, bandBefore), 2);
            }
        }
    }
}

TEST (AnalyzerPainting, SignalLayersStayInsideThePlot)
{
    for (const auto theme : styleThemes)
    {
        SCOPED_TRACE (theme);
        PaintFixture f (theme);
        auto& settings = f.processor->userSettings;
        // Switches all four signal layers together, and the protected zone the other way.
        const auto showSignals = [&settings] (bool show)
        {
            settings.liveInputSpectrum = settings.processedOutputSpectrum = settings.outputPeakTrace = show;
            settings.suppressionCurtain = show;
            settings.sub500AdaptiveFocus = ! show; // the protected zone
        };

        auto loud = uniformFrame (-20.0f, -26.0f, 7.0f, 0);
        // Every ninth point spikes 12 dB above its neighbours.
        for (int j = 9; j < AnalyzerFrame::numPoints - 9; j += 9)
            loud.inputDb[j] = -8.0f; // a jagged input curve (strokes at the plot's edges may spill half their width)
        f.settle (loud);

        showSignals (false);
        const auto silent = f.render();
        showSignals (true);
        const auto busy = f.render();

        int x = -1, y = -1;
        EXPECT_TRUE (sameOutsidePlot (silent, busy, f.plot(), x, y)) << "first difference at " << x << ", " << y;
        // 30 % down the plot at x = 500 the signal layers must show, so an all-equal comparison
        // cannot pass by drawing nothing.
        EXPECT_GT (pixelDistance (at (busy, 500.0f, f.plot().getY() + 0.3f * f.plot().getHeight()),
                                  at (silent, 500.0f, f.plot().getY() + 0.3f * f.plot().getHeight())), 4);
    }
}

TEST (AnalyzerPainting, StandbyDrawsNoSignalLayers)
{
    for (const auto theme : styleThemes)
    {
        SCOPED_TRACE (theme);
        PaintFixture f (theme);
        f.lookAndFeel.isLive = false;
        const auto silent = f.render();

        // Even with loud curves held from before, standby shows only panel, grid, curve and nodes.
        f.view->detectionSlots[0] = { true, 1000.0f, -20.0f, 1.0f, 2.0f };
        // The held state is written straight into the view after the silent render, as loud curves
        // left from before standby.
        std::fill (std::begin (f.view->displayFrame.inputDb), std::end (f.view->displayFrame.inputDb), -10.0f);
        std::fill (std::begin (f.view->displayFrame.reductionDb), std::end (f.view->displayFrame.reductionDb), 9.0f);
        const auto held = f.render();

        const auto p = f.plot();

        // A 3 × 4 grid of plot points, each unchanged by the held curves.
        for (const auto fx : { 0.1f, 0.4f, 0.75f })
            for (const auto fy : { 0.1f, 0.3f, 0.6f, 0.9f })
                EXPECT_EQ (at (held, p.getX() + fx * p.getWidth(), p.getY() + fy * p.getHeight()),
                           at (silent, p.getX() + fx * p.getWidth(), p.getY() + fy * p.getHeight()));
    }
}

TEST (AnalyzerPainting, SpectraEndAtTheFramesTopFrequency)
{
    for (const auto rate : { 22050.0f, 44100.0f })
    {
        SCOPED_TRACE (rate);
        PaintFixture f (0);
        // Only the input spectrum is left on, so a difference comes from it alone.
        f.processor->userSettings.processedOutputSpectrum = false;
        f.processor->userSettings.outputPeakTrace = false;
        f.processor->userSettings.suppressionCurtain = false;
        const auto top = std::min (0.48f * rate, 20000.0f);
        // The fifth argument stamps the frame's top frequency: 10584 Hz at 22050 Hz, 20 kHz at
        // 44100 Hz.
        f.settle (uniformFrame (-20.0f, -90.0f, 0.0f, 0, top));
        const auto with = f.render();
        f.processor->userSettings.liveInputSpectrum = false;
        const auto without = f.render();

        const auto p = f.plot();
        const auto xTop = frequencyToX (top, p);
        const auto y = p.getY() + 0.6f * p.getHeight();
        // Six pixels left of the top the input curve shows; six pixels right nothing of it is
        // drawn.
        EXPECT_GT (pixelDistance (at (with, xTop - 6.0f, y), at (without, xTop - 6.0f, y)), 3);
        EXPECT_EQ (at (with, xTop + 6.0f, y), at (without, xTop + 6.0f, y));
    }
}

TEST (AnalyzerPainting, BadgesOfALowNodeAreDrawnAboveIt)
{
    PaintFixture f (0);
    // At -11 dB the node sits low enough that its badges go above it.
    f.processor->setEqNode (6, makeActiveEqNode (EqNodeType::bell, 2000.0f, -11.0f, 1.0f), false);
    const auto before = f.render();
    // Selecting the node is what makes its badges show.
    f.view->selectedNode = 6;
    const auto after = f.render();

    // The same layout the view draws with gives the badge and node positions to probe.
    const auto h = handleLayout (f.processor->eqNodes[6], f.plot());
    ASSERT_LT (h.bypass.y, h.node.y);
    const juce::Colour face { 0xFFE2E8F0 };

    // The badge face, beside the letter.
    EXPECT_LE (pixelDistance (at (after, h.bypass.x, h.bypass.y + 5.5f), face), 12);
    EXPECT_GT (pixelDistance (at (before, h.bypass.x, h.bypass.y + 5.5f), face), 12);
    // Where the badge would sit below the node, nothing of it.
    EXPECT_GT (pixelDistance (at (after, h.node.x, h.node.y + 22.5f + 5.5f), face), 12);
}

TEST (AnalyzerPainting, CloseMarkersDrawTheirLabelsApart)
{
    for (const auto theme : styleThemes)
    {
        SCOPED_TRACE (theme);
        PaintFixture f (theme);
        // 531 and 581 Hz are about 0.13 octave apart, close enough for their labels to need
        // separating.
        const DetectionSlot strong { true, 581.0f, -31.0f, 0.7f, 2.0f }, weak { true, 531.0f, -30.0f, 0.4f, 2.0f };
        f.view->detectionSlots[0] = strong;
        const auto alone = f.render();
        f.view->detectionSlots[1] = weak;
        const auto both = f.render();

        const auto p = f.plot();
        MarkerPlaces places {};
        places[0] = markerPlace (strong.frequencyHz, strong.levelDb, strong.strength, p);
        places[1] = markerPlace (weak.frequencyHz, weak.levelDb, weak.strength, p);
        // The weak label must exist and stay clear of the strong one before its pixels are probed.
        const auto boxes = markerLabelBoxes (places, p);
        ASSERT_FALSE (boxes[1].isEmpty());
        ASSERT_FALSE (boxes[1].intersects (boxes[0]));

        // The weak marker's label outline along its top edge, away from both markers' lines.
        const auto probe = juce::Point<float> (boxes[1].getX() + 6.0f, boxes[1].getY());
        // The probe lies on the weak label's top edge, which the render without it does not have.
        EXPECT_GT (pixelDistance (at (both, probe.x, probe.y), at (alone, probe.x, probe.y)), 40);
    }
}

// The gain labels are kept with the background: moving a node to the plot's edge must draw them
// where a first paint in that state draws them.
TEST (AnalyzerPainting, GainLabelsFollowANodeToThePlotsEdge)
{
    PaintFixture moved (0), fresh (0);
    auto sub = moved.processor->eqNodes[0];
    sub.freq = 100.0f;
    moved.processor->setEqNode (0, sub, false);
    // This render makes the view keep its background, with the gain labels placed for 100 Hz.
    moved.render();

    sub.freq = 20.0f;
    moved.processor->setEqNode (0, sub, false);
    fresh.processor->setEqNode (0, sub, false);
    // The move changes where the third gain label box ends, so the two renders compare a real
    // relocation.
    ASSERT_NE (gainLabelBoxes (moved.processor->eqNodes, moved.plot())[2].getRight(), 38);

    // The moved view, drawing from its kept background, must match a view painted first in the 20
    // Hz state.
    EXPECT_EQ (compareStored (moved.render(), fresh.render()).differing, 0);
}

// While the pointer readout shows, the axis labels its tags would touch are left out, and every
// label still drawn stays clear of both tags, measured with the font it is drawn in.
TEST (AnalyzerPainting, ReadoutTagsLeaveOutTheAxisLabelsTheyWouldTouch)
{
    struct Case
    {
        const char* name;
        juce::Point<int> viewSize;
        float hz, db;
        juce::StringArray hidden;
    };

    const Case cases[] = {
        { "gain tag on the 0 DB row", { 922, 392 }, 1400.0f, 0.0f, { "0 DB" } },
        { "5.63K over 5K", { 922, 392 }, 5630.0f, 3.0f, { "5K" } },
        { "405 over 500", { 922, 392 }, 405.0f, 3.0f, { "500" } },
        { "between the labels", { 922, 392 }, 1400.0f, 3.0f, {} },
        { "smallest window, near -12 and 10K", { 642, 232 }, 9000.0f, -11.5f, { "10K", "-12" } },
        { "largest window, +6 and 100", { 1702, 932 }, 104.0f, 6.2f, { "100", "+6" } },
    };

    for (const auto& c : cases)
    {
        // fontIndex picks the look-and-feel's typeface; the trace shows it counted from 1.
        for (const auto typeface : { 0, 17, 51 })
        {
            SCOPED_TRACE (testing::Message() << c.name << ", typeface " << typeface + 1);
            ViewFixture f (c.viewSize.x, c.viewSize.y);
            f.lookAndFeel.fontIndex = typeface;
            const auto p = f.plot();
            const juce::Point<float> pointer { frequencyToX (c.hz, p), gainToY (c.db, p) };

            const auto labels = SpectralAnalyzerView::axisLabels (f.processor->makeDisplayParameters().nodes, p);
            // drawnAxisLabels is a bitmask, bit i for label i. The numAxisLabels low bits set,
            // minus the crowded ones, are the labels drawn with no pointer.
            const auto everyLabel = ((1u << SpectralAnalyzerView::numAxisLabels) - 1) & ~SpectralAnalyzerView::crowdedAxisLabels (labels, f.lookAndFeel);
            f.render();
            EXPECT_EQ (f.view->drawnAxisLabels, everyLabel) << "every label without the pointer";

            // Moving the pointer onto the plot shows the readout tags.
            f.view->mouseMove (mouseAt (*f.view, pointer, {}));
            f.render();

            const auto tags = SpectralAnalyzerView::readoutTagsFor (pointer, p, f.lookAndFeel);
            juce::StringArray hidden;

            // A label missing now but drawn without the pointer counts as hidden. A drawn label's
            // text, measured in its own font, must not meet either tag.
            for (size_t i = 0; i < labels.size(); ++i)
            {
                if ((f.view->drawnAxisLabels & (1u << i)) == 0)
                {
                    if ((everyLabel & (1u << i)) != 0)
                        hidden.add (labels[i].text);
                    continue;
                }

                const auto text = SpectralAnalyzerView::axisLabelTextBounds (labels[i], f.lookAndFeel);
                EXPECT_FALSE (text.intersects (tags.frequency) || text.intersects (tags.gain)) << labels[i].text << " is drawn under a tag";
            }

            // Hidden names are gathered in label order, so each case lists them in that order.
            EXPECT_EQ (hidden, c.hidden);

            // With the pointer gone every label is drawn again.
            f.view->mouseExit (mouseAt (*f.view, { -5.0f, -5.0f }, {}));
            f.render();
            EXPECT_EQ (f.view->drawnAxisLabels, everyLabel);
        }
    }
}

// The frequency tag's point rises from its top at the pointer and slopes down over 21 px each side,
// wherever the tag is pushed to stay inside the plot: beyond the point the tag's top is flat, so
// at the plot's ends its top corner is not cut away by one long slant.
TEST (AnalyzerPainting, FrequencyTagKeepsAFlatTopBesideItsPoint)
{
    ViewFixture f;
    const auto p = f.plot();
    const auto still = f.render();

    for (const auto xN : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (xN);
        // The pointer is clamped 1 px inside the plot at its left end, middle and right end, 20 px
        // above the bottom.
        const juce::Point<float> pointer { juce::jlimit (p.getX() + 1.0f, p.getRight() - 1.0f, p.getX() + xN * p.getWidth()), p.getBottom() - 20.0f };
        f.view->mouseMove (mouseAt (*f.view, pointer, {}));
        const auto image = f.render();
        f.view->mouseExit (mouseAt (*f.view, { -10.0f, -10.0f }, {}));

        // The row two pixels above the tag's body, which starts 2 px below the plot.
        const auto tag = SpectralAnalyzerView::readoutTagsFor (pointer, p, f.lookAndFeel).frequency;
        // The tag's body starts at the plot's bottom + 2, so this row is just above the body and
        // shows only the point.
        const auto row = (int) std::floor (p.getBottom() + 2.0f);
        const auto apex = (int) pointer.x;
        EXPECT_NE (image.getPixelAt (apex, row), still.getPixelAt (apex, row)) << "the point at the pointer";

        for (auto x = (int) std::ceil (tag.getX()); x < (int) tag.getRight(); ++x)
        {
            // Pixel centres more than 22 px from the pointer are past the 21 px slope, with a
            // pixel of margin, so the row must be unchanged.
            if (std::abs ((float) x + 0.5f - pointer.x) > 22.0f)
            {
                EXPECT_EQ (image.getPixelAt (x, row), still.getPixelAt (x, row)) << "above the tag's top at " << x;
            }
        }
    }
}

TEST (AnalyzerPainting, NodeColourByStateThenType)
{
    const juce::Colour accent { 0xFFFF8800 }, analyserAccent { 0xFF2288FF }, grey { 0xFF525B6B };

    struct Case
    {
        const char* name;
        bool live, bypassed, solo;
        EqNodeType type;
        int index;
        juce::Colour expected;
    };

    // Grey for standby or bypass wins over rose for solo, which wins over the type colour. A bell
    // in slot 1 takes the accent, while in slot 4 it is blended 45 % toward the analyser accent.
    const Case cases[] = {
        { "bell in a parameter slot", true, false, false, EqNodeType::bell, 1, accent },
        { "bell in a free slot", true, false, false, EqNodeType::bell, 4, accent.interpolatedWith (analyserAccent, 0.45f) },
        { "low cut", true, false, false, EqNodeType::lowCut, 0, TulmaraTheme::statusGreen },
        { "high shelf", true, false, false, EqNodeType::highShelf, 3, analyserAccent },
        { "soloed", true, false, true, EqNodeType::lowCut, 0, TulmaraTheme::statusRose },
        { "bypassed", true, true, false, EqNodeType::bell, 1, grey },
        { "bypassed beats soloed", true, true, true, EqNodeType::bell, 6, grey },
        { "standby beats soloed", false, false, true, EqNodeType::highShelf, 3, grey },
        { "standby", false, false, false, EqNodeType::bell, 1, grey },
    };

    for (const auto& c : cases)
    {
        auto node = makeActiveEqNode (c.type, 1000.0f, 0.0f, 1.0f);
        node.bypassed = c.bypassed;
        node.solo = c.solo;
        EXPECT_EQ (nodeColour (node, c.index, accent, analyserAccent, c.live), c.expected) << c.name;
    }
}

TEST (AnalyzerPainting, OnlyALiveMandalaMoves)
{
    struct Case
    {
        int theme;
        bool live;
        bool moves;
    };

    // Only the mandala theme in a live window turns; standby, or another theme, must not.
    const Case cases[] = { { 15, true, true }, { 15, false, false }, { 0, true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.theme) + (c.live ? " live" : " standby"));
        PaintFixture f (c.theme);
        f.lookAndFeel.isLive = c.live;
        f.view->mandalaPhase = 1.0f;
        const auto a = f.render();
        f.view->mandalaPhase = 40.0f;
        const auto b = f.render();

        auto differing = 0;

        // Every third pixel in each direction is sampled; over 100 differences counts as moving.
        for (int y = (int) f.plot().getY(); y < (int) f.plot().getBottom(); y += 3)
            for (int x = (int) f.plot().getX(); x < (int) f.plot().getRight(); x += 3)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing > 100, c.moves) << differing;
    }

    // A view too small for a plot draws without a mandala and without error.
    PaintFixture tiny (15);
    // At 50 × 40 there is no room for a plot, and the mandala is skipped.
    tiny.view->setSize (50, 40);
    EXPECT_TRUE (tiny.plot().isEmpty());
    const auto image = tiny.render();
    EXPECT_EQ (image.getWidth(), 50);
}
