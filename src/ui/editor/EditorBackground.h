#pragma once

#include "ui/theme/ThemeTable.h"

#include <juce_graphics/juce_graphics.h>

namespace TulmaraEditor
{
    /** The window's static surface in window coordinates: cabinet panel with the theme style's
        texture, rims, four screw heads, the header plate and the knob-strip plate. Costly (the
        carbon weave alone is some 40,000 rectangles), so the window draws it into a cached image.
    */
    void paintEditorBackground (juce::Graphics&, int width, int height, const TulmaraTheme::ThemeEntry&, float fontScale);

    /** Height of the knob-strip plate: 152 at font scale 1 or less, 178 beyond scale 4. */
    int stripPlateHeight (float fontScale) noexcept;

    /** The background rendered into a new image of (width x scale) by (height x scale) pixels: RGB
        where every pixel is opaque, else ARGB. */
    juce::Image renderEditorBackground (int width, int height, float scale, const TulmaraTheme::ThemeEntry&, float fontScale);
} // namespace TulmaraEditor
