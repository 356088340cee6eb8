#include "ui/editor/EditorLayout.h"

#include <cmath>

namespace TulmaraEditor
{
    namespace
    {
        int nearest (float x) noexcept { return (int) std::lround (x); }
    } // namespace

    float stripBlend (float fontScale) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, (fontScale - 1.0f) / 3.0f);
    }

    int stripHeight (float fontScale) noexcept
    {
        return nearest (152.0f + 26.0f * stripBlend (fontScale));
    }

    EditorLayout computeEditorLayout (int W, int H, float fontScale)
    {
        using R = juce::Rectangle<int>;
        EditorLayout l;

        // Header row 1: brand widgets on the left, everything else packed leftward from the right.
        l.wordmark = { 38, 12, 122, 35 };
        l.bypassButton = { W - 88, 16, 54, 26 };
        l.autoButton = { l.bypassButton.getX() - 46, 16, 42, 26 };
        l.deltaButton = { l.autoButton.getX() - 62, 16, 58, 26 };
        l.hardButton = { l.deltaButton.getX() - 44, 16, 40, 26 };
        l.glowKnob = { l.hardButton.getX() - 74, 12, 70, 35 };
        l.glowSwatch = { l.glowKnob.getX() - 56, 16, 54, 26 };

        const auto tw = juce::jlimit (114, 152, W / 7);
        const auto bw = W < 980 ? 34 : 42;
        l.themeBox = { l.glowSwatch.getX() - tw - 5, 16, tw, 26 };
        l.redoButton = { l.themeBox.getX() - bw - 5, 16, bw, 26 };
        l.undoButton = { l.redoButton.getX() - bw - 3, 16, bw, 26 };

        // The logo is 138 wide where the header has room; in the narrowest windows (below about
        // 890 px) it ends 3 px before UNDO, and it is as tall as the wordmark there, so that a
        // status line too wide for what is left can take a second line under a whole name.
        const auto logoWidth = juce::jmin (138, l.undoButton.getX() - 3 - 166);
        l.logo = logoWidth < 138 ? R { 166, 12, logoWidth, 35 } : R { 166, 15, logoWidth, 28 };

        // Header row 2.
        l.initButton = { 38, 52, 50, 23 };
        l.settingsButton = { W - 112, 52, 74, 23 };
        l.tipsButton = { l.settingsButton.getX() - 53, 52, 48, 23 };
        l.manualButton = { l.tipsButton.getX() - 71, 52, 66, 23 };
        l.presetBox = { l.initButton.getRight() + 6, 52, juce::jmin (250, juce::jmax (130, W - 603)), 23 };
        l.saveButton = { l.presetBox.getRight() + 5, 52, 50, 23 };
        l.abButton = { l.saveButton.getRight() + 8, 52, 58, 23 };
        l.copyAbButton = { l.abButton.getRight() + 4, 52, 42, 23 };

        // Knob strip, analyser and meters.
        const auto k = stripBlend (fontScale);
        const auto sh = nearest (152.0f + 26.0f * k);
        const auto lh = nearest (42.0f + 24.0f * k);
        const auto t = H - sh;

        const auto aH = juce::jmax (175, t - 112);
        l.analyzer = { 30, 90, W - 218, aH };
        l.inMeter = { W - 157, 118, 28, aH - 28 };
        l.grMeter = { W - 108, 118, 26, aH - 28 };
        l.outMeter = { W - 78, 118, 28, aH - 28 };

        const auto c = juce::jmax (68, sh - lh);
        const auto d = juce::jlimit (68, 94, juce::jmin (c - 6, W / 12));
        l.knobs[0] = { 44, t + (c - d) / 2 - 10, d, d };

        const auto e = (W - d - 98) / 9;
        const auto f = juce::jlimit (52, 78, juce::jmin (c - 8, e - 6));
        const auto g = d + (W - d - 98) / 18 - f / 2;
        const auto y = t + (c - f) / 2 - 10;

        for (int i = 1; i < EditorLayout::numKnobs; ++i)
            l.knobs[(size_t) i] = R { g + 58 + (i - 1) * e, y, f, f };

        l.overlay = { 0, 0, W, H };
        return l;
    }
} // namespace TulmaraEditor
