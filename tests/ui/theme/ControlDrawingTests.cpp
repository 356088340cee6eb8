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

TEST (ControlDrawing, IdleToggleOnLooksLikeIdleToggleOff)
{
    ButtonFixture on, off;
    on.lf.isLive = off.lf.isLive = false;
    on.button.setToggleState (true, juce::dontSendNotification);

    const auto a = on.drawBackground (false);
    const auto b = off.drawBackground (false);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << "," << y;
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
