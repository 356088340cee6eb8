#include "EditorTestAccess.h"

#include "ui/editor/EditorBackground.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/EditorReadouts.h"

#include <algorithm>

#include <functional>
#include <vector>

namespace
{
namespace Ids = Tulmara::ParamIds;
using EditorPainting = EditorFixture;
using TulmaraTheme::getTheme;

int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
}

bool isOrange (juce::Colour c)
{
    return c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 60;
}

TEST_F (EditorPainting, BackgroundCacheFollowsTheWindowSizeAndDisplayScale)
{
    paint();
    EXPECT_EQ (A::backgroundCache (*editor).getWidth(), 1140);
    EXPECT_EQ (A::backgroundCache (*editor).getHeight(), 660);
    EXPECT_FALSE (A::backgroundDirty (*editor));

    paint (860, 500);
    EXPECT_EQ (A::backgroundCache (*editor).getWidth(), 860);
    EXPECT_EQ (A::backgroundCache (*editor).getHeight(), 500);

    // Drawn at twice the size, the cache holds twice the pixels in each direction.
    editor->setTransform (juce::AffineTransform::scale (2.0f));
    paint();
    EXPECT_EQ (A::backgroundCache (*editor).getWidth(), 1720);
    EXPECT_EQ (A::backgroundCache (*editor).getHeight(), 1000);
    editor->setTransform ({});

    // So is a paint at twice the pixel density, as on a high-density display.
    editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);
    EXPECT_EQ (A::backgroundCache (*editor).getWidth(), 1720);
    paint();
    EXPECT_EQ (A::backgroundCache (*editor).getWidth(), 860);

    // A window with no area renders nothing and keeps the flag for the next paint.
    editor->setSize (0, 0);
    juce::Image scratch (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (scratch);
    editor->paint (g);
    EXPECT_TRUE (A::backgroundDirty (*editor));
    paint (1140, 660);
    EXPECT_FALSE (A::backgroundDirty (*editor));
    EXPECT_EQ (A::backgroundCache (*editor).getWidth(), 1140);

    // Nothing it does not draw renders it again: the live state, the typeface.
    setParameter (Ids::bypass, 1.0f);
    frame();
    auto settings = processor.userSettings;
    settings.fontIndex = 40;
    editor->settingsChanged (settings);
    EXPECT_FALSE (A::backgroundDirty (*editor));
    setParameter (Ids::bypass, 0.0f);
    frame();
    EXPECT_FALSE (A::backgroundDirty (*editor));
}

TEST_F (EditorPainting, SurfaceIsCopiedPixelForPixelThroughAClipOfSeveralRectangles)
{
    // A window repaint clips to a list of rectangles. Where the analyser sits, the window's own
    // paint draws nothing but the surface: inside each rectangle it must equal JUCE drawing the
    // kept surface through a plain clip, and nothing may land outside them.
    paint();
    const auto analyser = A::analyzer (*editor).getBounds();
    juce::RectangleList<int> clip;
    clip.addWithoutMerging (analyser.withSize (300, 40).translated (20, 30));
    clip.addWithoutMerging (analyser.withSize (45, 200).translated (400, 10));
    clip.addWithoutMerging (analyser.withSize (120, 90).translated (600, 150));

    for (const auto scale : { 1, 2 })
    {
        const auto blank = [&] { return juce::Image (juce::Image::ARGB, 1140 * scale, 660 * scale, true); };
        auto clipped = blank(), direct = blank();
        {
            juce::Graphics g (clipped);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            g.reduceClipRegion (clip);
            editor->paint (g);
        }

        const auto& kept = A::backgroundCache (*editor);
        ASSERT_EQ (kept.getWidth(), 1140 * scale);
        {
            juce::Graphics g (direct);
            g.drawImageAt (kept, 0, 0);
        }

        int wrong = 0;
        const juce::Image::BitmapData c (clipped, juce::Image::BitmapData::readOnly), d (direct, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < c.height; ++y)
        {
            for (int x = 0; x < c.width; ++x)
            {
                const auto inside = clip.containsPoint (juce::Point<int> (x / scale, y / scale));
                const auto expected = inside ? d.getPixelColour (x, y) : juce::Colour();
                wrong += c.getPixelColour (x, y) != expected ? 1 : 0;
            }
        }

        EXPECT_EQ (wrong, 0) << "scale " << scale;
    }
}

TEST_F (EditorPainting, AnalyserCornersShowTheWindowSurface)
{
    // The analyser is opaque, so the window skips its surface under it: the analyser's rounded
    // corners must still show that surface, after a theme change and a resize as well.
    for (const auto& [theme, width, height] : { std::tuple { 0, 1140, 660 }, std::tuple { 14, 1140, 660 }, std::tuple { 12, 1500, 900 } })
    {
        SCOPED_TRACE ("theme " + juce::String (theme) + ", " + juce::String (width) + " x " + juce::String (height));
        editor->applyThemeAndGlow (theme, (int) getTheme (theme).colour (TulmaraTheme::accent).getARGB());
        const auto window = paint (width, height);

        auto& analyser = A::analyzer (*editor);
        analyser.setVisible (false);
        const auto surface = paint();
        analyser.setVisible (true);

        const auto b = analyser.getBounds();

        for (const auto corner : { b.getTopLeft(), b.getTopRight() - juce::Point<int> (1, 0), b.getBottomLeft() - juce::Point<int> (0, 1),
                                   b.getBottomRight() - juce::Point<int> (1, 1) })
            EXPECT_EQ (window.getPixelAt (corner.x, corner.y), surface.getPixelAt (corner.x, corner.y)) << corner.toString();
    }
}

TEST_F (EditorPainting, SurfaceShowsPanelScrewsAndPlatesInLightAndDarkThemes)
{
    for (int themeIndex : { 0, 2, 12, 13, 14, 15 })
    {
        SCOPED_TRACE (getTheme (themeIndex).name);
        A::themeBox (*editor).setSelectedId (themeIndex + 1, juce::sendNotificationSync);
        const auto image = paint();
        const auto& t = getTheme (themeIndex);

        EXPECT_EQ (image.getPixelAt (1, 1), t.colour (TulmaraTheme::windowBackground)) << "outside the rounded panel";
        EXPECT_LE (distance (image.getPixelAt (16, 28), juce::Colour (0xFF0B0D12)), 24) << "screw socket";
        EXPECT_LE (distance (image.getPixelAt (1124, 632), juce::Colour (0xFF0B0D12)), 24) << "screw socket";

        // The outlines of the knob-strip plate (x from 30, y 490 to 646) and the header plate
        // (y 11 to 81) stand apart from the panel beside them.
        const auto edge = [&image] (int y) { return std::max (distance (image.getPixelAt (29, y), image.getPixelAt (22, y)),
                                                               distance (image.getPixelAt (30, y), image.getPixelAt (22, y))); };
        EXPECT_GT (edge (568), 6) << "strip plate";
        EXPECT_GT (edge (60), 6) << "header plate";
    }
}

TEST_F (EditorPainting, RepeatedPaintsAreIdenticalAndAThemeChangeRendersAgain)
{
    const auto first = paint();
    const auto second = paint();
    bool same = true;

    for (int y = 0; y < first.getHeight() && same; y += 3)
        for (int x = 0; x < first.getWidth() && same; x += 3)
            same = first.getPixelAt (x, y) == second.getPixelAt (x, y);

    EXPECT_TRUE (same);

    editor->applyThemeAndGlow (12, (int) 0xFFFF8C1A);
    EXPECT_TRUE (A::backgroundDirty (*editor));
    const auto carbon = paint();
    EXPECT_NE (carbon.getPixelAt (400, 300), first.getPixelAt (400, 300));
}

TEST_F (EditorPainting, StandbyHaloGlowsAroundTheLampOnlyInStandby)
{
    // A point on the header plate just below the lamp, between it and the SETTINGS key.
    const auto probeAt = [this] { return paint().getPixelAt (1079, 46); };
    EXPECT_FALSE (isOrange (probeAt()));

    setParameter (Ids::bypass, 1.0f);
    frame();
    EXPECT_TRUE (isOrange (probeAt()));

    setParameter (Ids::hostBypass, 1.0f);
    frame();
    EXPECT_FALSE (isOrange (probeAt()));
}

TEST_F (EditorPainting, LampShowsLavaOnlyInStandby)
{
    auto& lamp = A::bypass (*editor);
    const auto lavaPixels = [&lamp]
    {
        const auto image = lamp.createComponentSnapshot (lamp.getLocalBounds());
        int count = 0;
        for (int y = 4; y < image.getHeight() - 4; ++y)
            for (int x = 4; x < image.getWidth() - 4; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() < 200 && c.getBlue() < 120)
                    ++count;
        return count;
    };

    EXPECT_EQ (lavaPixels(), 0);
    lamp.isStandby = true;
    EXPECT_GT (lavaPixels(), 100);

    editor->getHardwareLookAndFeel().glowIntensity = 0.0f;
    EXPECT_GT (lavaPixels(), 100) << "the lamp glows at glow intensity 0";

    lamp.isPoweredOff = true;
    EXPECT_EQ (lavaPixels(), 0);
}

TEST_F (EditorPainting, SwatchDotShowsTheGlowColourWhileLive)
{
    auto& swatch = A::glowSwatch (*editor);
    editor->applyThemeAndGlow (0, (int) 0xFF00E5FF);
    ASSERT_EQ (swatch.getWidth(), 54);

    auto image = swatch.createComponentSnapshot (swatch.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (15, 13), juce::Colour (0xFF00E5FF));

    setParameter (Ids::bypass, 1.0f);
    frame();
    image = swatch.createComponentSnapshot (swatch.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (15, 13), juce::Colour (0xFF2A2F3A));
}

//==============================================================================
TEST (EditorReadouts, KnobValueTexts)
{
    struct Case { int knob; double v; const char* text; };
    const Case cases[] = {
        { 8, 0.03, "BAL" }, { 8, -0.04, "MID 4" }, { 8, -0.25, "MID 25" }, { 8, 0.5, "SIDE 50" }, { 8, 1.0, "SIDE 100" },
        { 5, 6.0, "6.0 MS" }, { 6, 85.0, "85 MS" }, { 6, 85.5, "86 MS" },
        { 0, 1.004, "100%" }, { 0, 2.0, "200%" }, { 0, 0.0, "0%" }, { 9, 0.555, "56%" }, { 7, 0.75, "75%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TulmaraEditor::knobValueText (c.knob, c.v), c.text) << c.knob << " " << c.v;

    // A reduction that rounds to zero shows without a sign.
    struct ReadoutCase { bool live; float db; const char* text; };
    const ReadoutCase readouts[] = {
        { true, 0.0f, "GR  0.0 DB" }, { true, 0.04f, "GR  0.0 DB" }, { true, 0.06f, "GR  -0.1 DB" },
        { true, 4.26f, "GR  -4.3 DB" }, { true, 12.0f, "GR  -12.0 DB" }, { false, 4.26f, "GR  --.- DB" },
    };

    for (const auto& c : readouts)
        EXPECT_EQ (TulmaraEditor::reductionReadoutText (c.live, c.db), c.text) << c.db;
}

TEST (EditorReadouts, DepthTurnsOrangeRedAboveOneHundredPercent)
{
    const juce::Colour base (0xFF10E88A), hot (0xFFFF4800);
    EXPECT_EQ (TulmaraEditor::depthAccentFor (base, 1.0), base);
    EXPECT_EQ (TulmaraEditor::depthAccentFor (base, 1.004), base);
    EXPECT_EQ (TulmaraEditor::depthAccentFor (base, 2.0), hot);
    EXPECT_EQ (TulmaraEditor::depthAccentFor (base, 1.5), base.interpolatedWith (hot, std::pow (0.5f, 0.72f)));
}

TEST (EditorReadouts, MeterScaleRowsAndKnobTextBoxes)
{
    const auto rows = TulmaraEditor::meterScaleRows ({ 983, 118, 28, 364 });
    EXPECT_EQ (rows.level, (std::array<int, 8> { 122, 156, 190, 224, 258, 326, 394, 463 }));
    EXPECT_EQ (rows.reduction, (std::array<int, 7> { 122, 178, 235, 292, 349, 406, 463 }));
    EXPECT_EQ (TulmaraEditor::meterScaleRows ({ 703, 118, 28, 204 }).level.back(), 303);

    const auto m = TulmaraEditor::knobTextMetrics (1140, 660, 1.5f);
    EXPECT_EQ (m.captionHeight, 17);
    EXPECT_EQ (m.boxHeight, 18);
    EXPECT_EQ (m.boxTop, 626);
    EXPECT_EQ (m.captionTop, 607);
    EXPECT_EQ (m.maxCaptionWidth, 103);

    const auto depth = TulmaraEditor::knobTextBoxes (m, 1.5f, 44, 94, true);
    EXPECT_EQ (depth.caption, juce::Rectangle<int> (47, 607, 88, 17));
    EXPECT_EQ (depth.box, juce::Rectangle<int> (59, 626, 65, 18));
    EXPECT_EQ (TulmaraEditor::knobTextBoxes (m, 1.5f, 165, 78, false).caption.getWidth(), 82);

    const auto small = TulmaraEditor::knobTextMetrics (860, 500, 1.5f);
    EXPECT_EQ (small.maxCaptionWidth, 72);
    EXPECT_EQ (TulmaraEditor::knobTextBoxes (small, 1.5f, 44, 71, true).caption.getWidth(), 72);
    EXPECT_EQ (TulmaraEditor::knobTextBoxes (small, 1.5f, 44, 71, true).box.getWidth(), 65);
}

// Beside the OUT meter each text starts right of its tick: its minus sign must stand apart from
// the tick, or "-6" reads as "--6". Measured with the font the text is drawn in, in every
// typeface; and in every theme the gap on the tick's row is left unpainted.
TEST (EditorReadouts, OutMeterScaleReadsOneMinusBesideItsTick)
{
    constexpr float minimumGap = 5.0f;
    const auto layout = TulmaraEditor::computeEditorLayout (860, 500, 1.5f);
    const auto rows = TulmaraEditor::meterScaleRows (layout.inMeter);
    const char* texts[] = { "0", "-6", "-12", "-18", "-24", "-36", "-48", "-60" };

    // The left edge of the ink of a text's first glyph, drawn left-aligned in the mark's box.
    const auto inkLeft = [] (const juce::String& text, const TulmaraEditor::ScaleMark& mark, const juce::Font& font)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, (float) mark.text.getX(), 0.0f);
        juce::Path ink;
        glyphs.getGlyph (0).createPath (ink);
        return ink.getBounds().getX();
    };

    TulmaraTheme::HardwareLookAndFeel lf;
    std::vector<float> inkStarts; // of the first mark's minus, per typeface

    for (int typeface = 0; typeface < TulmaraTheme::numFonts; ++typeface)
    {
        lf.fontIndex = typeface;

        for (size_t i = 1; i < rows.level.size(); ++i)
        {
            const auto mark = TulmaraEditor::scaleMark (TulmaraEditor::ScaleSide::outMeter, layout.outMeter, rows.level[i]);
            EXPECT_EQ (mark.justification, juce::Justification::centredLeft);
            EXPECT_EQ (mark.tick, juce::Rectangle<int> (layout.outMeter.getRight(), rows.level[i], 2, 1));

            const auto font = lf.makeFittedFont (texts[i], (float) mark.text.getWidth(), (float) mark.text.getHeight(), 6.8f);
            const auto start = inkLeft (texts[i], mark, font);
            EXPECT_GE (start - (float) mark.tick.getRight(), minimumGap) << texts[i] << " in typeface " << typeface + 1;

            if (i == 1)
                inkStarts.push_back (start);
        }
    }

    TulmaraEditor::ReadoutState state;
    state.width = 860;
    state.height = 500;
    state.bypassButton = layout.bypassButton;
    state.inMeter = layout.inMeter;
    state.grMeter = layout.grMeter;
    state.outMeter = layout.outMeter;
    std::copy (layout.knobs.begin(), layout.knobs.end(), state.knobs.begin());

    const juce::Colour plain (0xFF202428);
    const auto earliestInk = *std::min_element (inkStarts.begin(), inkStarts.end());
    lf.fontIndex = 0;

    for (int theme = 0; theme < TulmaraTheme::numThemes; ++theme)
    {
        lf.applyTheme (theme, juce::Colour (0xFF00E5FF));
        juce::Image image (juce::Image::ARGB, 860, 500, true);
        {
            juce::Graphics g (image);
            g.fillAll (plain);
            TulmaraEditor::paintReadouts (g, state, lf);
        }

        const auto mark = TulmaraEditor::scaleMark (TulmaraEditor::ScaleSide::outMeter, layout.outMeter, rows.level[1]);
        EXPECT_NE (image.getPixelAt (mark.tick.getX(), mark.tick.getY()), plain) << "the tick is drawn, theme " << theme;

        for (auto x = mark.tick.getRight(); x < (int) std::floor (earliestInk); ++x)
            EXPECT_EQ (image.getPixelAt (x, mark.tick.getY()), plain) << "x " << x << ", theme " << theme;
    }
}

TEST (EditorBackground, StripPlateHeightFollowsTheFontScale)
{
    EXPECT_EQ (TulmaraEditor::stripPlateHeight (1.5f), 156);
    EXPECT_EQ (TulmaraEditor::stripPlateHeight (1.0f), 152);
    EXPECT_EQ (TulmaraEditor::stripPlateHeight (0.5f), 152);
    EXPECT_EQ (TulmaraEditor::stripPlateHeight (4.0f), 178);
    EXPECT_EQ (TulmaraEditor::stripPlateHeight (6.0f), 178);
}

TEST (EditorBackground, TexturesStayInsideTheRoundedPanel)
{
    // Standard hairlines fall on rows 5, 7, 9; carbon weave differs from it only inside the panel.
    const auto standard = TulmaraEditor::renderEditorBackground (200, 120, 1.0f, getTheme (0), 1.5f);
    const auto carbon = TulmaraEditor::renderEditorBackground (200, 120, 1.0f, getTheme (12), 1.5f);
    EXPECT_EQ (standard.getPixelAt (1, 60), getTheme (0).colour (TulmaraTheme::windowBackground));
    EXPECT_EQ (carbon.getPixelAt (1, 60), getTheme (12).colour (TulmaraTheme::windowBackground));
    EXPECT_EQ (carbon.getPixelAt (2, 2), getTheme (12).colour (TulmaraTheme::windowBackground)) << "the rounded corner is clipped";

    int weaveColumns = 0;
    for (int x = 10; x < 28; ++x)
        weaveColumns += carbon.getPixelAt (x, 86) != carbon.getPixelAt (x + 1, 86) ? 1 : 0;
    EXPECT_GE (weaveColumns, 4) << "the weave alternates every few pixels along a row";
}

//==============================================================================
TEST (EditorColours, DepthAndMixColoursFromTheGlow)
{
    struct Case { juce::uint32 glow; int theme; juce::uint32 depth, mix; };
    const Case cases[] = {
        { 0xFFFFA024, 0, 0xFF10E88A, 0xFF1DAFF5 },
        { 0xFF00E5FF, 0, 0xFFFF2E4C, 0xFFF51D3B },
        { 0xFF00E5FF, 2, 0xFFDC2626, 0xFFF51D3B },
        { 0xFF808080, 0, 0xFF10E88A, 0xFF1DF5C1 },
        { 0xFF000000, 2, 0xFF059669, 0xFF1DF5C1 },
        { 0xFFFF00FF, 15, 0xFF1EFF6E, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c.glow));
        EXPECT_EQ (TulmaraEditor::depthColourFor (juce::Colour (c.glow), getTheme (c.theme)), juce::Colour (c.depth));
        if (c.mix != 0)
        {
            EXPECT_EQ (TulmaraEditor::mixColourFor (juce::Colour (c.glow)), juce::Colour (c.mix));
        }
    }
}

TEST_F (EditorPainting, ThemePickResetsTheGlowAndSettingsSetThePace)
{
    const auto entries = processor.history.size();
    A::themeBox (*editor).setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.uiThemeIndex.load(), 2);
    EXPECT_EQ ((juce::uint32) processor.uiGlowArgb.load(), getTheme (2).colour (TulmaraTheme::accent).getARGB());
    EXPECT_EQ (A::knob (*editor, 0).findColour (juce::Slider::rotarySliderFillColourId),
               TulmaraEditor::depthColourFor (getTheme (2).colour (TulmaraTheme::accent), getTheme (2)));

    for (const auto& [load, hz, intervalMs] : { std::tuple { 0, 60, 16 }, std::tuple { 1, 120, 8 }, std::tuple { 2, 120, 8 } })
    {
        auto s = processor.userSettings;
        s.visualLoad = load;
        editor->settingsChanged (s);
        EXPECT_EQ (A::timerHz (*editor), hz) << load;
        EXPECT_EQ (A::timerIntervalMs (*editor), intervalMs) << load;
        EXPECT_EQ (processor.userSettings.visualLoad, load);
    }

    // TIPS writes the saved setting, as the settings overlay would.
    A::tips (*editor).setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (processor.userSettings.hoverGuidancePopouts);
    A::tips (*editor).setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (processor.userSettings.hoverGuidancePopouts);

    EXPECT_EQ (processor.history.size(), entries);
}

//==============================================================================
// The children that the window keeps as pictures: the INIT button and the presets box, which lie
// under the brand widgets' breathing glows.
using A = EditorTestAccess;

std::vector<juce::Component*> keptPictures (TulmaraAudioProcessorEditor& e)
{
    return { &A::init (e), &A::presetBox (e) };
}

struct LookStep
{
    const char* name;
    std::function<void()> change;
    int drawnAgain; // how many of the kept pictures the change draws again
};

// Changes of the kept children's own state and of the window's look, each followed by a frame.
std::vector<LookStep> lookSteps (EditorFixture& f)
{
    auto& e = *f.editor;
    return {
        { "frames only", [] {}, 0 },
        { "INIT hovered", [&e] { A::init (e).setState (juce::Button::buttonOver); }, 1 },
        { "preset picked", [&e] { A::presetBox (e).setSelectedId (2, juce::dontSendNotification); }, 1 },
        { "standby", [&f] { f.setParameter (Ids::bypass, 1.0f); }, 2 },
        { "live again", [&f] { f.setParameter (Ids::bypass, 0.0f); }, 2 },
        { "host glow intensity", [&f] { f.processor.uiGlowIntensity.store (0.35f); }, 2 },
        { "theme", [&e] { e.applyThemeAndGlow (9, (int) 0xFF36C2FF); }, 2 },
    };
}

TEST_F (EditorPainting, KeptPicturesAreDrawnAgainOnlyWhenTheirLookChanges)
{
    struct CountingLookAndFeel : juce::LookAndFeel_V4
    {
        void drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour& c, bool over, bool down) override
        {
            ++draws;
            juce::LookAndFeel_V4::drawButtonBackground (g, b, c, over, down);
        }

        void drawComboBox (juce::Graphics& g, int w, int h, bool down, int x, int y, int bw, int bh, juce::ComboBox& box) override
        {
            ++draws;
            juce::LookAndFeel_V4::drawComboBox (g, w, h, down, x, y, bw, bh, box);
        }

        int draws = 0;
    } counting;

    for (auto* c : keptPictures (*editor))
        c->setLookAndFeel (&counting);

    paint();
    ASSERT_EQ (counting.draws, 2);

    for (const auto& step : lookSteps (*this))
    {
        SCOPED_TRACE (step.name);
        const auto before = counting.draws;
        step.change();

        // The window is painted whole after each frame.
        for (int i = 0; i < 3; ++i)
        {
            frame();
            paint();
        }

        EXPECT_EQ (counting.draws - before, step.drawnAgain);
    }

    for (auto* c : keptPictures (*editor))
        c->setLookAndFeel (nullptr);
}

TEST_F (EditorPainting, KeptPicturesMatchTheDirectPaintAtOneAndTwoPixelsPerUnit)
{
    // The pictures kept from before each change must not show: the window is painted with them,
    // then drawn directly, at one and at two device pixels per unit.
    const auto kept = keptPictures (*editor);
    juce::Rectangle<int> area;

    for (auto* c : kept)
        area = area.getUnion (editor->getLocalArea (c->getParentComponent(), c->getBounds()));

    // Only the pictures' area is compared, so only the part of the window that can draw on it is
    // painted: the area itself, where every child that meets it is painted, and the children that
    // paint beyond their bounds (the brand widgets, whose glows reach over the pictures), which
    // are painted only where their own bounds meet the snapshot.
    auto painted = area;

    for (auto* c : editor->getChildren())
        if (c->isVisible() && c->isPaintingUnclipped())
            painted = painted.getUnion (c->getBounds());

    const auto snapshot = [this, painted] (float scale) { return editor->createComponentSnapshot (painted, true, scale); };

    const auto largestDifference = [&area, &painted] (const juce::Image& a, const juce::Image& b, int scale)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        const auto inSnapshot = area - painted.getPosition();
        auto largest = 0;

        for (int y = scale * inSnapshot.getY(); y < scale * inSnapshot.getBottom(); ++y)
            for (int x = scale * inSnapshot.getX(); x < scale * inSnapshot.getRight(); ++x)
                largest = std::max (largest, distance (da.getPixelColour (x, y), db.getPixelColour (x, y)));

        return largest;
    };

    snapshot (1.0f);

    for (const auto& step : lookSteps (*this))
    {
        SCOPED_TRACE (step.name);
        step.change();
        frame();

        const auto keptAtOne = snapshot (1.0f);
        const auto keptAtTwo = snapshot (2.0f);

        for (auto* c : kept)
            c->setBufferedToImage (false);

        EXPECT_LE (largestDifference (keptAtOne, snapshot (1.0f), 1), 1);
        EXPECT_LE (largestDifference (keptAtTwo, snapshot (2.0f), 2), 1);

        for (auto* c : kept)
            c->setBufferedToImage (true);

        snapshot (1.0f); // the pictures the next change finds
    }
}
} // namespace
