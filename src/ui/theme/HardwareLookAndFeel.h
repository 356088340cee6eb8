#pragma once

#include "ui/theme/FontTable.h"
#include "ui/theme/PaintTarget.h"
#include "ui/theme/ThemeDrawing.h"
#include "ui/theme/ThemeTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace TulmaraTheme
{
    /** The look and feel of the whole interface: hardware-style knobs, buttons, labels, combo
        boxes and popup menus, and the visual state that every painting routine reads (theme,
        glow colour and intensity, live flag, typeface).

        Each editor window owns one and sets it on itself, so the state below belongs to that
        window alone; widgets find it through the look and feel JUCE hands them. Message thread
        only.
    */
    class HardwareLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        HardwareLookAndFeel();

        /** Selects a theme (index clamped to 0..15) and a glow colour and sets the colour ids of
            the standard controls from them. Repaints nothing: callers follow it with
            juce::Component::sendLookAndFeelChange.
        */
        void applyTheme (int index, juce::Colour glow);

        /** The theme at themeIndex. */
        const ThemeEntry& getCurrentTheme() const;

        /** A font of the current typeface for a text that must fit a box: at most 0.9 of the box
            height and baseSize * fontScale, shrunk once to the width, never below 5.5.
        */
        juce::Font makeFittedFont (const juce::String& text, float width, float height, float baseSize) const;

        /** A text as fitted into a box: its lines, top to bottom, and the one font they share. */
        struct FittedLines
        {
            juce::StringArray lines;
            juce::Font font;

            float widestLine() const;
        };

        /** The text on one line in makeFittedFont's font when that is at least smallestReadable
            tall, or at smallestReadable when the line fits the box at that size. Otherwise on the
            fewest lines (up to maxLines, each at most its share of the box's height) that reach a
            readable size: split at separators ("|" or "//", which a break then replaces) or,
            without any, at spaces, where the widest line is narrowest, in the largest font up to
            baseSize * fontScale that fits the width, but never under smallestReadable; a caller
            whose box the lines still overflow grows the box. A box too low for two readable
            lines keeps one line, at least smallestReadable tall.
        */
        FittedLines fitLines (const juce::String& text, float width, float height, float baseSize, int maxLines = 2) const;

        /** No text the interface fits to a box is drawn smaller than this (font height, px). */
        static constexpr float smallestReadable = 8.0f;

        /** A one-line label's font and the box it is drawn in. */
        struct FittedLabel
        {
            juce::Font font;
            juce::Rectangle<float> box;
        };

        /** The label in makeFittedFont's font and its own box while that font is at least
            smallestReadable tall; otherwise at smallestReadable, in the box grown (from the side
            the justification holds it by, or about its centre) to hold the line. */
        FittedLabel fitLabel (const juce::String& text, juce::Rectangle<float> area, float baseSize, juce::Justification) const;

        /** What a label draws: its upper-case text, the font and the area. The label of a combo
            box flagged keepsTextSize keeps the font's size and ends a text that does not fit in
            "..."; every other label's text is fitted to the area.
        */
        struct LabelText
        {
            juce::String text;
            juce::Font font;
            juce::Rectangle<int> area;
            juce::StringArray lines; // the text as drawn: one line, or two where one is unreadable
        };

        LabelText layoutLabelText (juce::Label&);

        /** The window's context when the editor is the window's own component. */
        std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& image, juce::Point<int> origin,
                                                                              const juce::RectangleList<int>& clip) override
        {
            return PaintTarget::createContext (image, origin, clip);
        }

        //==============================================================================
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                const juce::String& text, const juce::String& shortcutKeyText,
                                const juce::Drawable* icon, const juce::Colour* textColour) override;

        /** Where a ticked menu item draws its tick: in the icon column left of the text, clear of
            the text by a third of the column. */
        static juce::Rectangle<float> popupMenuTickArea (juce::Rectangle<int> item);
        void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                         const juce::String& sectionName) override;
        juce::Font getPopupMenuFont() override;

        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;

        /** The text of a combo box reaches to 25 px from its right edge, where the chevron sits. */
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

        void drawLabel (juce::Graphics&, juce::Label&) override;

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                               juce::Slider&) override;

        //==============================================================================
        int themeIndex = 0;
        juce::Colour glowColor { 0xFFFFA024 };
        bool isLive = true;
        float glowIntensity = 1.0f; // 0..2
        int fontIndex = 0;          // 0..99
        float fontScale = 1.5f;

        /** Whether a button draws lit: live, and pressed (momentary buttons) or toggled on. */
        bool isButtonLit (const juce::Button&, bool shouldDrawButtonAsDown) const;

        /** glowIntensity as the painting routines use it: limited to 0..2, and 1 when it is not a
            number, so that no stray value can make a glow (and a paint) grow without bound.
        */
        float getSafeGlowIntensity() const noexcept;

        /** Where a text button's label goes: centred in the face with the same inset on both
            sides (after the triangle glyph on a DELTA button), one pixel lower while pressed.
        */
        static juce::Rectangle<int> getButtonTextArea (int width, int height, bool pressed, bool withDeltaGlyph);

        /** Size of the DELTA button's triangle glyph for a button height. */
        static float getDeltaGlyphSize (int height);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareLookAndFeel)
    };

    /** A process-wide instance for code that has no component at hand. Windows own their own. */
    HardwareLookAndFeel& getHardwareLookAndFeel();

    /** The look and feel a component draws with when it is a HardwareLookAndFeel, else the
        process-wide instance.
    */
    HardwareLookAndFeel& hardwareLookAndFeelOf (juce::Component& component);

    /** Component property keys that the drawing reads from the component being drawn. */
    namespace PropertyKeys
    {
        inline constexpr const char* isGlowDimmer = "isGlowDimmer";
        inline constexpr const char* isDepthKnob = "isDepthKnob";
        inline constexpr const char* isMixKnob = "isMixKnob";
        inline constexpr const char* isMomentaryGlow = "isMomentaryGlow";
        inline constexpr const char* isDeltaBtn = "isDeltaBtn";
        inline constexpr const char* keepsTextSize = "keepsTextSize";
    } // namespace PropertyKeys

    /** The text as it stands when it fits width measured with font, else cut at the end so that
        it and a following "..." fit (only "..." when nothing else does).
    */
    juce::String elideToWidth (const juce::String& text, const juce::Font& font, float width);

    /** The lines stacked and centred as a block in area, each justified horizontally within it. */
    void drawFittedLines (juce::Graphics& g, const HardwareLookAndFeel::FittedLines& text, juce::Rectangle<float> area,
                          juce::Justification justification);

    /** Reads a boolean component property; a missing key counts as false. */
    bool hasFlag (const juce::Component& component, const char* key);

    /** Upper-case text fitted to area with lookAndFeel's typeface, one line, no ellipsis, in the
        graphics context's current colour. Draws nothing for an empty text or an area under 3 px.
    */
    void drawFittedThemeText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                              float baseSize, juce::Justification justification,
                              const HardwareLookAndFeel& lookAndFeel);

    /** The same with the process-wide look and feel. */
    void drawFittedThemeText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                              float baseSize, juce::Justification justification);
} // namespace TulmaraTheme
