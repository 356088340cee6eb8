/*
 * Drives the analyser's display, one step per advanceDisplay call. Each step reads the newest
 * frame through frameSource and eases the shown input, output and reduction curves toward it with
 * the chosen ballistics row. It also keeps a per-point peak trace with a hold and an accelerating
 * fall, and folds detected resonance markers into detection slots that expire after two seconds
 * unless frozen. When the window is not live, the curves only fade toward -90 dB. The clock and
 * the frame source are function objects with defaults set in the constructor, and they can be
 * replaced.
 */
#include "ui/analyzer/AnalyzerView.h"

#include "processor/TulmaraAudioProcessor.h"
#include "ui/theme/HardwareLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Display ballistics, one row per user choice: rise time constant (s), fall acceleration
    // (dB/s²), fall speed cap (dB/s) and peak hold (s).
    struct BallisticsRow
    {
        // Here rise is a time constant, while fallAcceleration and fallCap drive the accelerating
        // fall of followTarget.
        float rise, fallAcceleration, fallCap, peakHold;
    };

    // The row is picked by userSettings.ballistics, clamped to 0..2; later rows rise and fall
    // faster and hold peaks for less time.
    constexpr BallisticsRow ballisticsRows[] = {
        { 0.048f, 34.0f, 28.0f, 0.72f },
        { 0.022f, 92.0f, 56.0f, 0.36f },
        { 0.012f, 175.0f, 88.0f, 0.14f },
    };

    // A slot gets this life on every fold and when freeze is switched on.
    constexpr float slotLifeSeconds = 2.0f;
    // The mandala phase is wrapped by subtracting this value so that it stays bounded.
    constexpr float mandalaWrap = 6283.1851f;

    // One step of a falling-or-rising display value toward its target.
    void followTarget (float target, float& value, float& rate, float rise, float acceleration, float cap,
                       float gapScale, float dt) noexcept
    {
        // A rising target is approached by the fraction rise of the gap. The fall rate shrinks so
        // that a later fall starts almost from rest.
        if (target >= value)
        {
            value += (target - value) * rise;
            rate *= 0.2f;
            return;
        }

        // On a fall, the rate grows by acceleration × dt up to the cap, and the step is scaled by
        // the gap divided by gapScale (clamped 0.24..1). For example, a gap of 7 dB with gapScale
        // 14 gives 0.5; at a rate of 28 dB/s and dt = 1/60 s the step is 0.23 dB.
        rate = std::min (rate + acceleration * dt, cap);
        const auto step = juce::jlimit (0.24f, 1.0f, (value - target) / gapScale) * rate * dt;
        value = std::max (value - step, target);

        // A value within 0.02 dB of its target snaps onto it and stops, so a tiny tail does not
        // keep the view changing.
        if (target + 0.02f >= value)
        {
            value = target;
            rate = 0.0f;
        }
    }
} // namespace

//==============================================================================
SpectralAnalyzerView::SpectralAnalyzerView (TulmaraAudioProcessor& p)
    : processor (p)
{
    // Everything under the view is in its kept background (paintBehind).
    setOpaque (true);

    for (auto& m : latestFrame.markers)
        m = DetectedResonance {};

    // -90 dB is the same floor that fadeForStandby decays toward.
    std::fill (std::begin (displayFrame.inputDb), std::end (displayFrame.inputDb), -90.0f);
    std::fill (std::begin (displayFrame.outputDb), std::end (displayFrame.outputDb), -90.0f);
    std::fill (std::begin (peakTraceDb), std::end (peakTraceDb), -90.0f);

    // advanceDisplay calls both functions without checking them, so they must never be empty.
    clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    frameSource = [this] (AnalyzerFrame& frame) { processor.engine.copyNewestFrame (frame); };

    detectButton.setClickingTogglesState (true);
    detectButton.setToggleState (false, juce::dontSendNotification);
    detectButton.setColour (juce::TextButton::buttonOnColourId, TulmaraTheme::statusRose);
    detectButton.onClick = [this] { repaint(); };
    addAndMakeVisible (detectButton);

    freezeButton.setClickingTogglesState (true);
    freezeButton.setToggleState (false, juce::dontSendNotification);
    freezeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF00D8FF));
    freezeButton.onClick = [this] { clickFreeze(); };
    addAndMakeVisible (freezeButton);
}

SpectralAnalyzerView::~SpectralAnalyzerView()
{
    // A window closed in the middle of a drag still ends the host's gesture.
    endNodeGesture();
}

void SpectralAnalyzerView::setClock (std::function<double()> millisecondClock)
{
    clock = std::move (millisecondClock);
}

void SpectralAnalyzerView::setFrameSource (std::function<void (AnalyzerFrame&)> copyNewestFrame)
{
    frameSource = std::move (copyNewestFrame);
}

void SpectralAnalyzerView::resized()
{
    // The buttons sit at fixed pixel positions, with FREEZE 4 px to the right of DETECT.
    detectButton.setBounds (208, 5, 56, 18);
    freezeButton.setBounds (detectButton.getRight() + 4, 5, 56, 18);
}

juce::Rectangle<float> SpectralAnalyzerView::getPlotArea() const noexcept
{
    return AnalyzerGeometry::plotArea ((float) getWidth(), (float) getHeight());
}

NodeHandle SpectralAnalyzerView::hitTestHandle (const AnalyzerGeometry::NodeTable& nodes, juce::Point<float> point,
                                                int index, juce::Rectangle<float> plot) noexcept
{
    return AnalyzerGeometry::hitTestHandle (nodes, point, index, plot);
}

void SpectralAnalyzerView::clickFreeze()
{
    // Switching freeze on gives every live slot its full life. Slots do not age while frozen, so
    // after unfreezing they fade over the full two seconds.
    if (freezeButton.getToggleState())
        for (auto& slot : detectionSlots)
            if (slot.live)
                slot.secondsLeft = slotLifeSeconds;

    // The next step measures its elapsed time from the click.
    lastFrameTimeMs = clock();
    repaint();
}

bool SpectralAnalyzerView::isWindowLive()
{
    return TulmaraTheme::hardwareLookAndFeelOf (*this).isLive;
}

//==============================================================================
bool SpectralAnalyzerView::advanceDisplay()
{
    const auto now = clock();
    // The first step assumes 1/120 s. Later steps use the real elapsed time clamped to 1..60 ms,
    // so a 200 ms stall advances the display by only 0.06 s.
    const auto dt = lastFrameTimeMs <= 0.0 ? 1.0f / 120.0f
                                           : (float) juce::jlimit (0.001, 0.06, (now - lastFrameTimeMs) * 0.001);
    lastFrameTimeMs = now;

    auto changed = false;

    // While the window is not live, no frame is read and the slots neither age nor fold; the
    // curves only fade.
    if (! isWindowLive())
    {
        fadeForStandby (dt, changed);

        if (changed)
            repaint();

        return changed;
    }

    // A hand-edited state may hold any number here; the table has three rows.
    const auto row = juce::jlimit (0, 2, (int) processor.userSettings.ballistics);

    const auto holdsMarkers = [this]
    {
        return std::any_of (std::begin (detectionSlots), std::end (detectionSlots), [] (const auto& s) { return s.live; });
    };

    // Markers held before this step were drawn, and the repaint must take them away too.
    auto markersDrawn = holdsMarkers();

    // The slots count down before markers are folded, so a slot refreshed by this frame keeps its
    // full life for the next step.
    frameSource (latestFrame);
    runBallistics (dt, row, changed);
    countDownSlots (dt, changed);

    // A frame is folded once: when the host stops processing, the last frame stays in the
    // hand-over and must not keep its markers alive.
    if (latestFrame.sequence != lastFoldedSequence)
    {
        lastFoldedSequence = latestFrame.sequence;
        foldMarkers (changed);
    }

    const auto mandala = TulmaraTheme::hardwareLookAndFeelOf (*this).getCurrentTheme().style == TulmaraTheme::ThemeStyle::mandala;

    if (mandala)
    {
        mandalaPhase += 0.9f * dt;

        if (mandalaPhase > mandalaWrap)
            mandalaPhase -= mandalaWrap;
    }

    // The markers count if they were drawn before this step or are held after it.
    markersDrawn = markersDrawn || holdsMarkers();

    if (mandala || dragNode >= 0 || markersDrawn)
    {
        // The mandala turns under everything; a dragged node's curve and its glow, and a held
        // marker's glow and label, can reach up to the buttons.
        repaint();
        return true;
    }

    if (! changed)
        return false;

    // Only the spectra, the peak trace and the curtain moved: they stay inside the plot, below
    // the DETECT and FREEZE buttons, which are left out so that they are not drawn again.
    juce::RectangleList<int> moved (getLocalBounds());
    moved.subtract (detectButton.getBounds());
    moved.subtract (freezeButton.getBounds());

    // The button areas are left out of the repaint.
    for (const auto& area : moved)
        repaint (area);

    return true;
}

void SpectralAnalyzerView::fadeForStandby (float dt, bool& changed)
{
    // The spectra and the reduction decay with a 68 ms time constant and the peak trace with an 88
    // ms one. At dt = 1/60 s, a is about 0.78.
    const auto a = std::exp (-dt / 0.068f);
    const auto p = std::exp (-dt / 0.088f);

    for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
    {
        // Only the input level decides whether a point still fades; once it is within 0.4 dB of
        // the floor, the output and peak at that point stop fading as well.
        if (displayFrame.inputDb[j] > -89.6f)
        {
            displayFrame.inputDb[j] = -90.0f + (displayFrame.inputDb[j] + 90.0f) * a;
            displayFrame.outputDb[j] = -90.0f + (displayFrame.outputDb[j] + 90.0f) * a;
            peakTraceDb[j] = -90.0f + (peakTraceDb[j] + 90.0f) * p;
            changed = true;
        }

        if (displayFrame.reductionDb[j] > 0.015f)
        {
            displayFrame.reductionDb[j] *= a;
            changed = true;
        }
    }
}

void SpectralAnalyzerView::runBallistics (float dt, int row, bool& changed)
{
    const auto& b = ballisticsRows[row];
    // For example, row 0 at dt = 1/60 s gives rise ≈ 0.29.
    const auto rise = 1.0f - std::exp (-dt / b.rise);

    for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
    {
        const auto oldIn = displayFrame.inputDb[j], oldOut = displayFrame.outputDb[j];
        const auto oldPeak = peakTraceDb[j], oldRed = displayFrame.reductionDb[j];

        followTarget (latestFrame.inputDb[j], displayFrame.inputDb[j], inputFallRate[j],
                      rise, b.fallAcceleration, b.fallCap, 14.0f, dt);
        followTarget (latestFrame.outputDb[j], displayFrame.outputDb[j], outputFallRate[j],
                      rise, b.fallAcceleration, b.fallCap, 14.0f, dt);

        const auto o = displayFrame.outputDb[j];
        auto& peak = peakTraceDb[j];

        // A new peak restarts the hold. Once the hold has run out, the peak falls at 0.55 of the
        // row's acceleration, up to 0.72 of its cap. It never goes below -90 dB or below the
        // output.
        if (o >= peak)
        {
            peak = o;
            peakHoldSeconds[j] = b.peakHold;
            peakFallRate[j] = 0.0f;
        }
        else if (peakHoldSeconds[j] > 0.0f)
        {
            peakHoldSeconds[j] = std::max (0.0f, peakHoldSeconds[j] - dt);
        }
        else
        {
            peakFallRate[j] = std::min (peakFallRate[j] + 0.55f * b.fallAcceleration * dt, 0.72f * b.fallCap);
            peak = std::max (peak - peakFallRate[j] * dt, -90.0f);

            if (peak <= o)
                peak = o;
        }

        // Reduction falls at 0.42 of the spectra's acceleration and cap, and its smaller gap scale
        // of 3.2 dB lets small gaps fall at full speed.
        followTarget (latestFrame.reductionDb[j], displayFrame.reductionDb[j], reductionFallRate[j],
                      rise, 0.42f * b.fallAcceleration, 0.42f * b.fallCap, 3.2f, dt);

        // Changes below these thresholds do not count, so slow drift does not trigger a repaint.
        if (std::abs (displayFrame.inputDb[j] - oldIn) > 0.015f || std::abs (displayFrame.outputDb[j] - oldOut) > 0.015f
            || std::abs (peak - oldPeak) > 0.015f || std::abs (displayFrame.reductionDb[j] - oldRed) > 0.008f)
            changed = true;
    }
}

void SpectralAnalyzerView::countDownSlots (float dt, bool& changed)
{
    const auto frozen = freezeButton.getToggleState();

    for (auto& slot : detectionSlots)
    {
        if (! slot.live)
            continue;

        // A live slot, frozen or not, keeps the view repainting.
        changed = true;

        if (frozen)
            continue;

        slot.secondsLeft -= dt;

        // An expired slot is reset to a default slot, which is not live.
        if (slot.secondsLeft <= 0.0f)
            slot = DetectionSlot {};
    }
}

void SpectralAnalyzerView::foldMarkers (bool& changed)
{
    // Markers are folded only while DETECT is on and FREEZE is off.
    if (! detectButton.getToggleState() || freezeButton.getToggleState())
        return;

    for (const auto& marker : latestFrame.markers)
    {
        if (! marker.active)
            continue;

        auto chosen = -1;

        // First choice is a live slot within 0.22 octaves of the marker; for example, a slot at
        // 1150 Hz takes a marker at 1000 Hz (log2 1.15 ≈ 0.20). The slot's frequency is floored at
        // 20 Hz before the division.
        for (int i = 0; i < 12 && chosen < 0; ++i)
            if (detectionSlots[i].live
                && std::abs (std::log2 (marker.frequencyHz / std::max (detectionSlots[i].frequencyHz, 20.0f))) < 0.22f)
                chosen = i;

        // Otherwise the first free slot is used.
        for (int i = 0; i < 12 && chosen < 0; ++i)
            if (! detectionSlots[i].live)
                chosen = i;

        // With every slot live and none matching, the slot with the least life left is replaced.
        if (chosen < 0)
        {
            chosen = 0;

            for (int i = 1; i < 12; ++i)
                if (detectionSlots[i].secondsLeft < detectionSlots[chosen].secondsLeft)
                    chosen = i;
        }

        auto& slot = detectionSlots[chosen];
        // A slot with more than 0.2 s left moves 35% toward the marker, so 1000 Hz and a marker at
        // 1100 Hz give 1035 Hz. A fresh or nearly expired slot takes the marker's frequency as it
        // is.
        slot.frequencyHz = slot.secondsLeft > 0.2f ? 0.65f * slot.frequencyHz + 0.35f * marker.frequencyHz
                                                   : marker.frequencyHz;
        slot.live = true;
        // Level drops by at most 1.5 dB per fold, and strength keeps at least 85% of its value per
        // fold.
        slot.levelDb = std::max (marker.levelDb, slot.levelDb - 1.5f);
        slot.strength = std::max (marker.strength, 0.85f * slot.strength);
        slot.secondsLeft = slotLifeSeconds;
        changed = true;
    }
}

//==============================================================================
HelpEntry SpectralAnalyzerView::getHelpAt (juce::Point<int> point) const
{
    if (detectButton.getBounds().contains (point))
        return makeHelp ("ON-DEMAND RESONANCE & HARSHNESS DETECTOR",
                         "TOGGLE ON TO SCAN LIVE INPUT AUDIO AND HIGHLIGHT HARSH RESONANT PROBLEM AREAS (FADES SMOOTHLY OVER 2 SECONDS) SO YOU CAN DROP MANUAL EQ NODES RIGHT ON THEM.");

    if (freezeButton.getBounds().contains (point))
        return makeHelp ("FREEZE / UNFREEZE DETECTED FREQUENCIES",
                         "FREEZES CURRENTLY DISPLAYED PROBLEM FREQUENCIES SO YOU CAN INSPECT AND PLACE MANUAL EQ NODES. UNFREEZE TO LET THEM FADE AWAY SMOOTHLY OVER 2 SECONDS.");

    const auto nodes = processor.eqNodes;
    const auto plot = getPlotArea();
    const auto p = point.toFloat();
    // Handles are tested for the selected node or, when none is selected, the hovered one.
    const auto focus = selectedNode >= 0 ? selectedNode : hoverNode;

    switch (AnalyzerGeometry::hitTestHandle (nodes, p, focus, plot))
    {
        case NodeHandle::deleteButton:
            return makeHelp ("DELETE NODE (X)", "Removes this EQ node cleanly. You can always bring it back with UNDO.");
        case NodeHandle::bypassButton:
            return makeHelp ("NODE BYPASS (O)",
                             "Temporarily bypasses this single resonance node without deleting it so you can A/B its exact effect.");
        case NodeHandle::soloButton:
            return makeHelp ("RESONANCE AUDITION SOLO (S)",
                             "Auditions this exact node's frequency band (or inverted notch in Settings) so you can pinpoint ringing resonances by ear.");
        case NodeHandle::lowWidth:
        case NodeHandle::highWidth:
            return { "NODE WIDTH HANDLE (Q " + juce::String (nodes[(size_t) focus].q, 2) + ")",
                     "Drag outward for a broader curve or inward for a narrow surgical notch. Scroll wheel also edits width." };
        case NodeHandle::none:
        case NodeHandle::body:
            break;
    }

    // The nearest node within hoverRadius of the point is returned, or -1 when there is none.
    const auto nearest = AnalyzerGeometry::nearestNode (nodes, p, AnalyzerGeometry::hoverRadius, plot);

    if (nearest >= 0)
    {
        const auto& node = nodes[(size_t) nearest];
        return { "NODE " + nodeLabel (nearest, (int) node.type) + " (" + AnalyzerGeometry::frequencyText (node.freq)
                     + " HZ  |  Q " + juce::String (node.q, 2) + ")",
                 "PULL DOWN BELOW 0 DB FOR DEEPER, DENSER, HARDER SUPPRESSION (-12 DB FLOOR = TOTAL KILL) | PULL UP ABOVE 0 DB TO LIGHTEN (+12 DB CEILING = ABSOLUTE 0 SUPPRESSION)." };
    }

    return makeHelp ("GRAPHIC RESONANCE EQUALIZER",
                     "Double-click to add a node. Move cursor for live Hz/dB coordinates. Top-down curtain shows real-time psychoacoustic suppression.");
}
