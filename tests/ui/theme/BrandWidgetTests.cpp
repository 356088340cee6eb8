/*
 * Tests for the logo button and the wordmark. They check how clicks are handled: a left release
 * inside toggles the style, a right release fires the callback, and releases outside the bounds
 * are ignored. They also check that the wordmark rebuilds its outlines when the font changes, and
 * probe the logo's icon strokes and glow pixel by pixel. Each test installs HardwareLookAndFeel
 * through ScopedLookAndFeel, calls mouseUp or paint directly, and then inspects the recorded
 * callbacks, the style state or the painted pixels. renderLogo paints at 4x zoom, and zoomedProbe
 * turns logo coordinates into pixels of that enlarged image.
 */
#include "RenderProbe.h"

#include "ui/theme/LogoButton.h"
#include "ui/theme/TulmaraWordmark.h"

using namespace TulmaraTheme;
using namespace ThemeTestSupport;
using CorvanthBrand::LogoButton;
using CorvanthBrand::TulmaraWordmark;

namespace
{
    // Passed to mouseEventOn so that each synthetic release reads as a left or a right click.
    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
} // namespace

TEST (BrandWidgets, LogoClicks)
{
    HardwareLookAndFeel lf;
    LogoButton logo;
    logo.setSize (138, 28);
    ScopedLookAndFeel scoped (logo, lf);

    std::vector<int> styles;
    int rightClicks = 0;
    logo.onStyleChanged = [&] (int s) { styles.push_back (s); };
    logo.onRightClick = [&] { ++rightClicks; };

    // Two left releases inside toggle the style 0 to 1 and back to 0, each reported through
    // onStyleChanged, so the record becomes {1, 0}.
    logo.mouseUp (mouseEventOn (logo, { 10.0f, 10.0f }, leftButton));
    logo.mouseUp (mouseEventOn (logo, { 10.0f, 10.0f }, leftButton));
    EXPECT_EQ (styles, (std::vector<int> { 1, 0 }));

    // A right release fires onRightClick only; the style stays at 0.
    logo.mouseUp (mouseEventOn (logo, { 10.0f, 10.0f }, rightButton));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (logo.style, 0);

    // Releases outside the bounds (after dragging out) do nothing.
    for (const auto outside : { juce::Point<float> (-1.0f, 10.0f), { 138.0f, 10.0f }, { 10.0f, 28.0f }, { 10.0f, -0.5f } })
    {
        // x 138 and y 28 equal the width and height, so they count as outside: the bounds are
        // half-open.
        logo.mouseUp (mouseEventOn (logo, outside, leftButton));
        logo.mouseUp (mouseEventOn (logo, outside, rightButton));
    }

    // Still two entries and one right click, so none of the eight outside releases had any effect.
    EXPECT_EQ (styles.size(), 2u);
    EXPECT_EQ (rightClicks, 1);
}

TEST (BrandWidgets, WordmarkClicks)
{
    HardwareLookAndFeel lf;
    TulmaraWordmark wordmark;
    wordmark.setSize (122, 35);
    ScopedLookAndFeel scoped (wordmark, lf);

    int rightClicks = 0;
    wordmark.onRightClick = [&] { ++rightClicks; };

    // As with the logo, a left release inside toggles the alt style and a right release leaves it
    // alone.
    wordmark.mouseUp (mouseEventOn (wordmark, { 20.0f, 10.0f }, leftButton));
    EXPECT_TRUE (wordmark.isAltStyle());
    wordmark.mouseUp (mouseEventOn (wordmark, { 20.0f, 10.0f }, rightButton));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_TRUE (wordmark.isAltStyle());
    // x 122 equals the width, so this release falls outside and the style stays alt.
    wordmark.mouseUp (mouseEventOn (wordmark, { 122.0f, 10.0f }, leftButton));
    EXPECT_TRUE (wordmark.isAltStyle());
    wordmark.mouseUp (mouseEventOn (wordmark, { 20.0f, 10.0f }, leftButton));
    EXPECT_FALSE (wordmark.isAltStyle());
}

TEST (BrandWidgets, WordmarkRebuildsItsOutlinesWhenTheTypefaceChanges)
{
    HardwareLookAndFeel lf;
    TulmaraWordmark wordmark;
    ScopedLookAndFeel scoped (wordmark, lf);
    wordmark.setSize (122, 35);

    auto image = blankImage (122, 35);
    juce::Graphics g (image);
    wordmark.paint (g);
    // The glyph path is read after a paint, and it must be non-empty for the comparison below to
    // mean anything.
    const auto before = wordmark.getGlyphPath().getBounds();
    ASSERT_FALSE (before.isEmpty());

    // Repainting with another font row has to give outline bounds that differ from the first
    // paint.
    lf.fontIndex = 4; // a monospaced row with a different width and spacing
    wordmark.paint (g);
    EXPECT_NE (wordmark.getGlyphPath().getBounds(), before);
}

namespace
{
    // The logo drawn 4x enlarged so that its 1.3 to 1.55 px strokes cover whole probe pixels.
    // At 138 x 28: icon box 24.64, centre (16.32, 14), icon radius 10.84.
    constexpr float zoom = 4.0f;
    constexpr float iconCx = 16.32f, iconCy = 14.0f, iconRadius = 0.44f * 24.64f;

    juce::Image renderLogo (int style, bool live, float gi)
    {
        HardwareLookAndFeel lf;
        lf.isLive = live;
        lf.glowIntensity = gi;
        LogoButton logo;
        logo.setSize (138, 28);
        logo.style = style;
        ScopedLookAndFeel scoped (logo, lf);

        // The image is 552 x 112; the scale transform lets the logo paint in its own 138 x 28
        // coordinates.
        auto image = blankImage ((int) (138 * zoom), (int) (28 * zoom));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (zoom));
        logo.paint (g);
        return image;
    }

    juce::Colour zoomedProbe (const juce::Image& image, float x, float y)
    {
        // For example, the icon centre (16.32, 14) maps to pixel (65, 56) after truncation.
        return image.getPixelAt ((int) (x * zoom), (int) (y * zoom));
    }

    // Orange means opaque with red more than 60 above blue; grey means opaque and within 30 of the
    // grey made from its own red channel.
    bool isOrange (juce::Colour c) { return c.getAlpha() > 200 && (int) c.getRed() > (int) c.getBlue() + 60; }
    bool isGrey (juce::Colour c) { return c.getAlpha() > 200 && channelDistance (c, juce::Colour (c.getRed(), c.getRed(), c.getRed())) < 30; }
} // namespace

TEST (BrandWidgets, LogoIconShapes)
{
    enum Expect
    {
        orange,
        grey,
        empty
    };

    struct Case
    {
        const char* what;
        int style;
        bool live;
        float x, y;
        Expect expect;
    };

    // The vertex probe sits at y 14 - 10.84 + 0.4 = 3.56, and the chevron probe at x 16.32 - 9.54
    // + 0.3 = 7.08, each just inside its shape's outer point.
    const Case cases[] = {
        { "hexagon's top vertex", 0, true, iconCx, iconCy - iconRadius + 0.4f, orange },
        { "hexagon's top vertex, idle", 0, false, iconCx, iconCy - iconRadius + 0.4f, grey },
        { "no hexagon in the pulse style", 1, true, iconCx, iconCy - iconRadius + 0.4f, empty },
        { "left chevron's tip", 1, true, iconCx - 0.88f * iconRadius + 0.3f, iconCy, orange },
        { "left chevron's tip, idle", 1, false, iconCx - 0.88f * iconRadius + 0.3f, iconCy, grey },
    };

    for (const auto& c : cases)
    {
        // Glow intensity 0 keeps the glow out, so only stroke colours reach the probe.
        const auto pixel = zoomedProbe (renderLogo (c.style, c.live, 0.0f), c.x, c.y);

        if (c.expect == orange)
            EXPECT_TRUE (isOrange (pixel)) << c.what << " " << pixel.toString();
        else if (c.expect == grey)
            EXPECT_TRUE (isGrey (pixel)) << c.what << " " << pixel.toString();
        else
            EXPECT_LT (pixel.getAlpha(), 20) << c.what << " " << pixel.toString();
    }
}

TEST (BrandWidgets, LogoGlowOnlyWhileLiveWithIntensity)
{
    struct Case
    {
        bool live;
        float gi;
        bool glow;
    };

    // Glow is expected only when live with a nonzero intensity; intensity 0, or idle at intensity
    // 2, leaves the pixel clear.
    for (const auto& c : { Case { true, 1.0f, true }, Case { true, 2.0f, true }, Case { true, 0.0f, false }, Case { false, 2.0f, false } })
    {
        // 1.3 icon radii right of the centre: outside every icon stroke, inside the glow.
        const auto pixel = zoomedProbe (renderLogo (0, c.live, c.gi), iconCx + 1.3f * iconRadius, iconCy);
        // The probe is at x 16.32 + 14.09 = 30.41, and any nonzero alpha there counts as glow.
        EXPECT_EQ (pixel.getAlpha() > 0, c.glow) << "live " << c.live << " gi " << c.gi;
    }
}
