#include "ui/theme/VerticalLedMeter.h"

#include "ui/theme/HardwareLookAndFeel.h"

namespace TulmaraTheme
{
    namespace
    {
        constexpr float phaseWrap = 6283.185f;
        const juce::Colour amber { 0xFFF59E0B };
        const juce::Colour idleSegment { 0x6B232833 };

        void drawSegment (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, bool lit, bool isPeak, bool live, float gi)
        {
            if (! (live && (lit || isPeak)))
            {
                g.setColour (live ? c.withAlpha ((juce::uint8) 0x13) : idleSegment);
                g.fillRoundedRectangle (r, 0.35f);
                return;
            }

            if (gi > 0.01f)
            {
                float strength = 0.0f;

                if (isPeak)
                    strength = 0.42f;
                else if (((int) std::floor (r.getY())) % 2 == 0)
                    strength = 0.2f;

                if (strength > 0.0f)
                    fillRadialGlow (g, r.getCentreX(), r.getCentreY(),
                                    std::max ((2.2f + gi) * r.getHeight(), (0.28f * gi + 0.55f) * r.getWidth()),
                                    c, std::min (strength * gi, 0.75f));
            }

            auto colour = c;

            if (isPeak)
            {
                const auto lighten = [] (juce::uint8 v)
                { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.70422536f); };
                colour = juce::Colour (lighten (c.getRed()), lighten (c.getGreen()), lighten (c.getBlue()), c.getAlpha());
            }

            g.setColour (colour);
            g.fillRoundedRectangle (r, 0.45f);

            if (r.getHeight() >= 1.35f)
            {
                g.setColour (juce::Colour (isPeak ? 0xB2FFFFFF : 0x47FFFFFF));
                g.fillRect (r.getX() + 0.5f, r.getY() + 0.2f, std::max (r.getWidth() - 1.0f, 0.5f), 0.45f);
            }
        }

        int segmentCount (float fraction)
        {
            return juce::roundToInt (fraction * (float) VerticalLedMeter::numSegments);
        }

        int peakSegment (float peak)
        {
            if (peak <= 0.01f)
                return -1;

            return juce::jlimit (0, VerticalLedMeter::numSegments - 1, segmentCount (peak) - 1);
        }
    } // namespace

    VerticalLedMeter::VerticalLedMeter (int meterMode, juce::String meterLabel)
        : mode (meterMode), label (std::move (meterLabel)), clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void VerticalLedMeter::setClock (std::function<double()> millisecondClock)
    {
        clock = std::move (millisecondClock);
    }

    void VerticalLedMeter::setAdaptiveCeilingDb (float newCeilingDb)
    {
        const auto clamped = juce::jlimit (-18.0f, -3.0f, std::isfinite (newCeilingDb) ? newCeilingDb : -18.0f);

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

        return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (amplitude) + 60.0f) / 60.0f);
    }

    bool VerticalLedMeter::currentlyLive()
    {
        return hardwareLookAndFeelOf (*this).isLive;
    }

    double VerticalLedMeter::frameSeconds()
    {
        const auto now = clock();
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
            d += (target - d) * (1.0f - std::exp (-dt / ballistics.riseSeconds));
            v *= 0.25f;
            return;
        }

        v = std::min (v + ballistics.fallAcceleration * dt, ballistics.fallCap);
        d = std::max (d - juce::jlimit (0.22f, 1.0f, (d - target) / 0.14f) * v * dt, target);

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
            moved = moved || std::abs (displayLevel[ch] - before) > 5.0e-5f || std::abs (peakLevel[ch] - peakBefore) > 5.0e-5f;
        }

        if (moved || live != wasLive)
            repaint();

        wasLive = live;
    }

    void VerticalLedMeter::setReduction (float reductionDb)
    {
        const auto live = currentlyLive();
        const auto target = (live && std::isfinite (reductionDb)) ? juce::jlimit (0.0f, 1.0f, reductionDb / 18.0f) : 0.0f;
        const auto dt = (float) frameSeconds();
        const Ballistics ballistics { 0.016f, 3.1f, 1.35f };

        const auto before = displayLevel[0];
        const auto peakBefore = peakLevel[0];
        moveDisplay (0, target, dt, ballistics);
        movePeak (0, dt);

        displayLevel[1] = displayLevel[0];
        fallVelocity[1] = fallVelocity[0];

        const auto moved = std::abs (displayLevel[0] - before) > 5.0e-5f || std::abs (peakLevel[0] - peakBefore) > 5.0e-5f;

        if (moved || live != wasLive)
            repaint();

        wasLive = live;
    }

    void VerticalLedMeter::tick (float phaseStep)
    {
        if (flash > 0.01f)
        {
            flash = std::max (flash - 2.4f * phaseStep, 0.0f);
            repaint();
        }

        if (! currentlyLive())
            return;

        glowPhase += phaseStep;

        if (glowPhase > phaseWrap)
            glowPhase -= phaseWrap;

        if (std::max ({ displayLevel[0], displayLevel[1], peakLevel[0], peakLevel[1] }) > 0.002f)
            repaint();
    }

    void VerticalLedMeter::mouseDown (const juce::MouseEvent&)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            peakLevel[ch] = displayLevel[ch];
            peakHoldRemaining[ch] = 0.0f;
            peakFallVelocity[ch] = 0.0f;
        }

        flash = 0.72f;
        repaint();
    }

    //==============================================================================
    void VerticalLedMeter::paint (juce::Graphics& g)
    {
        const auto& lf = hardwareLookAndFeelOf (*this);
        const auto& theme = lf.getCurrentTheme();
        const auto live = lf.isLive;
        const auto gi = lf.glowIntensity;
        const auto isReduction = mode == gainReduction;
        const auto accentColour = secondaryAccent (lf.glowColor, theme);

        const auto W = (float) getWidth();
        const auto H = (float) getHeight();
        const auto lh = std::min (H, 16.0f);
        const auto pw = std::max (0.0f, W - 2.0f);
        const auto ph = std::max (0.0f, H - lh - 2.0f);
        const auto iH = std::max (0.0f, ph - 5.0f);
        const auto iW = std::max (0.0f, pw - 5.0f);
        const auto gap = iH >= 240.0f ? 0.72f : 0.5f;
        const auto sH = std::max (0.85f, (iH - 119.0f * gap) / 120.0f);

        drawGlassPanel (g, { 1.0f, 1.0f, pw, ph }, theme, 4.5f);

        if (isReduction)
        {
            const auto lit = segmentCount (displayLevel[0]);
            const auto peak = peakSegment (peakLevel[0]);

            for (int i = 0; i < numSegments; ++i)
            {
                const auto colour = (float) (i + 1) / 120.0f > 0.72f ? accentColour.interpolatedWith (juce::Colours::white, 0.25f) : accentColour;
                drawSegment (g, { 3.5f, 3.5f + (float) i * (sH + gap), iW, sH }, colour, i < lit, i == peak, live, gi);
            }

            if (hasCeiling)
            {
                const auto y = 3.5f + (-ceilingDb / 18.0f) * (120.0f * (sH + gap) - gap);
                g.setColour (accentColour.interpolatedWith (juce::Colours::white, 0.5f).withAlpha ((juce::uint8) (live ? 0xB0 : 0x40)));
                g.fillRect (2.5f, y - 0.5f, iW + 2.0f, 1.0f);
            }
        }
        else
        {
            const auto cW = (iW - 2.0f) / 2.0f;

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto x = 3.5f + (float) ch * (cW + 2.0f);
                const auto lit = segmentCount (displayLevel[ch]);
                const auto peak = peakSegment (peakLevel[ch]);

                for (int i = 0; i < numSegments; ++i)
                {
                    const auto fraction = (float) (i + 1) / 120.0f;
                    const auto colour = fraction > 0.94f ? statusRose : (fraction > 0.78f ? amber : statusGreen);
                    const auto y = 3.5f + iH - (float) (i + 1) * sH - (float) i * gap;
                    drawSegment (g, { x, y, cW, sH }, colour, i < lit, i == peak, live, gi);
                }
            }
        }

        {
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path clip;
            clip.addRoundedRectangle (1.8f, 1.8f, std::max (0.0f, pw - 1.6f), std::max (0.0f, ph - 1.6f), 4.0f);
            g.reduceClipRegion (clip);

            const juce::Rectangle<float> panel (1.0f, 1.0f, pw, ph);
            const auto horizontal = [pw] (std::initializer_list<std::pair<double, juce::uint32>> stops)
            {
                juce::ColourGradient gradient;
                gradient.point1 = { 1.0f, 1.0f };
                gradient.point2 = { 1.0f + pw, 1.0f };
                gradient.isRadial = false;

                for (const auto& [position, colour] : stops)
                    gradient.addColour (position, juce::Colour (colour));

                return gradient;
            };

            g.setGradientFill (horizontal ({ { 0.0, 0x42000000 }, { 0.18, 0x00000000 }, { 0.82, 0x00000000 }, { 1.0, 0x47000000 } }));
            g.fillRect (panel);

            const auto s = std::sin (0.55f * glowPhase);
            g.setGradientFill (horizontal ({ { 0.0, 0x00FFFFFF },
                                             { juce::jlimit (0.08f, 0.3f, 0.16f + 0.04f * s), live ? 0x30FFFFFFu : 0x17FFFFFFu },
                                             { juce::jlimit (0.18f, 0.42f, 0.28f + 0.04f * s), live ? 0x14FFFFFFu : 0x0AFFFFFFu },
                                             { 0.5, 0x00FFFFFF },
                                             { 0.86, live ? 0x12FFFFFFu : 0x08FFFFFFu },
                                             { 1.0, 0x00FFFFFF } }));
            g.fillRect (panel);

            if (live)
            {
                const auto s2 = std::sin (0.42f * glowPhase);
                const auto c = (0.5f * s2 + 0.5f) * ph + 1.0f;
                const auto b = 0.28f * ph;
                juce::ColourGradient band (juce::Colour (0x00FFFFFF), 1.0f, c - b, juce::Colour (0x00FFFFFF), 1.0f + pw, c + b, false);
                band.addColour (0.5, juce::Colour (0x1CFFFFFF));
                g.setGradientFill (band);
                g.fillRect (panel);

                const auto levelNow = std::max (displayLevel[0], displayLevel[1]);

                if (levelNow > 0.015f && gi > 0.01f)
                {
                    const auto cy = isReduction ? iH * levelNow + 3.5f : iH + 3.5f - levelNow * iH;
                    auto colour = levelNow > 0.92f ? statusRose : (levelNow > 0.78f ? amber : statusGreen);

                    if (isReduction)
                        colour = accentColour;

                    fillRadialGlow (g, 0.5f * pw + 1.0f, cy, 0.95f * pw, colour.interpolatedWith (juce::Colours::white, 0.45f),
                                    std::min (std::max (gi, 0.4f) * 0.16f, 0.32f));
                }
            }

            g.setGradientFill (juce::ColourGradient (juce::Colour (live ? 0x57FFFFFF : 0x24FFFFFF), 1.0f, 1.0f,
                                                     juce::Colour (0x00FFFFFF), 1.0f, 15.0f, false));
            g.fillRect (1.0f, 1.0f, pw, 14.0f);
        }

        g.setColour (juce::Colours::white.withAlpha (std::min (flash * 0.65f + (live ? 0.24f : 0.10f), 0.95f)));
        g.drawRoundedRectangle (1.6f, 1.6f, std::max (0.0f, pw - 1.2f), std::max (0.0f, ph - 1.2f), 4.2f, flash > 0.05f ? 1.6f : 0.85f);

        const auto secondary = theme.colour (secondaryText);
        const auto labelBackground = theme.colour (panelBottom);
        juce::Colour labelColour;

        if (! live)
            labelColour = ensureContrast (secondary, labelBackground, 0.4f).withAlpha ((juce::uint8) 0x73);
        else if (isReduction)
            labelColour = ensureContrast (accentColour, labelBackground, 0.42f);
        else
            labelColour = ensureContrast (secondary, labelBackground, 0.4f).withAlpha (1.0f);

        g.setColour (labelColour);
        drawFittedThemeText (g, label, juce::Rectangle<float> (0.0f, H - lh, W, lh).toNearestInt(), 8.8f, juce::Justification::centred, lf);
    }
} // namespace TulmaraTheme
