#pragma once

#include "ui/theme/LedMeterPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TulmaraTheme
{
    /** A 120-segment LED bar meter in a glass panel with a label strip below it: a level meter
        (two columns, left and right, growing upward) or a gain-reduction meter (one column
        growing down from the top). It has its own rise, fall and peak-hold ballistics, fed once
        per editor frame; a click clears the peak hold and flashes the outline.

        Frame times come from an injectable millisecond clock (the high-resolution counter by
        default). Colours, glow and the live flag come from the HardwareLookAndFeel the meter
        draws with. Message thread only; it keeps no timer of its own.

        The meter is opaque, so that its parent is not painted under it at every frame: it keeps
        what its parent paints behind it (the parent's own paint, its children left out) in an
        image, remade when the meter's place, the parent's size or behindPictureKey changes. The
        parent must paint an opaque surface there.
    */
    class VerticalLedMeter : public juce::Component
    {
    public:
        enum Mode : int
        {
            level = 0,
            gainReduction = 1
        };

        VerticalLedMeter (int mode, juce::String label);

        /** Feed of a level meter: linear peak amplitudes of the two channels since the last frame. */
        void setLevels (float left, float right);

        /** Feed of a gain-reduction meter: reduction in dB (0 or positive). */
        void setReduction (float reductionDb);

        /** Advances the sheen animation and the click flash by a phase step in radians. */
        void tick (float phaseStep);

        /** Shows a ceiling marker on the gain-reduction column at this level (clamped to -18..-3 dB). */
        void setAdaptiveCeilingDb (float ceilingDb);

        /** Replaces the millisecond clock that times the ballistics (tests step it by hand). */
        void setClock (std::function<double()> millisecondClock);

        /** Every value the parent's paint under the meter depends on besides its size, the
            meter's place and the look and feel's theme, glow, fonts and live state (for example
            an animated halo that reaches under the meter). */
        std::function<std::vector<double>()> behindPictureKey;

        /** Called as a paint of the meter starts: a repaint that lies within the opaque meter
            skips its parent's paint. */
        std::function<void()> onPaintStarted;

        //==============================================================================
        int getMode() const noexcept { return mode; }
        float getDisplayLevel (int channel) const noexcept { return displayLevel[channel & 1]; }
        float getPeakLevel (int channel) const noexcept { return peakLevel[channel & 1]; }
        float getFlash() const noexcept { return flash; }
        float getGlowPhase() const noexcept { return glowPhase; }

        /** Level targets (0..1) of an amplitude: -60 dBFS and below 0, 0 dBFS and above 1. */
        static float levelTarget (float amplitude) noexcept;

        static constexpr int numSegments = 120;

        //==============================================================================
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        /** The same picture drawn layer by layer without the cached images. */
        void paintWithoutCache (juce::Graphics&);

        /** Bytes held by the meter's drawing cache. */
        size_t getCacheMemoryBytes() const;

    private:
        struct Ballistics
        {
            float riseSeconds, fallAcceleration, fallCap;
        };

        double frameSeconds();
        void moveDisplay (int channel, float target, float dt, const Ballistics& ballistics);
        void movePeak (int channel, float dt);
        bool currentlyLive();
        void mirrorReductionSlot();
        LedMeterState currentState() const;
        LedMeterBehind behind();

        int mode;
        juce::String label;
        float displayLevel[2] {};
        float fallVelocity[2] {};
        float peakLevel[2] {};
        float peakHoldRemaining[2] {};
        float peakFallVelocity[2] {};
        double lastTickMs = 0.0;
        bool wasLive = true;
        float glowPhase = 0.0f;
        float flash = 0.0f;

        bool hasCeiling = false;
        float ceilingDb = -18.0f;
        std::function<double()> clock;
        LedMeterCache cache;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalLedMeter)
    };
} // namespace TulmaraTheme
