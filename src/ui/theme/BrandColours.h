#pragma once

#include "ui/theme/ThemeTable.h"

namespace CorvanthBrand
{
    /** The surface the brand widgets sit on, used as the reference of their contrast guards. */
    inline juce::Colour brandBackground (const TulmaraTheme::ThemeEntry& theme)
    {
        if (theme.style == TulmaraTheme::ThemeStyle::liquidGlass)
            return juce::Colour (0xFFDCE6F2);

        return theme.isLight ? theme.colour (TulmaraTheme::controlSurface) : theme.colour (TulmaraTheme::glassTop);
    }

    /** True for a release inside the component's own bounds. */
    inline bool releasedInside (juce::Component& c, const juce::MouseEvent& e)
    {
        const auto p = e.getEventRelativeTo (&c).position;
        return p.x >= 0.0f && p.y >= 0.0f && p.x < (float) c.getWidth() && p.y < (float) c.getHeight();
    }
} // namespace CorvanthBrand
