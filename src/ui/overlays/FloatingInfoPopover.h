#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The hover-help bubble: a bold title and a body in a dark panel with an arrow pointing at the
    pointer. It only holds texts and the arrow placement and paints them; the window's hover
    dispatch fills the four members directly, then places it with placePopover and shows it.

    Editor wiring: one bubble as a hidden child over every other child; the dispatch measures it
    with popoverSize, places it with placePopover, sets bounds, isAboveCursor and arrowX, makes it
    visible and repaints; hideAndClear whenever there is nothing to show and before any popup or
    overlay opens. Clicks pass through it. */
class FloatingInfoPopover : public juce::Component
{
public:
    FloatingInfoPopover();
    ~FloatingInfoPopover() override;

    void paint (juce::Graphics&) override;

    /** Hides the bubble when visible and empties both texts. */
    void hideAndClear();

    juce::String title;
    juce::String body;
    bool isAboveCursor = true;
    int arrowX = 120;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatingInfoPopover)
};

/** Where the bubble goes for a pointer position in a window. */
struct PopoverPlacement
{
    juce::Rectangle<int> bounds;
    bool isAboveCursor = true;
    int arrowX = 18;
};

/** Width and height of the bubble for a body height (the laid-out body text's height), the
    interface font scale and the window's size. */
juce::Point<int> popoverSize (float fontScale, int bodyHeight, int windowWidth, int windowHeight) noexcept;

/** The bubble above the pointer when it and 20 px fit there (its bottom 10 px above the pointer),
    else 18 px below it; kept 8 px inside the window vertically and 10 px horizontally, the arrow
    at the pointer but at least 18 px inside either end of the bubble. */
PopoverPlacement placePopover (juce::Point<int> mouse, int width, int height, int windowWidth, int windowHeight) noexcept;

/** The body text as the bubble draws it in a bubble of a given width: lines broken only between
    words, after a joining hyphen or after a path's slash, in the bubble's body font or, where a
    piece no break may split is wider than the line, the largest size down to 8 px that holds it.
    The paint lays the body out with this for its own width; the dispatch measures with it. */
struct PopoverBody
{
    juce::Font font;
    juce::StringArray lines;
    float lineWidth = 0.0f; // the width the lines were broken for: the bubble's less its margins
    int height = 0;         // the lines' height

    /** The least width the lines need: over lineWidth when a piece is wider even at 8 px. */
    float widestLine() const;
};

PopoverBody layoutPopoverBody (const juce::String& body, int bubbleWidth, float fontScale, int fontIndex);

/** Height of the body text laid out as the bubble lays it out for a bubble width. */
int measurePopoverBody (const juce::String& body, int width, float fontScale, int fontIndex);

/** Width and height of the bubble for its texts in a window: popoverSize's, widened (never beyond
    the window less 10 px on each side) where a piece of the body at 8 px, or the title at 8 px,
    is wider than the bubble's text line. */
juce::Point<int> popoverSizeFor (const juce::String& title, const juce::String& body, float fontScale, int fontIndex,
                                 int windowWidth, int windowHeight);
