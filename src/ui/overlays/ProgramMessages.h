#pragma once

#include "ui/overlays/OverlayPopups.h"

#include <memory>
#include <vector>

/** The program's messages in its window (a settings file that could not be read or written, an
    audio device that stopped), each about a topic and pointing at a component in or around the
    window.

    One message shows at a time, in a call-out bubble that takes no input: every click reaches
    the control under the pointer, also one under the bubble, and a click anywhere in the window
    (or the window around it) puts the message away. A new message on a topic replaces the one
    before it, and a message that no longer holds is withdrawn by its topic; the newest message
    shows, and one that goes gives way to the one before it. The bubble is laid out again
    whenever the window's size changes: wrapped to the new width, kept inside, its arrow on its
    target. A target outside the window (a button of the window around it) is pointed at from the
    window's nearest edge. Message thread only. */
class ProgramMessages : private juce::MouseListener
{
public:
    explicit ProgramMessages (juce::Component& window);
    ~ProgramMessages() override;

    void show (const juce::String& topic, const juce::String& text, juce::Component& target);
    void withdraw (const juce::String& topic);

    /** Puts every message away. */
    void clear();

    /** The area the bubble's arrow points at, in the window's coordinates, for a target there. */
    static juce::Rectangle<int> pointedArea (juce::Rectangle<int> target, juce::Rectangle<int> window);

    /** The arrow's size, and how close to the window's side its tip can come: past the call-out
        box's border (20 px in JUCE's look and feel, which the window's keeps), less the gap
        around its content, the body's corner (9 px) and half the arrow's base, with a pixel to
        spare. */
    static constexpr float arrowSize = 16.0f;
    static constexpr int arrowReach = 20 - 4 + 9 + 12 + 1;

    /** The bubble, a child of the window over its other children. OverlayPopups::closePopupsOf
        puts it away with the popups. */
    class Bubble final : public juce::CallOutBox
    {
    public:
        Bubble (ProgramMessages& owner, std::unique_ptr<OverlayPopups::MessageBubble> content, juce::Rectangle<int> area);

        void parentSizeChanged() override;

        /** None: the clicks go to what is under the bubble. */
        bool hitTest (int, int) override { return false; }

        /** Whether the bubble (its body or arrow) covers a point of the window. */
        bool covers (juce::Point<int> inWindow);

        /** Puts every message away, this bubble with them. */
        void putAllAway();

        OverlayPopups::MessageBubble& getContent() noexcept { return *content; }

    private:
        ProgramMessages& owner;
        std::unique_ptr<OverlayPopups::MessageBubble> content;
    };

    /** The bubble that shows, or nullptr. */
    Bubble* getBubble() const noexcept;

private:
    struct Message
    {
        juce::String topic, text;
        juce::Component::SafePointer<juce::Component> target;
    };

    /** Removes the topic's message from the list; whether there was one. */
    bool forget (const juce::String& topic);
    void showNewest();
    void putAwayShown();
    juce::Rectangle<int> targetArea() const;
    void listenForClicks (bool shouldListen);
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component& window;
    std::vector<Message> messages; // the newest last
    std::unique_ptr<Bubble> bubble;
    juce::Rectangle<int> lastTargetArea;
    juce::Component::SafePointer<juce::Component> listenedTo; // the window's top-level component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramMessages)
};
