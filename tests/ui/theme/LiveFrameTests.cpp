// The widgets the frame loop repaints every frame, at the sizes the window gives them: cached
// drawing against the plain drawing, repaints that stop, glows that reach past the widgets, and
// inputs that must not break a paint.

#include "RenderProbe.h"
#include "RepaintRecorder.h"

#include "ui/theme/LogoButton.h"
#include "ui/theme/PaintTarget.h"
#include "ui/theme/RotaryKnobPainter.h"
#include "ui/theme/TulmaraWordmark.h"
#include "ui/theme/VerticalLedMeter.h"

using namespace TulmaraTheme;
using namespace ThemeTestSupport;
using CorvanthBrand::LogoButton;
using CorvanthBrand::TulmaraWordmark;

namespace
{
    constexpr double frameMs120 = 1000.0 / 120.0; // a frame at 120 Hz
    constexpr int meterHeight = 364; // the window's default size

    // A window surface under a meter: a diagonal ramp whose shade a test can change.
    struct Surface : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF101418).withRotatedHue (shade), 0.0f, 0.0f,
                                                     juce::Colour (0xFF3A4452).withRotatedHue (shade), (float) getWidth(), (float) getHeight(), false));
            g.fillAll();
        }

        float shade = 0.0f;
    };

    // A meter on its own, or placed on a surface away from the surface's origin.
    struct Meter
    {
        explicit Meter (int mode, bool onSurface = false) : meter (mode, mode == VerticalLedMeter::level ? "IN" : "GR")
        {
            meter.setSize (mode == VerticalLedMeter::level ? 28 : 26, meterHeight);
            meter.setClock ([this] { return nowMs; });

            if (onSurface)
            {
                surface.setSize (80, 420);
                surface.addAndMakeVisible (meter);
                meter.setTopLeftPosition (33, 17);
                meter.behindPictureKey = [this] { return std::vector<double> { surface.shade }; };
            }
        }

        void feed (float value, int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                nowMs += frameMs120;

                if (meter.getMode() == VerticalLedMeter::level)
                    meter.setLevels (value, 0.6f * value);
                else
                    meter.setReduction (value);

                meter.tick (2.35f / 120.0f);
            }
        }

        juce::Image render (bool cached)
        {
            auto image = blankImage (meter.getWidth(), meter.getHeight());
            juce::Graphics g (image);

            if (cached)
                meter.paint (g);
            else
                meter.paintWithoutCache (g);

            return image;
        }

        HardwareLookAndFeel lf;
        Surface surface;
        VerticalLedMeter meter;
        ScopedLookAndFeel scoped { meter, lf };
        double nowMs = 5000.0;
    };

    bool isOpaque (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0xff)
                    return false;

        return true;
    }

    // The wordmark phase at which its breathing sits exactly on a cached level.
    float wordmarkPhaseAtLevel (int level)
    {
        const auto l = (float) level / (float) (TulmaraWordmark::numBreathLevels - 1);
        return std::asin (2.0f * l - 1.0f) / 0.85f;
    }
} // namespace

TEST (LiveFrame, CachedMeterLooksLikeThePlainDrawing)
{
    struct Case
    {
        const char* what;
        int mode, themeIndex;
        float value, gi;
        bool live, click;
    };

    const Case cases[] = {
        { "level meter, loud", VerticalLedMeter::level, 0, 0.8f, 1.0f, true, false },
        { "level meter falling after a click", VerticalLedMeter::level, 12, 0.9f, 2.0f, true, true },
        { "gain reduction at 9 dB", VerticalLedMeter::gainReduction, 0, 9.0f, 1.0f, true, false },
        { "gain reduction, light theme", VerticalLedMeter::gainReduction, 2, 12.0f, 0.6f, true, true },
        { "bypassed", VerticalLedMeter::level, 15, 0.8f, 1.0f, false, false },
        { "no glow", VerticalLedMeter::level, 13, 0.5f, 0.0f, true, false },
    };

    for (const auto& c : cases)
    {
        for (const auto onSurface : { false, true })
        {
            Meter m (c.mode, onSurface);
            m.lf.applyTheme (c.themeIndex, getThemeTable()[(size_t) c.themeIndex].colour (accent));
            m.lf.glowIntensity = c.gi;
            m.feed (c.value, 60);

            if (onSurface)
                m.meter.setAdaptiveCeilingDb (-9.0f);

            if (c.click)
            {
                m.meter.mouseDown (mouseEventOn (m.meter, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
                m.feed (0.3f * c.value, 12);
            }

            m.lf.isLive = c.live;

            // Two frames in a row: the first builds the images, the second draws from them.
            m.render (true);
            const auto cached = m.render (true);
            const auto plain = m.render (false);

            // The label strip holds text and is left out. The kept images, each made over a clear
            // image, are blended over a surface with their own rounding: a step more than over
            // nothing.
            const juce::Rectangle<int> glass (m.meter.getWidth(), meterHeight - 16);
            EXPECT_LE (largestDifference (cached, plain, glass), onSurface ? 5 : 4) << c.what;

            if (! onSurface)
                continue;

            // Over a surface the meter is opaque, and a frame composed in its canvas equals the
            // one JUCE draws from the same images to the bit.
            LedMeterCache::composeFrames = false;
            m.render (true);
            const auto layered = m.render (true);
            LedMeterCache::composeFrames = true;

            EXPECT_TRUE (isOpaque (cached)) << c.what;
            EXPECT_EQ (largestDifference (cached, layered, glass), 0) << c.what;
        }
    }
}

TEST (LiveFrame, MeterComposesInTheWindowsImageAsInItsOwn)
{
    // Painted through a window's context whose image and repaint bounds hold the whole meter, an
    // opaque meter composes its frame right in the window's image; within the repaint, the window
    // must show what the frame composed in the meter's own image and drawn out shows. A window
    // image or a repaint's bounds that hold only part of the meter, or a meter with nothing opaque
    // behind it, get the frame drawn out.
    struct Case
    {
        const char* name;
        int mode;
        bool onSurface, click;
        juce::Rectangle<int> imageArea; // the part of the window its image holds
        juce::RectangleList<int> repaint;
        bool composedInPlace;
    };

    const juce::Rectangle<int> window (0, 0, 120, 440);
    const juce::Point<int> meterInWindow { 45, 31 };

    juce::RectangleList<int> twoParts ({ 20, 10, 40, 30 });
    twoParts.add ({ 50, 300, 30, 100 });

    juce::RectangleList<int> butAHole (window);
    butAHole.subtract ({ 50, 200, 10, 10 });

    const Case cases[] = {
        { "flashing after a click, the window but a hole in the meter repainted", VerticalLedMeter::level, true, true, window,
          butAHole, true },
        { "the window but the meter's last rows repainted", VerticalLedMeter::level, true, true, window,
          juce::RectangleList<int> ({ 0, 0, 120, 300 }), false },
        { "with a ceiling marker, a repaint in two parts", VerticalLedMeter::gainReduction, true, false, twoParts.getBounds(), twoParts, true },
        { "an image holding part of the meter", VerticalLedMeter::level, true, true, { 50, 100, 40, 60 }, juce::RectangleList<int> ({ 50, 100, 40, 60 }), false },
        { "nothing opaque behind it", VerticalLedMeter::level, false, false, window, window, false },
    };

    const auto marker = juce::Colour (0xFF5A2A70); // what the window holds before the meter paints

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Meter m (c.mode, c.onSurface);
        m.meter.setAdaptiveCeilingDb (-9.0f);
        m.feed (c.mode == VerticalLedMeter::level ? 0.8f : 9.0f, 60);

        if (c.click)
        {
            m.meter.mouseDown (mouseEventOn (m.meter, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
            m.feed (0.5f, 2);
        }

        ASSERT_EQ (m.meter.getFlash() != 0.0f, c.click);
        const auto meterArea = m.meter.getLocalBounds() + meterInWindow;

        juce::Image drawnOut (juce::Image::ARGB, window.getWidth(), window.getHeight(), false);
        drawnOut.clear (drawnOut.getBounds(), marker);
        {
            juce::Graphics g (drawnOut);
            g.reduceClipRegion (c.repaint);
            g.setOrigin (meterInWindow);
            m.meter.paint (g);
        }

        // The window's image holds imageArea, with the window's origin at -imageArea's top left.
        juce::Image windowImage (juce::Image::ARGB, c.imageArea.getWidth(), c.imageArea.getHeight(), false);
        windowImage.clear (windowImage.getBounds(), marker);
        {
            auto clip = c.repaint;
            clip.offsetAll (-c.imageArea.getPosition());
            const auto context = PaintTarget::createContext (windowImage, -c.imageArea.getPosition(), clip);
            juce::Graphics g (*context);
            g.setOrigin (meterInWindow);
            m.meter.paint (g);
        }

        int largest = 0, drawnOutside = 0;

        for (int y = c.imageArea.getY(); y < c.imageArea.getBottom(); ++y)
        {
            for (int x = c.imageArea.getX(); x < c.imageArea.getRight(); ++x)
            {
                const auto shown = windowImage.getPixelAt (x - c.imageArea.getX(), y - c.imageArea.getY());

                if (c.repaint.containsPoint ({ x, y }))
                    largest = std::max (largest, channelDistance (shown, drawnOut.getPixelAt (x, y)));
                else if (meterArea.contains (x, y) && shown != marker)
                    ++drawnOutside;
            }
        }

        EXPECT_EQ (largest, 0);

        // Composed in place, the meter's pixels within the repaint's bounds but outside the
        // repaint are drawn too; the window never shows them before it repaints them.
        EXPECT_EQ (drawnOutside > 0, c.composedInPlace);
    }
}

TEST (LiveFrame, OpaqueMeterSeesEveryChangeBehindIt)
{
    Meter m (VerticalLedMeter::level, true);
    m.feed (0.8f, 30);

    // The top left corner lies outside the glass: it shows the surface alone.
    const auto corner = [&m]
    {
        auto behind = blankImage (m.surface.getWidth(), m.surface.getHeight());
        juce::Graphics g (behind);
        m.surface.paint (g);
        return std::pair { m.render (true).getPixelAt (0, 0), behind.getPixelAt (m.meter.getX(), m.meter.getY()) };
    };

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "a new shade behind", [&m] { m.surface.shade = 0.4f; } },
        { "the meter moved", [&m] { m.meter.setTopLeftPosition (9, 40); } },
        { "the parent resized", [&m] { m.surface.setSize (120, 460); } },
    };

    EXPECT_EQ (corner().first.getARGB(), corner().second.getARGB()) << "first paint";

    for (const auto& [what, change] : changes)
    {
        const auto before = m.render (true).getPixelAt (0, 0);
        change();
        const auto [shown, expected] = corner();
        EXPECT_EQ (shown.getARGB(), expected.getARGB()) << what;
        EXPECT_NE (shown.getARGB(), before.getARGB()) << what << ": the change is not seen at all";
    }
}

TEST (LiveFrame, EveryLitSegmentOfOneColourLooksAlike)
{
    for (const auto& [mode, cached] : { std::pair { (int) VerticalLedMeter::level, true }, std::pair { (int) VerticalLedMeter::level, false },
                                       std::pair { (int) VerticalLedMeter::gainReduction, true }, std::pair { (int) VerticalLedMeter::gainReduction, false } })
    {
        Meter m (mode);
        m.feed (mode == VerticalLedMeter::level ? 1.0f : 18.0f, 120);
        const auto image = m.render (cached);
        const LedMeterGeometry geo (m.meter.getWidth(), meterHeight, mode);

        // Segments 10 to 60 share one colour and lie away from the level glow and the top
        // highlight. Each looks like its neighbour: the glass's moving band only drifts slowly
        // along the column, while a segment without glow or on another sub-pixel phase stands out.
        const auto x = geo.columnX[0] + geo.columnWidth / 2;

        for (int i = 11; i <= 60; ++i)
        {
            EXPECT_EQ (geo.segment (0, i).getHeight(), geo.segment (0, i - 1).getHeight());

            // The segment's own rows, and the dark row just above it, where the glows show.
            for (int dy = -1; dy < geo.segmentHeight; ++dy)
            {
                const auto a = image.getPixelAt (x, geo.top[(size_t) i] + dy);
                const auto b = image.getPixelAt (x, geo.top[(size_t) i - 1] + dy);
                EXPECT_LE (channelDistance (a, b), dy < 0 ? 6 : 3) << "mode " << mode << " cached " << cached << " segment " << i << " " << a.toString() << " " << b.toString();
            }

            // A dark row between neighbours at the window's default size.
            if (i > 0)
            {
                EXPECT_GE (std::abs (geo.top[(size_t) i] - geo.top[(size_t) i - 1]), geo.segmentHeight + 1) << i;
            }
        }
    }
}

TEST (LiveFrame, DarkGainReductionMeterStopsRepaintingAfterAClick)
{
    Meter m (VerticalLedMeter::gainReduction);
    m.meter.setVisible (true);
    auto& recorder = RepaintRecorder::attachTo (m.meter);

    m.feed (9.0f, 60);
    m.meter.mouseDown (mouseEventOn (m.meter, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    m.feed (0.0f, 600); // five seconds of silence: the display, the peak and the flash all settle

    ASSERT_EQ (m.meter.getPeakLevel (0), 0.0f);
    recorder.count = 0;
    m.feed (0.0f, 240);
    EXPECT_EQ (recorder.count, 0);

    // While it is lit, the sheen keeps it repainting.
    m.feed (9.0f, 5);
    EXPECT_GT (recorder.count, 0);
}

/** The window's header strip: the wordmark and the logo where the window places them. */
struct BrandHeader
{
    BrandHeader()
    {
        window.setBounds (0, 0, 340, 110);
        window.setVisible (true);
        window.addAndMakeVisible (wordmark);
        window.addAndMakeVisible (logo);
        wordmark.setBounds (38, 12, 122, 35);
        logo.setBounds (166, 15, 138, 28);
    }

    HardwareLookAndFeel lf;
    juce::Component window;
    ScopedLookAndFeel scoped { window, lf };
    TulmaraWordmark wordmark;
    LogoButton logo;
};

TEST (LiveFrame, BrandGlowsReachPastTheWidgetsWithoutMovingThem)
{
    BrandHeader header;
    auto& window = header.window;
    auto& wordmark = header.wordmark;
    auto& logo = header.logo;

    auto image = blankImage (340, 110);
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, false);
    }

    EXPECT_EQ (wordmark.getBounds(), juce::Rectangle<int> (38, 12, 122, 35));
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (166, 15, 138, 28));

    // Left of the wordmark, level with its letters; above and below the logo's icon.
    for (const auto p : { juce::Point<int> (33, 20), juce::Point<int> (182, 11), juce::Point<int> (182, 46) })
        EXPECT_GT (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();

    // A repaint of either widget covers everything its glow reaches.
    auto& recorder = RepaintRecorder::attachTo (window);

    struct Expectation
    {
        juce::Component* widget;
        juce::Rectangle<int> painted;
        juce::Point<int> glowOutside; // a point past the bounds that the glow reaches
    };

    for (const auto& e : { Expectation { &wordmark, wordmark.getPaintedArea(), { 33, 20 } },
                           Expectation { &logo, logo.getPaintedArea(), { 182, 11 } } })
    {
        recorder.areas = {};
        e.widget->repaint();
        EXPECT_TRUE (recorder.areas.contains ((e.painted + e.widget->getPosition()).getIntersection (window.getLocalBounds())));
        EXPECT_TRUE (recorder.areas.contains (e.widget->getBounds()));
        EXPECT_TRUE (recorder.areas.contains (e.glowOutside)) << e.glowOutside.toString();
    }
}

TEST (LiveFrame, BrandWidgetsRepaintOnlyWhenTheirPictureChanges)
{
    // The window asks both widgets for a repaint on every frame. The "screen" is painted again
    // only when a repaint gets through; it must always show what a fresh paint shows.
    BrandHeader header;
    auto& lf = header.lf;
    auto& window = header.window;
    auto& wordmark = header.wordmark;
    auto& logo = header.logo;
    auto& recorder = RepaintRecorder::attachTo (window);

    // One image for the screen and one for the fresh paints, cleared before each paint: a new
    // image every frame would fault in fresh pages under the address sanitizer.
    const auto renderInto = [&] (juce::Image& image)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        window.paintEntireComponent (g, false);
    };

    auto screen = blankImage (340, 110), fresh = blankImage (340, 110);
    renderInto (screen);
    auto painted = recorder.count;
    float phase = 0.0f;
    int frames = 0;

    const auto frame = [&] (const char* after)
    {
        phase += 1.9f / 120.0f;
        wordmark.wordmarkPhase = phase;
        logo.logoPhase = phase;
        wordmark.repaint();
        logo.repaint();
        ++frames;

        if (std::exchange (painted, recorder.count) != recorder.count)
            renderInto (screen);

        renderInto (fresh);
        ASSERT_EQ (largestDifference (screen, fresh, window.getLocalBounds()), 0) << after << ", frame " << frames;
    };

    // Eight seconds of breathing and pulsing: two full breaths.
    for (int i = 0; i < 960; ++i)
        frame ("breathing");

    EXPECT_LT (recorder.count, 960 / 2);
    EXPECT_GT (recorder.count, 2 * 2 * 31); // both widgets go up and down through their levels twice

    // Changes that keep the breathing level but change the picture.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "theme", [&] { lf.applyTheme (2, getThemeTable()[2].colour (accent)); } },
        { "font scale", [&] { lf.fontScale = 1.2f; } },
        { "text colour", [&] { wordmark.textColor = juce::Colour (0xFF30A0FF); } },
        { "logo colour", [&] { logo.color = juce::Colour (0xFF30FF80); } },
        { "logo style", [&] { logo.style = 1; } },
        { "glow intensity", [&] { lf.glowIntensity = 1.7f; } },
        { "hover", [&] { wordmark.mouseEnter (mouseEventOn (wordmark, { 20.0f, 10.0f }, {})); } },
        { "resize", [&] { wordmark.setSize (110, 35); } },
        { "hide", [&] { wordmark.setVisible (false); logo.setVisible (false); } },
        { "show", [&] { wordmark.setVisible (true); logo.setVisible (true); } },
        { "standby", [&] { lf.isLive = false; } },
        { "live", [&] { lf.isLive = true; } },
    };

    for (const auto& [what, change] : changes)
    {
        // The change lands between two frames whose levels are the same.
        phase -= 1.9f / 120.0f;
        const auto before = recorder.count;
        change();
        frame (what);
        EXPECT_GT (recorder.count, before) << what;
    }
}

TEST (LiveFrame, CachedBrandWidgetsLookLikeThePlainDrawing)
{
    for (const auto themeIndex : { 0, 2, 15 })
    {
        for (const auto level : { 0, 9, 31 })
        {
            HardwareLookAndFeel lf;
            lf.applyTheme (themeIndex, getThemeTable()[(size_t) themeIndex].colour (accent));

            TulmaraWordmark wordmark;
            LogoButton logo;
            ScopedLookAndFeel sw (wordmark, lf), sl (logo, lf);
            wordmark.setSize (122, 35);
            logo.setSize (138, 28);
            wordmark.wordmarkPhase = wordmarkPhaseAtLevel (level);
            logo.logoPhase = std::asin (2.0f * (float) level / (float) (LogoButton::numPulseLevels - 1) - 1.0f);

            const auto render = [] (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint)
            {
                auto image = blankImage (area.getWidth(), area.getHeight());
                juce::Graphics g (image);
                g.setOrigin (-area.getPosition());
                paint (g);
                return image;
            };

            const auto markArea = wordmark.getPaintedArea();
            render (markArea, [&] (juce::Graphics& g) { wordmark.paint (g); });
            const auto markCached = render (markArea, [&] (juce::Graphics& g) { wordmark.paint (g); });
            const auto markPlain = render (markArea, [&] (juce::Graphics& g) { wordmark.paintWithoutCache (g); });

            // The letters and their glow, above the subtitle.
            EXPECT_LE (largestDifference (markCached, markPlain, { 0, 0, markArea.getWidth(), 17 - markArea.getY() }), 4)
                << "wordmark, theme " << themeIndex << " level " << level;

            const auto logoArea = logo.getPaintedArea();
            const auto logoCached = render (logoArea, [&] (juce::Graphics& g) { logo.paint (g); });
            const auto logoPlain = render (logoArea, [&] (juce::Graphics& g) { logo.paintWithoutCache (g); });

            // The icon and its glow, left of the name.
            EXPECT_LE (largestDifference (logoCached, logoPlain, { 0, 0, 30 - logoArea.getX(), logoArea.getHeight() }), 4)
                << "logo, theme " << themeIndex << " level " << level;
        }
    }
}

TEST (LiveFrame, WildInputsPaintLikeTheNearestSaneOnes)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // Each case paints a widget with a wild input and with the value it must be read as.
    struct Case
    {
        const char* what;
        std::function<juce::Image (float)> render;
        float wild, sane;
    };

    const auto knob = [] (float position, float gi)
    {
        HardwareLookAndFeel lf;
        lf.glowIntensity = gi;
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setColour (juce::Slider::rotarySliderFillColourId, lf.glowColor);
        auto image = blankImage (78, 78);
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, 78, 78, position, juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, slider);
        return image;
    };

    const auto meter = [] (float gi)
    {
        Meter m (VerticalLedMeter::level);
        m.lf.glowIntensity = gi;
        m.feed (0.8f, 30);
        auto image = m.render (true);
        // Leave out the label strip (text).
        return image.getClippedImage ({ 0, 0, 28, meterHeight - 16 }).createCopy();
    };

    const auto button = [] (float gi)
    {
        HardwareLookAndFeel lf;
        lf.glowIntensity = gi;
        juce::TextButton b;
        b.setSize (42, 26);
        b.setToggleState (true, juce::dontSendNotification);
        ScopedLookAndFeel scoped (b, lf);
        auto image = blankImage (60, 44);
        juce::Graphics g (image);
        g.setOrigin (9, 9);
        b.paintEntireComponent (g, false);
        return image;
    };

    const auto logo = [] (float gi)
    {
        HardwareLookAndFeel lf;
        lf.glowIntensity = gi;
        LogoButton l;
        l.setSize (138, 28);
        ScopedLookAndFeel scoped (l, lf);
        auto image = blankImage (60, 60);
        juce::Graphics g (image);
        g.setOrigin (20, 16); // the icon and its glow, none of the text
        g.reduceClipRegion (-20, -16, 50, 60);
        l.paint (g);
        return image;
    };

    const Case cases[] = {
        { "knob position +inf", [&] (float p) { return knob (p, 1.0f); }, inf, 1.0f },
        { "knob position -inf", [&] (float p) { return knob (p, 1.0f); }, -inf, 0.0f },
        { "knob position NaN", [&] (float p) { return knob (p, 1.0f); }, nan, 0.0f },
        { "knob position 7", [&] (float p) { return knob (p, 1.0f); }, 7.0f, 1.0f },
        { "knob glow 1e30", [&] (float gi) { return knob (0.6f, gi); }, 1.0e30f, 2.0f },
        { "knob glow NaN", [&] (float gi) { return knob (0.6f, gi); }, nan, 1.0f },
        { "meter glow 1e30", meter, 1.0e30f, 2.0f },
        { "meter glow -5", meter, -5.0f, 0.0f },
        { "button glow 1e30", button, 1.0e30f, 2.0f },
        { "logo glow 1e30", logo, 1.0e30f, 2.0f },
        { "logo glow NaN", logo, nan, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto wild = c.render (c.wild);
        const auto sane = c.render (c.sane);
        EXPECT_EQ (largestDifference (wild, sane, wild.getBounds()), 0) << c.what;
    }
}

TEST (LiveFrame, PhaseStepsThatAreNotNumbersLeaveTheMeterAnimating)
{
    for (const auto step : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f, 1.0e30f })
    {
        Meter m (VerticalLedMeter::level);
        m.meter.tick (0.5f);
        m.meter.tick (step);
        EXPECT_TRUE (std::isfinite (m.meter.getGlowPhase())) << step;
        EXPECT_LT (m.meter.getGlowPhase(), 6283.2f) << step;

        const auto before = m.meter.getGlowPhase();
        m.meter.tick (0.25f);
        EXPECT_NEAR (m.meter.getGlowPhase(), std::fmod (before + 0.25f, 6283.185f), 1.0e-3f) << step;
    }
}

TEST (LiveFrame, CachesDrawAtTheDisplaysScale)
{
    // On a display with two device pixels per unit the cached images are made at that density:
    // the picture matches the plain drawing pixel for pixel, not a blurred enlargement.
    for (const auto scale : { 2, 3 })
    {
        Meter m (VerticalLedMeter::level, true);
        m.feed (0.8f, 60);

        TulmaraWordmark wordmark;
        LogoButton logo;
        ScopedLookAndFeel sw (wordmark, m.lf), sl (logo, m.lf);
        wordmark.setSize (122, 35);
        logo.setSize (138, 28);
        wordmark.wordmarkPhase = wordmarkPhaseAtLevel (20);
        logo.logoPhase = std::asin (2.0f * 20.0f / (float) (LogoButton::numPulseLevels - 1) - 1.0f);

        const auto render = [scale] (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint)
        {
            auto image = blankImage (area.getWidth() * scale, area.getHeight() * scale);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            g.setOrigin (-area.getPosition());
            paint (g);
            return image;
        };

        const auto meterArea = juce::Rectangle<int> (28, meterHeight - 16);
        render (meterArea, [&] (juce::Graphics& g) { m.meter.paint (g); });
        EXPECT_LE (largestDifference (render (meterArea, [&] (juce::Graphics& g) { m.meter.paint (g); }),
                                      render (meterArea, [&] (juce::Graphics& g) { m.meter.paintWithoutCache (g); }),
                                      (meterArea * scale)),
                   4) << "meter at scale " << scale;

        // The wordmark's letters and glow above the subtitle; the logo's icon left of its name.
        const auto markArea = wordmark.getPaintedArea().withBottom (17);
        EXPECT_LE (largestDifference (render (markArea, [&] (juce::Graphics& g) { wordmark.paint (g); }),
                                      render (markArea, [&] (juce::Graphics& g) { wordmark.paintWithoutCache (g); }),
                                      { 0, 0, markArea.getWidth() * scale, markArea.getHeight() * scale }),
                   4) << "wordmark at scale " << scale;

        const auto logoArea = logo.getPaintedArea().withRight (30);
        EXPECT_LE (largestDifference (render (logoArea, [&] (juce::Graphics& g) { logo.paint (g); }),
                                      render (logoArea, [&] (juce::Graphics& g) { logo.paintWithoutCache (g); }),
                                      { 0, 0, logoArea.getWidth() * scale, logoArea.getHeight() * scale }),
                   4) << "logo at scale " << scale;

        EXPECT_GE (m.meter.getCacheMemoryBytes(), (size_t) (28 * meterHeight * 4 * scale * scale));
    }
}
