#pragma once

// Values gathered once at the start of each paint of the analyser, shared by its layer routines.

#include "ui/analyzer/AnalyzerView.h"
#include "ui/theme/HardwareLookAndFeel.h"

struct SpectralAnalyzerView::PaintContext
{
    const TulmaraTheme::HardwareLookAndFeel& lf;
    const TulmaraTheme::ThemeEntry& theme;
    bool live;
    float intensity;
    Tulmara::Settings settings;
    DspParameters record;
    float smooth;
    juce::Rectangle<float> plot;
    juce::Colour accent;
    juce::Colour analyserAccent;
    float scale; // physical pixels per unit of the kept pictures: the display's, 1 to 3

    float left() const noexcept { return plot.getX(); }
    float top() const noexcept { return plot.getY(); }
    float right() const noexcept { return plot.getRight(); }
    float bottom() const noexcept { return plot.getBottom(); }
    int visualLoad() const noexcept { return juce::jlimit (0, 2, (int) settings.visualLoad); }
};
