// The two header keys that draw themselves, the BYPASS lava lamp and the GLOW swatch, and the
// presets box.

#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include "ui/theme/ColourRules.h"
#include "ui/theme/ThemeDrawing.h"

#include <cmath>

namespace
{
using namespace TulmaraTheme;

// Channels moved toward white: 255 - (255 - c) * k.
juce::Colour towardWhiteClamped (juce::Colour c, float k)
{
    // Each channel becomes 255 - (255 - c) * k, clamped to 0..255 and truncated, with alpha kept.
    // So k below 1 lightens, k of 1 keeps the colour and k above 1 darkens. For example, c = 100
    // and k = 0.5 gives 255 - 155 * 0.5 = 177.5, which truncates to 177.
    const auto ch = [k] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, 255.0f - (255.0f - (float) v) * k); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

juce::Colour scaled (juce::Colour c, float k)
{
    // Multiplies each colour channel by k and clamps, keeping alpha. For example, 200 * 0.8 = 160,
    // while 200 * 1.5 = 300 clamps to 255.
    const auto ch = [k] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) v * k); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// Out-of-range fractions pin to the ends; inside the range the value is rounded, so 0.5 gives
// lround (127.5) = 128.
juce::uint8 toByte (float fraction)
{
    if (fraction <= 0.0f)
        return 0;
    if (fraction >= 1.0f)
        return 255;
    return (juce::uint8) std::lround (fraction * 255.0f);
}

// A three-piece ramp from deep red through orange to pale yellow, where each segment's k runs
// 0..1. The ends meet at the joins: at s = 0.28 both sides give (1, 0.26, 0.04), and at 0.68 both
// give (1, 0.76, 0.2). For example, s = 0.48 gives k = 0.5 and (1, 0.51, 0.12), which is bytes
// 255, 130, 31.
juce::Colour lavaColour (float s)
{
    float r, g, b;

    if (s < 0.28f)
    {
        const auto k = s / 0.28f;
        r = 0.55f + 0.45f * k; g = 0.08f + 0.18f * k; b = 0.02f + 0.02f * k;
    }
    else if (s < 0.68f)
    {
        const auto k = (s - 0.28f) / 0.4f;
        r = 1.0f; g = 0.26f + 0.5f * k; b = 0.04f + 0.16f * k;
    }
    else
    {
        const auto k = (s - 0.68f) / 0.32f;
        r = 1.0f; g = 0.76f + 0.22f * k; b = 0.2f + 0.68f * k;
    }

    return juce::Colour (toByte (r), toByte (g), toByte (b));
}

void fillKeyBody (juce::Graphics& g, juce::Rectangle<float> body, float corner, juce::Colour top, juce::Colour bottom, bool down)
{
    // The gradient runs straight down from y = 1 to the body's bottom. When pressed, the two
    // colours swap so the key reads as sunken.
    g.setGradientFill (juce::ColourGradient (down ? bottom : top, 1.0f, 1.0f, down ? top : bottom, 1.0f, 1.0f + body.getHeight(), false));
    g.fillRoundedRectangle (body, corner);
}
} // namespace

//==============================================================================
TulmaraAudioProcessorEditor::LavaLampBypassButton::LavaLampBypassButton() : juce::TextButton ("BYPASS") {}

void TulmaraAudioProcessorEditor::LavaLampBypassButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The body is inset by one pixel on every side, and the size is kept non-negative for tiny
    // bounds.
    const auto w = (float) juce::jmax (0, getWidth() - 2);
    const auto h = (float) juce::jmax (0, getHeight() - 2);
    // The corner radius follows the height but is capped at 6: a 24 px button gives h = 22 and
    // 0.28 * 22 = 6.16, so 6.
    const auto radius = juce::jmin (0.28f * h, 6.0f);

    // The lamp look appears only in standby while not powered off; every other state draws the
    // plain key.
    if (isStandby && ! isPoweredOff)
        paintLava (g, w, h, radius);
    else
        paintKey (g, w, h, radius, highlighted, down);
}

void TulmaraAudioProcessorEditor::LavaLampBypassButton::paintLava (juce::Graphics& g, float w, float h, float r)
{
    const auto& lf = hardwareLookAndFeelOf (*this);
    // p pulses between 0 and 1 with phase. The glow intensity is floored at 0.55 so the lamp stays
    // bright even with the glow knob low.
    const auto p = 0.5f * std::sin (1.15f * phase) + 0.5f;
    const auto glow = juce::jmax (lf.glowIntensity, 0.55f);
    const auto cx = 0.5f * w + 1.0f, cy = 0.5f * h + 1.0f;
    const juce::Rectangle<float> body (1.0f, 1.0f, w, h);

    fillRadialGlow (g, cx, cy, (0.25f * glow + 0.85f) * w, juce::Colour (0xFFFF6200), juce::jmin ((0.18f * p + 0.62f) * glow, 0.9f));

    // Six rings step outward from offset 0.35 to 0.35 + 1.8 * glow + 3.2, fading as exp (-2.2 * f
    // * f); at the last ring (f = 1) that factor is about 0.11. Alpha is capped at 0.55, and sizes
    // are clamped non-negative.
    for (int i = 0; i < 6; ++i)
    {
        const auto f = (float) i / 5.0f;
        const auto o = f * (1.8f * glow + 3.2f) + 0.35f;
        const auto alpha = juce::jmin (std::exp (-2.2f * f * f) * (0.08f * p + 0.22f) * glow, 0.55f);
        g.setColour (juce::Colour (0xFFFF7810).withAlpha (alpha));
        g.drawRoundedRectangle (1.0f - o, 1.0f - o, juce::jmax (0.0f, w + 2.0f * o), juce::jmax (0.0f, h + 2.0f * o), r + o, 1.3f);
    }

    // The lava field is computed at a fixed 76 x 38 and scaled onto the body. The image is
    // recreated only when it is missing or the wrong size, so the same buffer is reused between
    // repaints.
    constexpr int lavaW = 76, lavaH = 38;

    if (! lavaImage.isValid() || lavaImage.getWidth() != lavaW || lavaImage.getHeight() != lavaH)
        lavaImage = juce::Image (juce::Image::ARGB, lavaW, lavaH, false);

    {
        const auto ph = phase;
        // The inner braces end the pixel access before drawImage reads the image below.
        const juce::Image::BitmapData pixels (lavaImage, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < lavaH; ++y)
        {
            // 37 and 75 are lavaH - 1 and lavaW - 1, so the edge pixels reach the full spans v =
            // 3.1 and u = 5.2.
            const auto v = (float) y / 37.0f * 3.1f;

            for (int x = 0; x < lavaW; ++x)
            {
                const auto u = (float) x / 75.0f * 5.2f;
                // The coordinates are warped by sine and cosine terms moving with phase, and the
                // field F is a sum of such waves. It is clamped to 0..1 and smoothstepped as t * t
                // * (3 - 2t) before colouring; t = 0.5 stays 0.5, and t = 0.25 becomes 0.156.
                const auto pp = u + 0.85f * std::sin (1.45f * v + 0.72f * ph) + 0.42f * std::cos (0.9f * u - 1.1f * v + 0.48f * ph);
                const auto q = v + 0.8f * std::cos (1.2f * u - 0.48f * ph) + 0.38f * std::sin (1.6f * v + 0.96f * ph);
                const auto F = 0.58f + 0.28f * std::sin (1.15f * pp + 0.72f * ph) * std::cos (1.35f * q - 0.48f * ph)
                             + 0.18f * std::sin (1.55f * (pp + q) - 0.816f * ph) + 0.14f * std::cos (0.75f * pp - 1.4f * q + 0.6f * ph);
                const auto t = juce::jlimit (0.0f, 1.0f, F);
                pixels.setPixelColour (x, y, lavaColour (t * t * (3.0f - 2.0f * t)));
            }
        }
    }

    {
        // The saved state restores the unclipped region after this block, so the rim and label
        // below are not cut to the rounded body.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (body, r);
        g.reduceClipRegion (clip);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (lavaImage, body);
        fillRadialGlow (g, cx, cy, 0.62f * w, juce::Colour (0xFFFFF2B8), 0.14f * p + 0.32f);
        // A sheen from white at alpha 0x5C to clear, fading by the centre line and filled over the
        // top 48% of the body.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x5CFFFFFF), 1.0f, 1.0f, juce::Colour (0x00FFFFFF), 1.0f, cy, false));
        g.fillRect (1.0f, 1.0f, w, juce::jmax (0.0f, 0.48f * h));
    }

    g.setColour (juce::Colour (0xEBFFEA9E));
    g.drawRoundedRectangle (body, r, 1.45f);

    // The label is drawn three times: dark copies one pixel below and above act as an outline, and
    // the white copy goes on top.
    const juce::Rectangle<int> label (3, 2, juce::jmax (0, (int) w - 4), juce::jmax (0, (int) h - 2));
    g.setColour (juce::Colour (0xE0000000));
    drawFittedThemeText (g, "BYPASS", label.translated (0, 1), 9.2f, juce::Justification::centred, lf);
    drawFittedThemeText (g, "BYPASS", label.translated (0, -1), 9.2f, juce::Justification::centred, lf);
    g.setColour (juce::Colours::white);
    drawFittedThemeText (g, "BYPASS", label, 9.2f, juce::Justification::centred, lf);
}

void TulmaraAudioProcessorEditor::LavaLampBypassButton::paintKey (juce::Graphics& g, float w, float h, float r, bool highlighted, bool down)
{
    const auto& lf = hardwareLookAndFeelOf (*this);
    const auto& theme = lf.getCurrentTheme();
    const juce::Rectangle<float> body (1.0f, 1.0f, w, h);

    g.setColour (juce::Colour (theme.isLight ? 0x33000000u : 0x9E000000u));
    // The drop shadow sits one pixel higher when pressed (1.5 instead of 2.5), so the key appears
    // to sink onto it.
    g.fillRoundedRectangle (1.0f, down ? 1.5f : 2.5f, w, h, r);

    const auto surface = theme.colour (controlSurface);
    // A smaller factor lightens more, so highlighting gives a paler top. The bottom is darkened
    // less on light themes.
    auto top = towardWhiteClamped (surface, highlighted ? 0.892857f : 0.961538f);
    auto bottom = scaled (surface, theme.isLight ? 0.925926f : 0.806452f);

    // Powered off darkens both gradient ends further; the outline and label below also drop to
    // alpha 0x59.
    if (isPoweredOff)
    {
        top = scaled (top, 0.819672f);
        bottom = scaled (bottom, 0.793651f);
    }

    fillKeyBody (g, body, r, top, bottom, down);

    g.setColour (theme.colour (outline).withAlpha ((juce::uint8) (isPoweredOff ? 0x59 : 0xFF)));
    g.drawRoundedRectangle (body, r, 1.0f);

    g.setColour (theme.colour (mainText).withAlpha ((juce::uint8) (isPoweredOff ? 0x59 : 0xEB)));
    drawFittedThemeText (g, "BYPASS", { 3, 2, juce::jmax (0, (int) w - 4), juce::jmax (0, (int) h - 2) }, 9.2f,
                         juce::Justification::centred, lf);
}

//==============================================================================
TulmaraAudioProcessorEditor::GlowSwatchButton::GlowSwatchButton() : juce::Button ("GLOW") {}

void TulmaraAudioProcessorEditor::GlowSwatchButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& lf = hardwareLookAndFeelOf (*this);
    const auto& theme = lf.getCurrentTheme();
    // When not live, the top factor of 1.0 leaves the surface as it is before both ends are
    // darkened.
    const auto live = lf.isLive;
    const auto w = (float) juce::jmax (0, getWidth() - 2);
    const auto h = (float) juce::jmax (0, getHeight() - 2);
    const juce::Rectangle<float> body (1.0f, 1.0f, w, h);
    constexpr float corner = 5.5f;

    g.setColour (juce::Colour (theme.isLight ? 0x38000000u : 0x9E000000u));
    g.fillRoundedRectangle (1.0f, down ? 1.5f : 2.4f, w, h, corner);

    const auto surface = theme.colour (controlSurface);
    auto top = towardWhiteClamped (surface, highlighted ? 0.877193f : (live ? 0.943396f : 1.0f));
    auto bottom = scaled (surface, theme.isLight ? 0.925926f : 0.819672f);

    if (! live)
    {
        top = scaled (top, 0.847458f);
        bottom = scaled (bottom, 0.819672f);
    }

    fillKeyBody (g, body, corner, top, bottom, down);

    // Live, the rim takes the swatch colour, stronger when highlighted; otherwise it is a faint
    // theme outline.
    g.setColour (live ? swatchColor.withAlpha ((juce::uint8) (highlighted ? 0xE6 : 0x8C))
                      : theme.colour (outline).withAlpha ((juce::uint8) 0x73));
    g.drawRoundedRectangle (body, corner, 1.1f);

    const auto cy = 0.5f * h + 1.0f;
    const auto gi = lf.glowIntensity;

    if (live)
    {
        // The swatch dot is centred at x = 12 with radius 4.8. Its halo is skipped at near-zero
        // intensity and otherwise has radius (0.9 * gi + 2) * 4.8, for example 13.92 at gi = 1,
        // with alpha 0.42 * gi capped at 0.85.
        if (gi > 0.01f)
            fillRadialGlow (g, 12.0f, cy, (0.9f * gi + 2.0f) * 4.8f, swatchColor, juce::jmin (0.42f * gi, 0.85f));

        g.setColour (swatchColor);
        g.fillEllipse (12.0f - 4.8f, cy - 4.8f, 9.6f, 9.6f);
        g.setColour (juce::Colour (0xBFFFFFFF));
        g.fillEllipse (12.0f - 2.16f, cy - 2.16f, 4.32f, 4.32f);
    }
    else
    {
        g.setColour (juce::Colour (0xFF2A2F3A));
        g.fillEllipse (12.0f - 4.8f, cy - 4.8f, 9.6f, 9.6f);
    }

    // The contrast is checked against whichever gradient end is at the top as drawn, which is the
    // bottom colour when pressed. The text box starts at x = 21 to clear the dot.
    const auto textColour = ensureContrast (theme.colour (mainText), down ? bottom : top, 0.46f);
    g.setColour (textColour.withAlpha (live ? 1.0f : 0.42f));
    drawFittedThemeText (g, "GLOW", { 21, 1, (int) (w - 22.0f), (int) h }, 9.0f, juce::Justification::centred, lf);
}

//==============================================================================
void TulmaraAudioProcessorEditor::PresetBox::showPopup()
{
    // The menu is copied from the box when it opens; a pick of the item shown leaves the box's
    // selection as it is and sends no change, so that item reports its pick by its own action.
    const auto shown = getSelectedId();

    // The true flag also walks submenus. Every action is cleared first so lambdas from earlier
    // openings never stack or fire for items that are no longer shown.
    for (juce::PopupMenu::MenuItemIterator items (*getRootMenu(), true); items.next();)
    {
        auto& item = items.getItem();
        item.action = nullptr;

        // A shown ID of 0 means no selection, so no item gets an action then.
        if (shown != 0 && item.itemID == shown)
            item.action = [safeBox = juce::Component::SafePointer<PresetBox> (this)]
            {
                // The safe pointer turns the action into a no-op if the box is destroyed before
                // the menu returns.
                if (safeBox != nullptr && safeBox->onChange != nullptr)
                    safeBox->onChange();
            };
    }

    juce::ComboBox::showPopup();
}
