#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TulmaraTheme
{
    class HardwareLookAndFeel;
}

/** The built-in manual and the two about pages: a veil over the whole window, a centred glass
    panel with three tabs, and the page on a tall canvas that scrolls in a viewport. A click
    outside the panel, the X button or Escape (handled by the window) closes it.

    Editor wiring: a member child, created hidden. MANUAL shows it: hide the hover bubble, set
    the bounds to the window, setTab (manual), make it visible and bring it to the front. While
    it is visible the hover bubble stays hidden. */
class ManualAboutOverlay : public juce::Component
{
public:
    enum Tab : int
    {
        manual = 0,
        aboutProduct = 1,
        aboutDeveloper = 2
    };

    /** A tab button drawn as glass, lit while its tab is shown and the window is live. */
    class GlassTabButton : public juce::Button
    {
    public:
        GlassTabButton();
        ~GlassTabButton() override;
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        juce::String label;
        bool isActive = false;
    };

    /** The page being shown, drawn whole on every paint; the viewport clips it. */
    class ContentCanvas : public juce::Component
    {
    public:
        ContentCanvas();
        ~ContentCanvas() override;
        void paint (juce::Graphics&) override;

        Tab tab = manual;
        juce::Image photo;
    };

    ManualAboutOverlay();
    ~ManualAboutOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void visibilityChanged() override;

    /** Shows a tab from the top of its page. */
    void setTab (Tab tab);

    /** Lights the tab buttons from currentTab again (after a change of theme or glow), leaving
        the page where it is scrolled to. */
    void relightTabs();

    /** The centred panel of an overlay of width x height. */
    static juce::Rectangle<int> panelBoundsFor (int width, int height) noexcept;

    /** The canvas size for a viewport and a tab: at least the viewport, tall enough for the
        whole page at the width it gets in the look and feel's fonts. */
    static juce::Point<int> canvasSizeFor (const TulmaraTheme::HardwareLookAndFeel&, int viewportWidth, int viewportHeight, Tab tab);

    Tab currentTab = manual;
    juce::TextButton closeButton { "X" };
    GlassTabButton manualTabButton, productTabButton, developerTabButton;
    juce::Viewport viewport;
    std::unique_ptr<ContentCanvas> canvas;

private:
    void setupTabBtn (GlassTabButton& button, const juce::String& label, Tab tab);
    void sizeCanvas();
    void sizeCanvasWhenShown();

    bool canvasStale = false; // hidden when its size or look changed: sized when shown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManualAboutOverlay)
};
