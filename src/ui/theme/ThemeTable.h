#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace TulmaraTheme
{
    /** Drawing variant of a theme; painting routines test it for their special looks. */
    enum ThemeStyle : int
    {
        standard = 0,
        carbonWeave = 1,
        liquidGlass = 2,
        ice = 3,
        mandala = 4
    };

    /** Colour roles of a theme, indices into ThemeEntry::colours. */
    enum ThemeColour : int
    {
        windowBackground = 0,
        panelTop = 1,
        panelBottom = 2,
        glassTop = 3,
        glassBottom = 4,
        controlSurface = 5,
        outline = 6,
        mainText = 7,
        secondaryText = 8,
        capHighlight = 9,
        capShadow = 10,
        ringBase = 11,
        accent = 12,
        analyserAccent = 13
    };

    /** One visual theme: a fixed record of fourteen colours by role, a light-or-dark flag and
        a drawing style. The table of 16 is process-wide and read-only.
    */
    struct ThemeEntry
    {
        const char* name;
        bool isLight;
        int style;
        juce::Colour colours[14];

        juce::Colour colour (ThemeColour role) const noexcept { return colours[role]; }
    };

    static constexpr int numThemes = 16;

    /** The 16 themes, filled on first use (thread-safe) and never changed afterwards. */
    const std::array<ThemeEntry, numThemes>& getThemeTable();

    /** The table entry at index, clamped to 0..15. */
    const ThemeEntry& getTheme (int index);

    /** Hue of a colour from its 8-bit channels, 0..1 (red 0, green 1/3, blue 2/3); 0 for greys. */
    float hueOf (juce::Colour colour) noexcept;

    /** Distance of two hues on the hue circle, 0..0.5. */
    float hueDistance (float hueA, float hueB) noexcept;

    /** A second accent for a theme that never shares its hue with the glow colour. */
    juce::Colour secondaryAccent (juce::Colour glow, const ThemeEntry& theme);

    /** Fixed status colours used beside the themes (button on-colours, meter bands). */
    inline const juce::Colour statusGreen { 0xFF34D399 };
    inline const juce::Colour statusRose { 0xFFE84F73 };
} // namespace TulmaraTheme
