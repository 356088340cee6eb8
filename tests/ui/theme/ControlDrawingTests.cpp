#include "RenderProbe.h"

using namespace TulmaraTheme;
using namespace ThemeTestSupport;

namespace
{
    constexpr int buttonWidth = 80;
    constexpr int buttonHeight = 24;
    constexpr int margin = 20; // room around the button for its glow

    struct ButtonFixture
    {
        ButtonFixture()
        {
            button.setSize (buttonWidth, buttonHeight);
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF00C000));
        }

        juce::Image drawBackground (bool pressed)
        {
            auto image = blankImage (buttonWidth + 2 * margin, buttonHeight + 2 * margin);
            juce::Graphics g (image);
            g.setOrigin (margin, margin);
            lf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), false, pressed);
            return image;
        }

        juce::Colour face (const juce::Image& image, int y = buttonHeight / 2) const
        {
            return image.getPixelAt (margin + buttonWidth / 2, margin + y);
        }

        HardwareLookAndFeel lf;
        juce::TextButton button { "auto" };
        ScopedLookAndFeel scoped { button, lf };
    };

    bool isGreen (juce::Colour c)
    {
        return (int) c.getGreen() > (int) c.getRed() + 60;
    }
} // namespace

TEST (ControlDrawing, ButtonLitRules)
{
    struct Case
    {
        const char* what;
        bool toggle, momentary, pressed, live, lit;
    };

    const Case cases[] = {
        { "toggle on, live", true, false, false, true, true },
        { "toggle on, idle", true, false, false, false, false },
        { "toggle off, pressed", false, false, true, true, false },
        { "momentary, pressed", false, true, true, true, true },
        { "momentary, toggled but not pressed", true, true, false, true, false },
        { "momentary, pressed, idle", false, true, true, false, false },
    };

    for (const auto& c : cases)
    {
        ButtonFixture f;
        f.lf.isLive = c.live;
        f.button.setToggleState (c.toggle, juce::dontSendNotification);
        f.button.getProperties().set (PropertyKeys::isMomentaryGlow, c.momentary);

        EXPECT_EQ (f.lf.isButtonLit (f.button, c.pressed), c.lit) << c.what;
        EXPECT_EQ (isGreen (f.face (f.drawBackground (c.pressed))), c.lit) << c.what;
    }
}

namespace
{
    // A text button painted through its own paint path (juce::TextButton::paintButton), as the
    // window paints it, with room around it for the glow.
    juce::Image paintButton (juce::TextButton& button, HardwareLookAndFeel& lf)
    {
        ScopedLookAndFeel scoped (button, lf);
        auto image = blankImage (button.getWidth() + 2 * margin, button.getHeight() + 2 * margin);
        juce::Graphics g (image);
        g.setOrigin (margin, margin);
        button.paintEntireComponent (g, false);
        return image;
    }

    // Columns (button coordinates) where the label leaves ink: the picture with the text against
    // the same button without it. Only the extent is used, never the glyphs' pixels.
    juce::Range<int> inkColumns (const juce::String& text, int width, int height, bool delta, bool on)
    {
        HardwareLookAndFeel lf;
        juce::TextButton withText (text), without;

        for (auto* b : { &withText, &without })
        {
            b->setSize (width, height);
            b->setToggleState (on, juce::dontSendNotification);
            b->getProperties().set (PropertyKeys::isDeltaBtn, delta);
        }

        const auto a = paintButton (withText, lf);
        const auto b = paintButton (without, lf);
        int first = -1, last = -1;

        for (int x = 0; x < a.getWidth(); ++x)
            for (int y = 0; y < a.getHeight(); ++y)
                if (channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 24)
                {
                    first = first < 0 ? x - margin : first;
                    last = x - margin;
                }

        return { first, last + 1 };
    }
} // namespace

TEST (ControlDrawing, ButtonLabelsSitCentredInsideTheFace)
{
    // The header switches at the window's sizes; the face spans x 1 to width - 1.
    struct Case
    {
        const char* text;
        int width, height;
    };

    for (const auto& c : { Case { "HARD", 40, 26 }, Case { "AUTO", 42, 26 }, Case { "MANUAL", 66, 23 },
                           Case { "SETTINGS", 74, 23 }, Case { "TIPS", 48, 23 }, Case { "BYPASS", 54, 26 } })
    {
        for (const auto on : { false, true })
        {
            const auto ink = inkColumns (c.text, c.width, c.height, false, on);
            ASSERT_FALSE (ink.isEmpty()) << c.text;

            const auto leftGap = ink.getStart() - 1;
            const auto rightGap = (c.width - 1) - ink.getEnd();
            EXPECT_GE (leftGap, 2) << c.text;
            EXPECT_GE (rightGap, 2) << c.text;
            EXPECT_LE (std::abs (leftGap - rightGap), 2) << c.text << " " << leftGap << " " << rightGap;
        }
    }

    // DELTA: the triangle and its text stay off both rims.
    const auto delta = inkColumns ("DELTA", 58, 26, true, true);
    EXPECT_GE (delta.getStart(), 3);
    EXPECT_LE (delta.getEnd(), 58 - 3);
}

TEST (ControlDrawing, DeltaTextLeavesAGapAfterItsTriangle)
{
    HardwareLookAndFeel lf;
    juce::TextButton withText ("DELTA"), glyphOnly;

    for (auto* b : { &withText, &glyphOnly })
    {
        b->setSize (58, 26);
        b->getProperties().set (PropertyKeys::isDeltaBtn, true);
    }

    // Ink of the triangle alone against the button with its text: between the triangle's last
    // column and the text's first there is at least one untouched column.
    const auto triangle = paintButton (glyphOnly, lf);
    const auto full = paintButton (withText, lf);
    int triangleEnd = 0;

    for (int x = 0; x < 58; ++x)
        for (int y = 4; y < 22; ++y)
            if (triangle.getPixelAt (x + margin, y + margin).getBrightness() > 0.7f)
                triangleEnd = x;

    int textStart = -1;

    for (int x = triangleEnd + 1; x < 58 && textStart < 0; ++x)
        for (int y = 0; y < 26; ++y)
            if (channelDistance (full.getPixelAt (x + margin, y + margin), triangle.getPixelAt (x + margin, y + margin)) > 24)
            {
                textStart = x;
                break;
            }

    ASSERT_GT (textStart, 0);
    EXPECT_GE (textStart - triangleEnd, 2);
}

TEST (ControlDrawing, IdleToggledOnButtonLooksLikeIdleToggledOff)
{
    // Painted through juce::TextButton's own paint, which hands a toggled-on button its on-colour.
    // No text, so that whole pictures can be compared.
    for (const auto live : { false, true })
    {
        HardwareLookAndFeel lf;
        lf.isLive = live;
        juce::TextButton on, off;

        for (auto* b : { &on, &off })
        {
            b->setSize (42, 26);
            b->setColour (juce::TextButton::buttonOnColourId, statusGreen);
        }

        on.setToggleState (true, juce::dontSendNotification);
        const auto a = paintButton (on, lf);
        const auto b = paintButton (off, lf);

        int different = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                different += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 0 : 1;

        if (live)
            EXPECT_GT (different, 100); // lit: a green face and a glow
        else
            EXPECT_EQ (different, 0);
    }
}

TEST (ControlDrawing, PressedFaceGradientSwapsOnlyForNonMomentaryButtons)
{
    struct Case
    {
        const char* what;
        bool momentary, pressed, topBrighter;
    };

    const Case cases[] = {
        { "released toggle", false, false, true },
        { "pressed toggle", false, true, false },
        { "pressed momentary", true, true, true },
        { "released momentary", true, false, true },
    };

    for (const auto& c : cases)
    {
        ButtonFixture f;
        f.button.getProperties().set (PropertyKeys::isMomentaryGlow, c.momentary);
        const auto image = f.drawBackground (c.pressed);
        const auto top = f.face (image, 4).getPerceivedBrightness();
        const auto bottom = f.face (image, buttonHeight - 4).getPerceivedBrightness();
        EXPECT_EQ (top > bottom, c.topBrighter) << c.what << " " << top << " " << bottom;
    }
}

TEST (ControlDrawing, ButtonGlowOutsideTheFace)
{
    struct Case
    {
        const char* what;
        bool toggle, momentary, pressed;
        float gi;
        bool live, glow;
    };

    const Case cases[] = {
        { "momentary glows even at intensity 0", false, true, true, 0.0f, true, true },
        { "lit toggle at intensity 0 has no glow", true, false, false, 0.0f, true, false },
        { "lit toggle at intensity 1 glows", true, false, false, 1.0f, true, true },
        { "unlit toggle never glows", false, false, false, 2.0f, true, false },
        { "idle toggle never glows", true, false, false, 2.0f, false, false },
    };

    for (const auto& c : cases)
    {
        ButtonFixture f;
        f.lf.glowIntensity = c.gi;
        f.lf.isLive = c.live;
        f.button.setToggleState (c.toggle, juce::dontSendNotification);
        f.button.getProperties().set (PropertyKeys::isMomentaryGlow, c.momentary);
        const auto image = f.drawBackground (c.pressed);

        // 2 px left of the face, level with its middle: only the glow outlines reach here.
        EXPECT_EQ (image.getPixelAt (margin - 2, margin + buttonHeight / 2).getAlpha() > 0, c.glow) << c.what;
    }
}

TEST (ControlDrawing, ComboBoxChevron)
{
    for (const auto live : { true, false })
    {
        HardwareLookAndFeel lf;
        lf.isLive = live;
        juce::ComboBox box;
        box.setSize (120, 24);
        ScopedLookAndFeel scoped (box, lf);

        auto image = blankImage (120, 24);
        {
            juce::Graphics g (image);
            lf.drawComboBox (g, 120, 24, false, 96, 0, 24, 24, box);
        }

        // The chevron's lowest point is at (108, 14.2); the glow-coloured stroke covers (108, 13).
        const auto tip = image.getPixelAt (108, 13);
        EXPECT_EQ (tip.getRed() > 200, live) << tip.toString();
        EXPECT_GT ((int) tip.getRed(), (int) tip.getBlue() + 50) << tip.toString();
        EXPECT_LE (channelDistance (image.getPixelAt (60, 12), getThemeTable()[0].colour (controlSurface)), 2);
        EXPECT_LE (channelDistance (image.getPixelAt (108, 5), getThemeTable()[0].colour (controlSurface)), 2);
    }
}

TEST (ControlDrawing, LabelBeingEditedShowsOnlyItsBackground)
{
    for (const auto editing : { true, false })
    {
        HardwareLookAndFeel lf;
        juce::Label label ({}, "hello");
        label.setSize (80, 20);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0xFF102030));
        label.setEditable (true);
        ScopedLookAndFeel scoped (label, lf);

        if (editing)
            label.showEditor();

        auto image = blankImage (80, 20);
        {
            juce::Graphics g (image);
            lf.drawLabel (g, label);
        }

        auto onlyBackground = true;

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                onlyBackground = onlyBackground && image.getPixelAt (x, y).getARGB() == 0xFF102030u;

        EXPECT_EQ (onlyBackground, editing);
        label.hideEditor (true);
    }
}

TEST (ControlDrawing, RealControlsLitAndIdle)
{
    // Each control painted through its own paint path with the window's look and feel, probed
    // where the geometry fixes a colour and no text can reach.
    for (const auto live : { true, false })
    {
        HardwareLookAndFeel lf;
        lf.isLive = live;
        const auto& theme = getThemeTable()[0];

        // AUTO toggled on: a green face (lit) or the surface face (idle), the rim in colour 6.
        juce::TextButton autoButton ("auto");
        autoButton.setSize (42, 26);
        autoButton.setColour (juce::TextButton::buttonOnColourId, statusGreen);
        autoButton.setToggleState (true, juce::dontSendNotification);
        const auto button = paintButton (autoButton, lf);
        const auto face = button.getPixelAt (margin + 3, margin + 13);
        EXPECT_EQ (face.getGreen() > face.getRed() + 60, live) << face.toString();
        const auto rim = button.getPixelAt (margin + 21, margin + 25);

        if (! live)
        {
            EXPECT_LT (channelDistance (rim.withAlpha (1.0f), theme.colour (outline)), 60) << rim.toString();
        }

        // Theme box: surface fill, and the chevron in the glow colour, bright while live.
        juce::ComboBox box;
        box.addItem ("obsidian amber", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setSize (152, 26);
        ScopedLookAndFeel scopedBox (box, lf);
        auto boxImage = blankImage (152, 26);
        {
            juce::Graphics g (boxImage);
            box.paintEntireComponent (g, false);
        }

        EXPECT_LE (channelDistance (boxImage.getPixelAt (3, 13), theme.colour (controlSurface)), 3);
        // The chevron sits in the centre of the arrow area right of the text (JUCE's text label
        // ends 30 px before the box's right edge): its lowest point 2.2 px below the centre.
        juce::Colour tip;

        for (int y = 11; y <= 16; ++y)
            if (boxImage.getPixelAt (137, y).getRed() > tip.getRed())
                tip = boxImage.getPixelAt (137, y);

        EXPECT_GT ((int) tip.getRed(), (int) tip.getBlue() + 40) << tip.toString();
        EXPECT_EQ (tip.getRed() > 180, live) << tip.toString();

        // A label: its background fills it; a disabled one draws its text at half strength.
        const auto labelInk = [&lf] (bool enabled)
        {
            juce::Label label ({}, "gain");
            label.setSize (60, 20);
            label.setColour (juce::Label::textColourId, juce::Colours::white);
            label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
            label.setEnabled (enabled);
            ScopedLookAndFeel scoped (label, lf);
            auto image = blankImage (60, 20);
            juce::Graphics g (image);
            label.paintEntireComponent (g, false);

            EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xFF000000u);
            float strongest = 0.0f;

            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 60; ++x)
                    strongest = std::max (strongest, image.getPixelAt (x, y).getBrightness());

            return strongest;
        };

        const auto enabledInk = labelInk (true);
        const auto disabledInk = labelInk (false);
        EXPECT_GT (enabledInk, 0.9f);
        EXPECT_NEAR (disabledInk / enabledInk, 0.5f, 0.08f);
    }
}

TEST (ControlDrawing, PopupMenuItemBackgrounds)
{
    struct Case
    {
        int themeIndex;
        bool highlighted;
    };

    for (const auto& c : { Case { 0, false }, Case { 0, true }, Case { 2, false }, Case { 13, true } })
    {
        HardwareLookAndFeel lf;
        const auto& theme = getThemeTable()[(size_t) c.themeIndex];
        lf.applyTheme (c.themeIndex, theme.colour (accent));

        auto image = blankImage (200, 24);
        {
            juce::Graphics g (image);
            lf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, c.highlighted, false, false, "soft mastering", {}, nullptr, nullptr);
        }

        // JUCE's item drawing fills the item (highlighted: a reduced rectangle); x 3 and the
        // right end hold no text.
        const auto expected = c.highlighted ? theme.colour (accent) : lf.findColour (juce::PopupMenu::backgroundColourId);
        const auto probeX = c.highlighted ? 195 : 2;

        if (c.highlighted)
            EXPECT_LE (channelDistance (image.getPixelAt (probeX, 12), expected), 3) << c.themeIndex;
        else
            EXPECT_TRUE (image.getPixelAt (probeX, 12).getAlpha() == 0
                         || channelDistance (image.getPixelAt (probeX, 12), expected) <= 3) << c.themeIndex;
    }
}
