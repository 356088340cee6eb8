// The window's one periodic task: frames started by the vertical blank (with a timer as a fallback)
// that follow the processor's power state, animate, feed the meters and keep the window in step
// with changes that come from the host. Each frame repaints only what changed.
//
// The window shares the message thread with the host. Frames run only while the window can be
// seen: a host that closes a plug-in window often just hides it, or unmaps its own parent window,
// which leaves the editor "showing" as far as its components know, so the X server is asked too,
// a few times a second. Each frame is timed together with the paints it caused (they follow it,
// when the platform next paints), and that cost spaces the frames that follow (see FramePacing).

#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include "ui/editor/EditorReadouts.h"

#include <cmath>

namespace
{
bool parameterOn (const std::atomic<float>* value) noexcept
{
    return value != nullptr && value->load() > 0.5f;
}

// While the window can be seen, the frame timer asks again this often; while it cannot, the timer
// runs at this period only to ask.
constexpr int viewabilityPollMs = 250;
} // namespace

void TulmaraAudioProcessorEditor::setClocks (std::function<double()> frameClockMs, std::function<juce::int64()> wallClockMs)
{
    frameClock = std::move (frameClockMs);
    wallClock = std::move (wallClockMs);
    analyzerView.setClock (frameClock);
    inMeter.setClock (frameClock);
    grMeter.setClock (frameClock);
    outMeter.setClock (frameClock);
}

void TulmaraAudioProcessorEditor::setViewabilityProbe (std::function<bool()> isViewable)
{
    viewabilityProbe = std::move (isViewable);
    updateViewability();
}

bool TulmaraAudioProcessorEditor::isWindowViewable()
{
    auto* peer = getPeer();
    return peer != nullptr && isShowing() && nativeViewability.isViewable (peer->getNativeHandle());
}

void TulmaraAudioProcessorEditor::visibilityChanged()
{
    askViewabilitySoon();
}

void TulmaraAudioProcessorEditor::parentHierarchyChanged()
{
    askViewabilitySoon();
}

void TulmaraAudioProcessorEditor::askViewabilitySoon()
{
    lastViewabilityCheckMs = 0.0;

    if (! windowViewable)
        startTimer (1);
}

void TulmaraAudioProcessorEditor::updateViewability()
{
    const auto viewable = viewabilityProbe != nullptr ? viewabilityProbe() : isWindowViewable();

    if (viewable == windowViewable)
        return;

    windowViewable = viewable;

    if (! viewable)
    {
        vblankAttachment.reset();
        startTimer (viewabilityPollMs);
        return;
    }

    // A fresh start: the first frame times no gap (so nothing jumps and the rate is not skewed),
    // the peaks the engine piled up while hidden are dropped, and the window counts as busy.
    lastFrameMs = 0.0;
    lastVBlankMs = 0.0;
    lastActiveMs = wallClock();
    adaptiveIdle = false;

    auto& engine = processorRef.engine;

    for (auto* peak : { &engine.inputPeakL, &engine.inputPeakR, &engine.outputPeakL, &engine.outputPeakR, &engine.reductionPeakDb })
        peak->store (0.0f);

    vblankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] { onVBlank(); });
    restartFrameTimer();
}

void TulmaraAudioProcessorEditor::restartFrameTimer()
{
    const auto hz = TulmaraEditor::FramePacing::timerHzFor (currentPace());

    if (windowViewable && getTimerInterval() != 1000 / hz)
        startTimerHz (hz);
}

TulmaraEditor::FramePacing::Pace TulmaraAudioProcessorEditor::currentPace() const noexcept
{
    return { processorRef.userSettings.visualLoad, adaptiveIdle, frameCostMs };
}

void TulmaraAudioProcessorEditor::onVBlank()
{
    const auto now = frameClock();
    const auto runs = TulmaraEditor::FramePacing::vblankRunsFrame (now, lastFrameMs, currentPace());
    lastVBlankMs = now;

    if (runs)
        runTimedFrame();
}

void TulmaraAudioProcessorEditor::timerCallback()
{
    const auto now = frameClock();

    if (! windowViewable || now - lastViewabilityCheckMs >= viewabilityPollMs)
    {
        lastViewabilityCheckMs = now;
        updateViewability();

        if (! windowViewable)
        {
            if (getTimerInterval() != viewabilityPollMs)
                startTimer (viewabilityPollMs);

            return;
        }
    }

    if (TulmaraEditor::FramePacing::timerRunsFrame (now, lastVBlankMs, lastFrameMs, currentPace()))
        runTimedFrame();
}

void TulmaraAudioProcessorEditor::runTimedFrame()
{
    const auto start = frameClock();
    advanceFrame();
    const auto costMs = frameClock() - start + std::exchange (paintMsSinceFrame, 0.0);
    frameCostMs = TulmaraEditor::FramePacing::nextFrameCostMs (frameCostMs, costMs);
}

void TulmaraAudioProcessorEditor::paintStarted()
{
    // A paint runs from here to paintOverChildren. It starts in the window's own paint, or in the
    // analyser's or a meter's when the repaint lies within those opaque views and JUCE skips the
    // window's. A window that is mapped again is asked to repaint: its frames resume at once.
    if (paintStartMs < 0.0)
        paintStartMs = frameClock();

    if (! windowViewable)
        askViewabilitySoon();
}

void TulmaraAudioProcessorEditor::paintOverChildren (juce::Graphics&)
{
    // The window's paint started in paint() and ends here, children included.
    if (paintStartMs >= 0.0)
        paintMsSinceFrame += frameClock() - std::exchange (paintStartMs, -1.0);
}

void TulmaraAudioProcessorEditor::advanceFrame()
{
    namespace Pacing = TulmaraEditor::FramePacing;
    const auto W = getWidth(), H = getHeight();

    // Frame time and rate.
    const auto now = frameClock();
    const auto dt = Pacing::frameSeconds (now, lastFrameMs);
    fpsEstimate = Pacing::nextFpsEstimate (fpsEstimate, now, lastFrameMs);
    lastFrameMs = now;

    if (const auto shown = Pacing::shownFrameRate (fpsEstimate); shown != settingsOverlay.frameRateHz)
    {
        settingsOverlay.frameRateHz = shown;

        if (settingsOverlay.isVisible())
            settingsOverlay.repaint();
    }

    // Power state.
    const auto poweredOff = parameterOn (processorRef.hostBypassValue);
    const auto bypassed = parameterOn (processorRef.bypassValue);
    const auto live = ! poweredOff && ! bypassed;
    const auto standby = bypassed && ! poweredOff;

    if (live != wasLive || poweredOff != wasPoweredOff)
    {
        wasLive = live;
        wasPoweredOff = poweredOff;
        lookAndFeel.isLive = live; // the background does not show it: the kept one stays
        repaintLookAndFeelUsers();
    }

    // Brand animation.
    if (live)
    {
        brandPhase += 1.9f * dt;
        wordmark.wordmarkPhase = brandPhase;
        wordmark.wordmarkIsLive = true;
        wordmark.repaint();
        logo.logoPhase = brandPhase;
        logo.logoIsLive = true;
        logo.repaint();
    }
    else
    {
        wordmark.wordmarkPhase = brandPhase;
        logo.logoPhase = brandPhase;

        if (std::exchange (wordmark.wordmarkIsLive, false))
            wordmark.repaint();

        if (std::exchange (logo.logoIsLive, false))
            logo.repaint();
    }

    // Bypass lamp; its halo spills over the neighbours, so they are repainted with it. The halo
    // reaches 124 px from the lamp's centre, further down than the lamp's own surroundings.
    if (standby)
    {
        lampPhase += 2.95f * dt;
        const auto centre = bypassButton.getBounds().getCentre();
        repaintArea (bypassButton.getBounds().expanded (110, 62).getUnion (juce::Rectangle<int> (250, 250).withCentre (centre)));
    }

    if (standby != bypassButton.isStandby)
    {
        bypassButton.isStandby = standby;
        bypassButton.isPoweredOff = poweredOff;
        bypassButton.phase = lampPhase;
        bypassButton.repaint();
    }
    else
    {
        const auto poweredOffChanged = bypassButton.isPoweredOff != poweredOff;
        bypassButton.isPoweredOff = poweredOff;
        bypassButton.phase = lampPhase;

        if (standby || poweredOffChanged)
            bypassButton.repaint();
    }

    // The analyser copies the newest frame while live and decides its own repaints.
    analyzerView.advanceDisplay();

    // Meters: the peaks are taken in every frame, live or not, so they never pile up.
    auto& engine = processorRef.engine;
    const auto inL = engine.inputPeakL.exchange (0.0f), inR = engine.inputPeakR.exchange (0.0f);
    inMeter.setLevels (inL, inR);
    outMeter.setLevels (engine.outputPeakL.exchange (0.0f), engine.outputPeakR.exchange (0.0f));

    const auto peakReduction = engine.reductionPeakDb.exchange (0.0f);
    const auto shownReduction = live ? juce::jmax (engine.reductionLatestDb.load (std::memory_order_relaxed), peakReduction) : 0.0f;
    grMeter.setReduction (shownReduction);

    inMeter.tick (2.35f * dt);
    grMeter.tick (2.6f * dt);
    outMeter.tick (2.35f * dt);

    // Numeric readout: instant rise, smooth fall.
    const auto previousReadout = grReadoutDb;
    const auto a = std::exp (-dt / 0.095f);
    grReadoutDb = grReadoutDb < shownReduction ? shownReduction : a * grReadoutDb + (1.0f - a) * shownReduction;

    if (grReadoutDb < 0.02f)
        grReadoutDb = 0.0f;

    // Only its text changes; a live change repaints the whole window.
    if (TulmaraEditor::reductionReadoutText (live, grReadoutDb) != TulmaraEditor::reductionReadoutText (live, previousReadout))
        repaintArea (juce::Rectangle<int>::leftTopRightBottom (juce::jmax (0, W - 184), 86, W - 26, juce::jmin (H, 116)));

    // Changes from the host: program, theme and glow, brand colours and style, glow intensity.
    if (processorRef.getCurrentProgram() != presetIndex)
        syncPresetSelection();

    const auto theme = processorRef.uiThemeIndex.load (std::memory_order_relaxed);
    const auto glow = processorRef.uiGlowArgb.load (std::memory_order_relaxed);

    if (theme != lookAndFeel.themeIndex || (juce::uint32) glow != lookAndFeel.glowColor.getARGB())
    {
        themeBox.setSelectedId (theme + 1, juce::dontSendNotification);
        applyThemeAndGlow (theme, glow);
    }

    const auto logoStyle = processorRef.uiLogoStyle.load (std::memory_order_relaxed) > 0 ? 1 : 0;

    if (logoStyle != logo.style)
    {
        logo.style = logoStyle;
        logo.repaint();
    }

    const auto textColour = juce::Colour ((juce::uint32) processorRef.uiTulmTextArgb.load (std::memory_order_relaxed));

    if (textColour != wordmark.textColor)
    {
        wordmark.textColor = textColour;
        wordmark.repaint();
    }

    const auto logoColour = juce::Colour ((juce::uint32) processorRef.uiLogoArgb.load (std::memory_order_relaxed));

    if (logoColour != logo.color)
    {
        logo.color = logoColour;
        logo.repaint();
    }

    // The knob is compared as well: a restored state that also changes the theme has its
    // intensity copied into the look and feel by applyThemeAndGlow above, knob aside.
    const auto intensity = processorRef.uiGlowIntensity.load (std::memory_order_relaxed);

    if (std::abs (intensity - lookAndFeel.glowIntensity) > 0.005f
        || std::round (intensity * 100.0f) != (float) glowKnob.getValue())
    {
        lookAndFeel.glowIntensity = juce::jlimit (0.0f, 2.0f, intensity);
        glowKnob.setValue (std::round (intensity * 100.0f), juce::dontSendNotification);
        repaintLookAndFeelUsers();
    }

    // Knob values that moved (host automation included) repaint the strip with their texts.
    auto knobsMoved = false;

    for (int i = 0; i < 10; ++i)
    {
        const auto v = knob (i).getValue();

        if (std::abs (v - knobValueCache[(size_t) i]) > 1.0e-5)
        {
            knobValueCache[(size_t) i] = v;
            knobsMoved = true;
        }
    }

    if (knobsMoved)
        repaintArea (juce::Rectangle<int>::leftTopRightBottom (26, juce::jmax (0, H - 170), W - 26, H - 4));

    updateHoverPopover();

    // ADAPTIVE: once nothing has happened for a while (no audio to show, no standby, no mouse
    // button held), the window is idle and its frames slow down until something happens.
    const auto wallNow = wallClock();

    if (shownReduction > 0.04f || juce::jmax (inL, inR) > 0.0005f || standby
        || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        lastActiveMs = wallNow;

    if (const auto idle = wallNow - lastActiveMs >= Pacing::idleAfterMs; idle != adaptiveIdle)
    {
        adaptiveIdle = idle;
        restartFrameTimer();
    }
}
