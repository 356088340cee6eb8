#include "ui/overlays/ProgramMessages.h"

ProgramMessages::ProgramMessages (juce::Component& w) : window (w)
{
}

ProgramMessages::~ProgramMessages()
{
    listenForClicks (false);
    bubble.reset();
}

void ProgramMessages::show (const juce::String& topic, const juce::String& text, juce::Component& target)
{
    forget (topic);
    messages.push_back ({ topic, text, &target });
    showNewest();
}

void ProgramMessages::withdraw (const juce::String& topic)
{
    if (forget (topic))
        showNewest();
}

bool ProgramMessages::forget (const juce::String& topic)
{
    const auto before = messages.size();
    messages.erase (std::remove_if (messages.begin(), messages.end(), [&topic] (const Message& m) { return m.topic == topic; }),
                    messages.end());
    return messages.size() != before;
}

void ProgramMessages::clear()
{
    messages.clear();
    showNewest();
}

void ProgramMessages::putAwayShown()
{
    if (! messages.empty())
        messages.pop_back();

    showNewest();
}

ProgramMessages::Bubble* ProgramMessages::getBubble() const noexcept
{
    return bubble.get();
}

juce::Rectangle<int> ProgramMessages::pointedArea (juce::Rectangle<int> target, juce::Rectangle<int> w)
{
    const auto clamp = [] (int start, int end, int lowest, int highest)
    {
        const auto s = juce::jlimit (lowest, highest - 1, start);
        return juce::Range<int> (s, juce::jlimit (s + 1, highest, end));
    };

    // Across, the tip stays where the bubble's arrow can reach: it leaves the body past its
    // rounded corner, and the body keeps inside the window. Down, a pixel beyond the window's
    // edge at most: the box then sits inside the window with the tip on the edge nearest to the
    // target.
    const auto across = clamp (target.getX(), target.getRight(), w.getX() + arrowReach, w.getRight() - arrowReach);
    const auto down = clamp (target.getY(), target.getBottom(), w.getY() - 1, w.getBottom() + 1);
    return { across.getStart(), down.getStart(), across.getLength(), down.getLength() };
}

juce::Rectangle<int> ProgramMessages::targetArea() const
{
    if (messages.empty() || messages.back().target == nullptr)
        return lastTargetArea;

    auto* target = messages.back().target.getComponent();
    return pointedArea (window.getLocalArea (target, target->getLocalBounds()), window.getLocalBounds());
}

void ProgramMessages::listenForClicks (bool shouldListen)
{
    auto* topLevel = shouldListen ? window.getTopLevelComponent() : nullptr;

    if (topLevel == listenedTo.getComponent())
        return;

    if (listenedTo != nullptr)
        listenedTo->removeMouseListener (this);

    listenedTo = topLevel;

    if (topLevel != nullptr)
        topLevel->addMouseListener (this, true);
}

// The click goes on to its control as well: the bubble takes none.
void ProgramMessages::mouseDown (const juce::MouseEvent&)
{
    putAwayShown();
}

void ProgramMessages::showNewest()
{
    listenForClicks (! messages.empty());

    if (messages.empty())
    {
        bubble.reset();
        return;
    }

    if (bubble != nullptr && bubble->getContent().message == messages.back().text)
        return;

    // A bubble made anew for each text: the call-out box sizes itself to its content as it opens.
    bubble.reset();
    auto content = std::make_unique<OverlayPopups::MessageBubble> (messages.back().text);
    content->setLookAndFeel (&window.getLookAndFeel());
    lastTargetArea = targetArea();
    bubble = std::make_unique<Bubble> (*this, std::move (content), lastTargetArea);
}

//==============================================================================
ProgramMessages::Bubble::Bubble (ProgramMessages& o, std::unique_ptr<OverlayPopups::MessageBubble> c, juce::Rectangle<int> area)
    : juce::CallOutBox (*c, area, &o.window), owner (o), content (std::move (c))
{
    setArrowSize (ProgramMessages::arrowSize);

    // Clicks on the bubble are the controls' under it (see hitTest).
    setInterceptsMouseClicks (false, false);

    // Over the panels the window opens later, so that a message is not hidden behind them.
    setAlwaysOnTop (true);
}

void ProgramMessages::Bubble::parentSizeChanged()
{
    // The new areas first: the box places itself again in them as its content changes size.
    owner.lastTargetArea = owner.targetArea();
    updatePosition (owner.lastTargetArea, owner.window.getLocalBounds());
    content->refit();
}

bool ProgramMessages::Bubble::covers (juce::Point<int> inWindow)
{
    const auto local = inWindow - getPosition();
    return getLocalBounds().contains (local) && juce::CallOutBox::hitTest (local.x, local.y);
}

void ProgramMessages::Bubble::putAllAway()
{
    owner.clear();
}
