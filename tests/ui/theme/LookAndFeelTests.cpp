/*
 * Tests the hardware look-and-feel and its theme helpers: its default state, applying a theme with
 * a glow colour, contrast correction, radial glow and glass panel painting, the colour rules,
 * look-and-feel lookup per component, finding a paint target from a graphics context, and label
 * fitting. Each test builds its own look-and-feel objects. Only the fallback from
 * getHardwareLookAndFeel() is shared. Most tests are tables: a local Case struct lists inputs and
 * expected results, and a loop checks each one, adding the case's label to failure messages.
 * Painting tests draw into blank images and read pixels back with helpers such as blankImage,
 * probe and isUntouched.
 */
#include "RenderProbe.h"

#include "ui/theme/ColourRules.h"
#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/PaintTarget.h"

#include <functional>
#include <optional>

using namespace TulmaraTheme;
using namespace ThemeTestSupport;

// A freshly built object already carries theme 0's colours with the default glow: the button-on
// colour equals the glow, and the button colour is theme 0's controlSurface.
TEST (LookAndFeel, StartsOnThemeZeroWithTheDefaultGlow)
{
    HardwareLookAndFeel lf;
    EXPECT_EQ (lf.themeIndex, 0);
    EXPECT_EQ (lf.glowColor.getARGB(), 0xFFFFA024u);
    EXPECT_TRUE (lf.isLive);
    EXPECT_FLOAT_EQ (lf.glowIntensity, 1.0f);
    EXPECT_EQ (lf.fontIndex, 0);
    EXPECT_FLOAT_EQ (lf.fontScale, 1.5f);
    EXPECT_EQ (lf.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xFFFFA024u);
    EXPECT_EQ (lf.findColour (juce::TextButton::buttonColourId), getThemeTable()[0].colour (controlSurface));
}

TEST (LookAndFeel, ApplyThemeCases)
{
    struct Case
    {
        int index;
        juce::uint32 glow;
        int expectedTheme;
        juce::uint32 textOnGlow;
        juce::uint32 popupBackground;
    };

    // Index -3 clamps up to theme 0 and 40 clamps down to 15, so indices outside the table land on
    // its ends. The text colour drawn on the glow flips between near-black and white with the
    // glow's brightness.
    const Case cases[] = {
        { -3, 0xFFFFA024, 0, 0xFF0B0E14, 0xFF2B2E35 },  // dark theme: popup on colour 1
        { 40, 0xFF2563EB, 15, 0xFFFFFFFF, 0xFF1C0A3A }, // glow brightness 0.41: white text
        { 2, 0xFFFF921C, 2, 0xFF0B0E14, 0xFFEEF2F7 },   // light theme: popup on colour 5
        { 13, 0xFF0A84FF, 13, 0xFFFFFFFF, 0xFFEAF0F8 },
    };

    for (const auto& c : cases)
    {
        HardwareLookAndFeel lf;
        lf.applyTheme (c.index, juce::Colour (c.glow));
        EXPECT_EQ (lf.themeIndex, c.expectedTheme);
        EXPECT_EQ (lf.glowColor.getARGB(), c.glow);
        // The button's on-text and the popup's highlighted text share the one colour chosen for
        // text on the glow.
        EXPECT_EQ (lf.findColour (juce::TextButton::textColourOnId).getARGB(), c.textOnGlow) << c.index;
        EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), c.textOnGlow) << c.index;
        EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), c.popupBackground) << c.index;
        EXPECT_EQ (lf.findColour (juce::ComboBox::outlineColourId), getThemeTable()[(size_t) c.expectedTheme].colour (outline));

        // Every guarded text colour stands out from its surface.
        const auto surface = lf.findColour (juce::TextButton::buttonColourId);
        const auto text = lf.findColour (juce::TextButton::textColourOffId);
        // Perceived brightness runs from 0 to 1, so a gap of at least 0.4 between text and surface
        // must hold in both light and dark themes.
        EXPECT_GE (std::abs (text.getPerceivedBrightness() - surface.getPerceivedBrightness()), 0.4f) << c.index;
    }
}

TEST (LookAndFeel, EnsureContrastCases)
{
    struct Case
    {
        const char* what;
        juce::uint32 colour, background;
        float minDifference;
        int blends;
        juce::uint32 target;
    };

    // The expected result is the input blended 0.34 toward a target, repeated blends times. A zero
    // count means unchanged, so the target is never used. Target white brightens, and 0xFF0B0F18
    // darkens.
    const Case cases[] = {
        { "already far apart: unchanged", 0xFFF4EFE6, 0xFF22252D, 0.48f, 0, 0 },
        { "glow far from the popup: unchanged", 0xFFFFA024, 0xFF2B2E35, 0.44f, 0, 0 },
        { "dim grey on a dark background brightens toward white", 0xFF404040, 0xFF202020, 0.48f, 2, 0xFFFFFFFF },
        { "light grey on a light background darkens toward near-black", 0xFFC0C0C0, 0xFFF0F0F0, 0.46f, 2, 0xFF0B0F18 },
        { "blue on a dark surface needs one step", 0xFF2563EB, 0xFF22252D, 0.36f, 1, 0xFFFFFFFF },
        { "unreachable difference stops at the sixth blend", 0xFF808080, 0xFF808080, 0.9f, 6, 0xFF0B0F18 },
    };

    for (const auto& c : cases)
    {
        auto expected = juce::Colour (c.colour);

        // Expected values are rebuilt with the same interpolation, so each blend's rounding must
        // match ensureContrast bit for bit.
        for (int i = 0; i < c.blends; ++i)
            expected = expected.interpolatedWith (juce::Colour (c.target), 0.34f);

        const auto result = ensureContrast (juce::Colour (c.colour), juce::Colour (c.background), c.minDifference);
        EXPECT_EQ (result.getARGB(), expected.getARGB()) << c.what;
    }
}

TEST (LookAndFeel, RadialGlowCases)
{
    struct Case
    {
        const char* what;
        float radius, intensity;
        int centreAlpha; // -1: nothing drawn
    };

    // Centre alpha is the clamped intensity times 255: 2.0 clamps to 0.92, and 0.92 x 255 gives
    // about 235. Half intensity gives about 128.
    const Case cases[] = {
        { "intensity above 0.92 is clamped", 20.0f, 2.0f, 235 },
        { "half intensity", 20.0f, 0.5f, 128 },
        { "radius 0.5 draws nothing", 0.5f, 1.0f, -1 },
        { "intensity 0.003 draws nothing", 20.0f, 0.003f, -1 },
        { "negative intensity draws nothing", 20.0f, -1.0f, -1 },
    };

    for (const auto& c : cases)
    {
        auto image = blankImage (64, 64);
        {
            juce::Graphics g (image);
            // The centre at 32.5 puts pixel (32, 32)'s middle on the glow's centre, so the sampled
            // centre alpha is the peak.
            fillRadialGlow (g, 32.5f, 32.5f, c.radius, juce::Colours::white, c.intensity);
        }

        if (c.centreAlpha < 0)
        {
            EXPECT_TRUE (isUntouched (image)) << c.what;
            continue;
        }

        // A tolerance of 6 absorbs the rounding of the gradient.
        EXPECT_NEAR ((int) image.getPixelAt (32, 32).getAlpha(), c.centreAlpha, 6) << c.what;

        // The alpha falls along the radius and is 0 beyond it.
        int previous = 256;

        // Samples at dx 0, 3, 6, 9, 12 and 15 must fall strictly, all inside the radius of 20.
        for (int dx = 0; dx <= 17; dx += 3)
        {
            const auto alpha = (int) image.getPixelAt (32 + dx, 32).getAlpha();
            EXPECT_LT (alpha, previous) << c.what << " at " << dx;
            previous = alpha;
        }

        // Points 21 pixels out, to the right and upward, lie beyond the radius and must stay
        // transparent.
        EXPECT_EQ (image.getPixelAt (32 + 21, 32).getAlpha(), 0) << c.what;
        EXPECT_EQ (image.getPixelAt (32, 32 - 21).getAlpha(), 0) << c.what;
    }
}

TEST (LookAndFeel, GlassPanelGradientAndOutline)
{
    // Theme 0 is dark, 2 is light and 15 is the last entry, so the panel is checked at both
    // extremes and the top end of the table.
    for (const int themeIndex : { 0, 2, 15 })
    {
        const auto& theme = getThemeTable()[(size_t) themeIndex];
        auto image = blankImage (40, 120);
        {
            juce::Graphics g (image);
            drawGlassPanel (g, { 0.0f, 0.0f, 40.0f, 120.0f }, theme, 4.5f);
        }

        // Rows 4 and 112 lie near the top and bottom of the 120-pixel panel, so they should be
        // within 3 per channel of the gradient's end colours.
        EXPECT_LE (channelDistance (probe (image, 20, 4), theme.colour (glassTop)), 3) << theme.name;
        EXPECT_LE (channelDistance (probe (image, 20, 112), theme.colour (glassBottom)), 3) << theme.name;
        // The left edge, where the outline runs, must be no brighter than the panel's middle. The
        // tiny epsilon lets equal brightness pass.
        EXPECT_LT (probe (image, 0, 60).getPerceivedBrightness(), probe (image, 20, 60).getPerceivedBrightness() + 1.0e-6f) << theme.name;
    }
}

TEST (LookAndFeel, ColourRulesAreDivisors)
{
    // Brightened by k: 255 - (255 - c) / k; divided by t: c / t.
    const auto c = juce::Colour (0xFF405080);
    EXPECT_EQ (brightenedBy (c, 1.0f).getARGB(), c.getARGB());
    // Red is 0x40 = 64: 255 - 191 / 1.35 = 255 - 141.5 = 113.5, truncated to 113.
    EXPECT_EQ (brightenedBy (c, 1.35f).getRed(), (juce::uint8) (255.0f - 191.0f / 1.35f));
    // This rule gives the same result as JUCE's brighter(0.35) for this colour.
    EXPECT_EQ (brightenedBy (c, 1.35f).getARGB(), c.brighter (0.35f).getARGB());
    // Blue is 0x80 = 128, and 128 / 1.55 = 82.6 truncates to 82.
    EXPECT_EQ (dividedBy (c, 1.55f).getBlue(), (juce::uint8) (128.0f / 1.55f));
    // Dividing leaves alpha as it was.
    EXPECT_EQ (dividedBy (c.withAlpha ((juce::uint8) 0x40), 2.0f).getAlpha(), 0x40);
}

TEST (LookAndFeel, EachWindowKeepsItsOwnState)
{
    // Two windows, two look-and-feel objects: one going idle leaves the other live.
    HardwareLookAndFeel first, second;
    // Changes to the second object must not reach the first, which stays live on theme 0.
    second.isLive = false;
    second.applyTheme (13, juce::Colour (0xFF0A84FF));

    juce::Component a, b;
    // sa and sb bind each component to its own look-and-feel, so lookup through a component
    // returns that exact object.
    ScopedLookAndFeel sa (a, first), sb (b, second);

    EXPECT_EQ (&hardwareLookAndFeelOf (a), &first);
    EXPECT_EQ (&hardwareLookAndFeelOf (b), &second);
    EXPECT_TRUE (hardwareLookAndFeelOf (a).isLive);
    EXPECT_EQ (hardwareLookAndFeelOf (a).themeIndex, 0);

    juce::Component orphan;
    // A component with no hardware look-and-feel of its own falls back to the shared one.
    EXPECT_EQ (&hardwareLookAndFeelOf (orphan), &getHardwareLookAndFeel());
}

TEST (LookAndFeel, WindowContextsTellWhereTheirPixelsGo)
{
    // A window's context says which image it draws into and where its (0, 0) lies there, as long
    // as it draws one pixel per unit, with no transform but a move, into an ARGB image.
    struct Case
    {
        const char* name;
        juce::Image::PixelFormat format;
        bool windowContext;
        std::function<void (juce::Graphics&)> change;
        std::optional<juce::Point<int>> origin;
    };

    // The created context puts the window's (0, 0) at (-30, -12) in the image. Moving the origin
    // by (40, 7) gives (10, -5). Any scale, an RGB image or a plain image context yields no
    // target.
    const Case cases[] = {
        { "a window's context", juce::Image::ARGB, true, [] (juce::Graphics&) {}, juce::Point<int> (-30, -12) },
        { "moved into a child", juce::Image::ARGB, true, [] (juce::Graphics& g) { g.setOrigin ({ 40, 7 }); }, juce::Point<int> (10, -5) },
        { "scaled", juce::Image::ARGB, true, [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, std::nullopt },
        { "an RGB image", juce::Image::RGB, true, [] (juce::Graphics&) {}, std::nullopt },
        { "an image's own context", juce::Image::ARGB, false, [] (juce::Graphics&) {}, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Image image (c.format, 64, 48, true);
        // The context is declared before g, so g is destroyed first and never outlives the context
        // it draws through.
        std::unique_ptr<juce::LowLevelGraphicsContext> context;
        std::optional<juce::Graphics> g;

        if (c.windowContext)
        {
            context = PaintTarget::createContext (image, { -30, -12 }, juce::Rectangle<int> (0, 0, 64, 48));
            g.emplace (*context);
        }
        else
        {
            g.emplace (image);
        }

        c.change (*g);
        const auto found = PaintTarget::find (*g);
        ASSERT_EQ (found.has_value(), c.origin.has_value());

        if (found.has_value())
        {
            EXPECT_TRUE (found->image == image);
            EXPECT_EQ (found->origin, *c.origin);
        }
    }

    // Both look-and-feels a window may paint with make such contexts.
    HardwareLookAndFeel hardware;
    PaintTarget::DefaultLookAndFeel standard;
    const juce::Image image (juce::Image::ARGB, 16, 16, true);

    // Both look-and-feels must build contexts that find recognises, whichever one paints a window.
    for (auto* lf : { static_cast<juce::LookAndFeel*> (&hardware), static_cast<juce::LookAndFeel*> (&standard) })
    {
        const auto context = lf->createGraphicsContext (image, {}, juce::Rectangle<int> (0, 0, 16, 16));
        juce::Graphics g (*context);
        EXPECT_TRUE (PaintTarget::find (g).has_value());
    }
}

TEST (LookAndFeel, ALabelRaisedToTheSmallestReadableSizeGrowsAwayFromTheEdgeItIsHeldBy)
{
    // Too small a box for the text at 8 px in either direction: the box grows to hold it, and the
    // edge the justification holds the label by stays where it was.
    HardwareLookAndFeel lf;
    // A 20 by 5 box is too small for the text, so fitLabel must enlarge it.
    const juce::Rectangle<float> area { 200.0f, 100.0f, 20.0f, 5.0f };
    const juce::String text ("OUTPUT PEAK");

    enum class Held
    {
        start,
        centre,
        end
    };

    struct Case
    {
        juce::Justification justification;
        Held horizontally, vertically;
    };

    const Case cases[] = {
        { juce::Justification::centredLeft, Held::start, Held::centre },
        { juce::Justification::centredRight, Held::end, Held::centre },
        { juce::Justification::centred, Held::centre, Held::centre },
        { juce::Justification::topLeft, Held::start, Held::start },
        { juce::Justification::bottomRight, Held::end, Held::end },
        { juce::Justification::centredTop, Held::centre, Held::start },
    };

    // A centred edge is checked through the sum of the two edges: equal sums mean equal midpoints,
    // however much the box grew.
    const auto expectHeld = [] (Held held, float start, float end, float boxStart, float boxEnd)
    {
        if (held == Held::start)
            EXPECT_FLOAT_EQ (boxStart, start);
        else if (held == Held::end)
            EXPECT_FLOAT_EQ (boxEnd, end);
        else
            EXPECT_FLOAT_EQ (boxStart + boxEnd, start + end);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "justification flags " << c.justification.getFlags());
        const auto label = lf.fitLabel (text, area, 9.2f, c.justification);

        // The resulting font is always exactly smallestReadable here, and the box must be large
        // enough for the text at that size in both directions.
        EXPECT_FLOAT_EQ (label.font.getHeight(), HardwareLookAndFeel::smallestReadable);
        EXPECT_GE (label.box.getWidth(), label.font.getStringWidthFloat (text));
        EXPECT_GE (label.box.getHeight(), label.font.getHeight());

        {
            SCOPED_TRACE ("horizontally");
            expectHeld (c.horizontally, area.getX(), area.getRight(), label.box.getX(), label.box.getRight());
        }
        {
            SCOPED_TRACE ("vertically");
            expectHeld (c.vertically, area.getY(), area.getBottom(), label.box.getY(), label.box.getBottom());
        }
    }
}
