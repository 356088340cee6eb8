/*
 * Drives the meter's ballistics once per editor frame. setLevels or setReduction turns the feed
 * into 0..1 targets and times the frame with the injected clock. Each column's display level then
 * eases toward its target, a held peak follows it, and a repaint is asked for only when something
 * moved past a small threshold or the live flag changed. tick advances the sheen phase and fades
 * the click flash. Painting hands the drawing cache a snapshot of the state, the look and feel,
 * and a closure that paints the parent's surface behind the meter, together with a key for that
 * picture.
 */
#include "ui/theme/VerticalLedMeter.h"

#include "ui/theme/HardwareLookAndFeel.h"

namespace TulmaraTheme
{
    namespace
    {
        // The glow phase wraps at this value, so it stays bounded however long tick keeps adding
        // to it; a single step is also capped at it.
        constexpr float phaseWrap = 6283.185f;
    } // namespace

    VerticalLedMeter::VerticalLedMeter (int meterMode, juce::String meterLabel)
        : mode (meterMode), label (std::move (meterLabel)), clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setOpaque (true);
    }

    void VerticalLedMeter::setClock (std::function<double()> millisecondClock)
    {
        clock = std::move (millisecondClock);
    }

    void VerticalLedMeter::setAdaptiveCeilingDb (float newCeilingDb)
    {
        // A non-finite ceiling falls to the bottom of the range; for example -25 becomes -18 and 0
        // becomes -3.
        const auto clamped = juce::jlimit (-18.0f, -3.0f, std::isfinite (newCeilingDb) ? newCeilingDb : -18.0f);

        // A repeated equal value after the first call asks for no repaint.
        if (hasCeiling && clamped == ceilingDb)
            return;

        hasCeiling = true;
        ceilingDb = clamped;
        repaint();
    }

    float VerticalLedMeter::levelTarget (float amplitude) noexcept
    {
        // A non-finite feed shows as silence rather than freezing the display for good.
        if (! std::isfinite (amplitude) || amplitude <= 1.0e-5f)
            return 0.0f;

        // Maps dBFS linearly onto 0..1 over -60..0 dB; for example amplitude 0.1 is -20 dB, giving
        // (-20 + 60) / 60 ≈ 0.667.
        return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (amplitude) + 60.0f) / 60.0f);
    }

    bool VerticalLedMeter::currentlyLive()
    {
        return hardwareLookAndFeelOf (*this).isLive;
    }

    double VerticalLedMeter::frameSeconds()
    {
        const auto now = clock();
        // The first call has no earlier tick, so it uses a nominal 1/60 s. Later gaps are clamped
        // to 1..60 ms, so a stalled editor makes no single huge step: a 200 ms gap counts as 0.06
        // s.
        const auto dt = lastTickMs > 0.0 ? juce::jlimit (0.001, 0.06, (now - lastTickMs) * 0.001) : 1.0 / 60.0;
        lastTickMs = now;
        return dt;
    }

    void VerticalLedMeter::moveDisplay (int channel, float target, float dt, const Ballistics& ballistics)
    {
        auto& d = displayLevel[channel];
        auto& v = fallVelocity[channel];

        if (target >= d)
        {
            // The rise is an exponential approach with time constant riseSeconds: at dt = 1/60 and
            // 0.014 s it closes about 70% of the gap per frame. Cutting the fall velocity to a
            // quarter makes a fall that follows start gently.
            d += (target - d) * (1.0f - std::exp (-dt / ballistics.riseSeconds));
            v *= 0.25f;
            return;
        }

        // The fall accelerates by fallAcceleration per second up to fallCap.
        v = std::min (v + ballistics.fallAcceleration * dt, ballistics.fallCap);
        // The speed is scaled by the remaining gap, so gaps under 0.14 slow it, down to 0.22 of
        // full speed; a gap of 0.07 moves at half speed. The max keeps it from passing the target.
        d = std::max (d - juce::jlimit (0.22f, 1.0f, (d - target) / 0.14f) * v * dt, target);

        // Snapping ends the slow tail and zeroes the velocity, so the next fall starts from rest.
        if (d <= target + 1.0e-4f)
        {
            d = target;
            v = 0.0f;
        }
    }

    void VerticalLedMeter::movePeak (int channel, float dt)
    {
        const auto d = displayLevel[channel];
        auto& p = peakLevel[channel];

        // A display that reaches the peak carries it up and restarts a 0.42 s hold.
        if (d >= p)
        {
            p = d;
            peakHoldRemaining[channel] = 0.42f;
            peakFallVelocity[channel] = 0.0f;
            return;
        }

        if (peakHoldRemaining[channel] > 0.0f)
        {
            peakHoldRemaining[channel] = std::max (peakHoldRemaining[channel] - dt, 0.0f);
            return;
        }

        // After the hold, the peak falls with an acceleration of 1.45 per second squared, capped
        // at 0.85 per second, and never drops below the display.
        auto u = std::min (peakFallVelocity[channel] + 1.45f * dt, 0.85f);
        p = std::max (p - u * dt, d);

        if (d + 1.0e-4f >= p)
        {
            p = d;
            u = 0.0f;
        }

        peakFallVelocity[channel] = u;
    }

    void VerticalLedMeter::setLevels (float left, float right)
    {
        const auto live = currentlyLive();
        // While not live every target is zero, so the columns fall to silence instead of freezing.
        const float targets[2] = { live ? levelTarget (left) : 0.0f, live ? levelTarget (right) : 0.0f };
        const auto dt = (float) frameSeconds();
        const Ballistics ballistics { 0.014f, 2.25f, 0.92f };

        auto moved = false;

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto before = displayLevel[ch];
            const auto peakBefore = peakLevel[ch];
            moveDisplay (ch, targets[ch], dt, ballistics);
            movePeak (ch, dt);
            // Movements under 5e-5 count as still, so a settled meter stops repainting.
            moved = moved || std::abs (displayLevel[ch] - before) > 5.0e-5f || std::abs (peakLevel[ch] - peakBefore) > 5.0e-5f;
        }

        // A change of the live flag repaints even with no motion, since the look and feel's live
        // state is part of the picture.
        if (moved || live != wasLive)
            repaint();

        wasLive = live;
    }

    void VerticalLedMeter::setReduction (float reductionDb)
    {
        const auto live = currentlyLive();
        // The reduction maps linearly, 0 dB to 0 and 18 dB or more to 1, so 9 dB gives 0.5.
        const auto target = (live && std::isfinite (reductionDb)) ? juce::jlimit (0.0f, 1.0f, reductionDb / 18.0f) : 0.0f;
        const auto dt = (float) frameSeconds();
        const Ballistics ballistics { 0.016f, 3.1f, 1.35f };

        const auto before = displayLevel[0];
        const auto peakBefore = peakLevel[0];
        moveDisplay (0, target, dt, ballistics);
        movePeak (0, dt);

        // Mirroring comes before the motion test, which only compares slot 0.
        mirrorReductionSlot();

        const auto moved = std::abs (displayLevel[0] - before) > 5.0e-5f || std::abs (peakLevel[0] - peakBefore) > 5.0e-5f;

        if (moved || live != wasLive)
            repaint();

        wasLive = live;
    }

    void VerticalLedMeter::mirrorReductionSlot()
    {
        // The gain-reduction meter has one column: the second slot follows the first in
        // everything, so that nothing held in it can keep the meter repainting.
        displayLevel[1] = displayLevel[0];
        fallVelocity[1] = fallVelocity[0];
        peakLevel[1] = peakLevel[0];
        peakHoldRemaining[1] = peakHoldRemaining[0];
        peakFallVelocity[1] = peakFallVelocity[0];
    }

    void VerticalLedMeter::tick (float phaseStep)
    {
        // A step that is not a number, or negative, would leave the phase broken for good.
        if (! std::isfinite (phaseStep) || phaseStep < 0.0f)
            phaseStep = 0.0f;

        if (flash > 0.01f)
        {
            // The flash decays by 2.4 per radian of phase step, so from 0.72 it drops below the
            // 0.01 threshold after about 0.3 radians. It repaints each tick even when not live.
            flash = std::max (flash - 2.4f * phaseStep, 0.0f);
            repaint();
        }

        // When not live the sheen phase stays frozen.
        if (! currentlyLive())
            return;

        glowPhase = std::fmod (glowPhase + std::min (phaseStep, phaseWrap), phaseWrap);

        // The sheen repaints only while something is lit above 0.002; a dark meter costs no
        // repaints.
        if (std::max ({ displayLevel[0], displayLevel[1], peakLevel[0], peakLevel[1] }) > 0.002f)
            repaint();
    }

    void VerticalLedMeter::mouseDown (const juce::MouseEvent&)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // A click drops each peak to the current display and clears its hold and fall, so peak
            // tracking restarts from there.
            peakLevel[ch] = displayLevel[ch];
            peakHoldRemaining[ch] = 0.0f;
            peakFallVelocity[ch] = 0.0f;
        }

        if (mode == gainReduction)
            mirrorReductionSlot();

        flash = 0.72f;
        repaint();
    }

    //==============================================================================
    LedMeterState VerticalLedMeter::currentState() const
    {
        LedMeterState state;
        state.mode = mode;
        state.label = label;
        state.display[0] = displayLevel[0];
        state.display[1] = displayLevel[1];
        state.peak[0] = peakLevel[0];
        state.peak[1] = peakLevel[1];
        state.glowPhase = glowPhase;
        state.flash = flash;
        state.hasCeiling = hasCeiling;
        state.ceilingDb = ceilingDb;
        return state;
    }

    LedMeterBehind VerticalLedMeter::behind()
    {
        auto* parent = getParentComponent();

        // Without a parent nothing is painted under the meter.
        if (parent == nullptr)
            return {};

        LedMeterBehind b;
        // Only the parent's own paint runs, shifted so that it lines up with the meter's origin;
        // its children are not drawn.
        b.paint = [this, parent] (juce::Graphics& g)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (-getPosition());
            parent->paint (g);
        };

        b.key = behindPictureKey != nullptr ? behindPictureKey() : std::vector<double>();
        // The meter's position and the parent's size are appended to the caller's key, so a change
        // in any of them makes the cache remake its behind image.
        b.key.insert (b.key.end(), { (double) getX(), (double) getY(), (double) parent->getWidth(), (double) parent->getHeight() });
        return b;
    }

    void VerticalLedMeter::paint (juce::Graphics& g)
    {
        if (onPaintStarted != nullptr)
            onPaintStarted();

        cache.paint (g, getWidth(), getHeight(), currentState(), hardwareLookAndFeelOf (*this), behind());
    }

    void VerticalLedMeter::paintWithoutCache (juce::Graphics& g)
    {
        // The behind surface is painted directly on every call here, not taken from an image.
        if (const auto b = behind(); b.paint != nullptr)
            b.paint (g);

        paintLedMeterDirect (g, getWidth(), getHeight(), currentState(), hardwareLookAndFeelOf (*this));
    }

    size_t VerticalLedMeter::getCacheMemoryBytes() const
    {
        return cache.memoryBytes();
    }
} // namespace TulmaraTheme
