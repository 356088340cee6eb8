/*
 * Small popups shown over the plugin window: saving and deleting presets, picking a colour, and
 * messages. Each popup is shown in a PopupBox, a modal call-out box that owns its content. The
 * handlers passed in are wrapped with SafePointers to the window, so a callback that arrives after
 * the window is gone returns windowClosed, or does nothing, instead of calling the handler.
 * closePopupsOf deletes every open box and puts the program messages away. MessageBubble measures
 * its message in the window's font and wraps it to the width the window leaves for the box. The
 * preset helpers check the name and the file's location and return failure texts, which
 * presetFailureMessages also lists.
 */
#include "ui/overlays/OverlayPopups.h"

#include "processor/TulmaraAudioProcessor.h"
#include "processor/UserPresets.h"
#include "ui/overlays/ProgramMessages.h"
#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/TextTrace.h"

namespace OverlayPopups
{
namespace
{
    const char* const windowClosed = "THE WINDOW IS CLOSED - NOTHING CHANGED";
    const char* const badName = "USE LETTERS OR DIGITS IN THE NAME - NOTHING SAVED";
    const char* const notWritten = "COULD NOT WRITE THE PRESET FILE - NOTHING SAVED";
    const char* const fileGone = "THAT PRESET FILE IS GONE - NOTHING DELETED";
    const char* const notDeleted = "COULD NOT DELETE THE PRESET FILE";

    /** A call-out box that owns its content, so that the window can delete it at once. It deletes
        itself when dismissed, and soon after a window that did not close it is gone. */
    class PopupBox final : public juce::CallOutBox
    {
    public:
        // The base class is given the content through the reference before content takes
        // ownership. The pointed-to object stays the same, so the box refers to the object it now
        // owns.
        PopupBox (std::unique_ptr<juce::Component> c, juce::Rectangle<int> area, juce::Component& window)
            : juce::CallOutBox (*c, area, &window), content (std::move (c)), anchor (area)
        {
            setVisible (true);
            enterModalState (true, nullptr, true);
        }

        // Laid out again for the window's new size: a message wrapped to fit, the box inside.
        void parentSizeChanged() override
        {
            // The new area first: the box places itself again in it as its content changes size.
            if (auto* window = getParentComponent())
                updatePosition (anchor, window->getLocalBounds());

            if (auto* bubble = dynamic_cast<MessageBubble*> (content.get()))
                bubble->refit();
        }

        void parentHierarchyChanged() override
        {
            // The modal manager leaves a box whose parent was deleted alone, so it goes here.
            if (getParentComponent() == nullptr)
                juce::MessageManager::callAsync ([box = SafePointer<PopupBox> (this)] { delete box.getComponent(); });
        }

    private:
        std::unique_ptr<juce::Component> content;
        const juce::Rectangle<int> anchor;
    };

    // No pointer is kept here. The box is deleted when it is dismissed, when it loses its parent,
    // or by closePopupsOf.
    void launch (std::unique_ptr<juce::Component> popup, juce::Rectangle<int> anchor, juce::Component& window)
    {
        new PopupBox (std::move (popup), anchor, window);
    }
} // namespace

void closePopupsOf (juce::Component& window)
{
    // The child list is copied first, because deleting a box removes it from the window's children
    // during the loop.
    for (auto* child : juce::Array<juce::Component*> (window.getChildren()))
        if (auto* box = dynamic_cast<PopupBox*> (child))
            delete box;

    // Only the first program-message bubble found is put away.
    for (auto* child : juce::Array<juce::Component*> (window.getChildren()))
        if (auto* bubble = dynamic_cast<ProgramMessages::Bubble*> (child))
        {
            bubble->putAllAway();
            break;
        }
}

juce::StringArray presetFailureMessages()
{
    return { windowClosed, badName, notWritten, fileGone, notDeleted, SavePresetPopup::fallbackFailure };
}

void launchSavePresetPopup (juce::Component& window, juce::Rectangle<int> anchor, const juce::File& currentPreset,
                            SavePresetPopup::SaveHandler onSave, SavePresetPopup::DeleteHandler onDelete)
{
    juce::Component::SafePointer<juce::Component> safeWindow (&window);
    const PresetActionResult windowGone { false, windowClosed };

    // A handler that is empty is answered with the same windowClosed result as a window that is
    // gone.
    auto save = [safeWindow, windowGone, handler = std::move (onSave)] (const juce::String& name)
    { return safeWindow != nullptr && handler != nullptr ? handler (name) : windowGone; };

    auto remove = [safeWindow, windowGone, handler = std::move (onDelete)] (const juce::File& file)
    { return safeWindow != nullptr && handler != nullptr ? handler (file) : windowGone; };

    auto popup = std::make_unique<SavePresetPopup> (currentPreset, std::move (save), std::move (remove));
    // A reference is taken before ownership moves into the box, so that editing can start once the
    // popup is shown.
    auto& shown = *popup;
    // The popup uses the window's look and feel, so it measures and draws with the same fonts and
    // font scale.
    popup->setLookAndFeel (&window.getLookAndFeel());
    launch (std::move (popup), anchor, window);
    shown.startEditing();
}

void launchColourPicker (juce::Component& window, juce::Rectangle<int> anchor, const juce::String& title,
                         juce::Colour initial, std::function<void (juce::Colour)> onPicked)
{
    juce::Component::SafePointer<juce::Component> safeWindow (&window);

    // The picked colour is dropped when the window is gone or no handler was given.
    auto forward = [safeWindow, handler = std::move (onPicked)] (juce::Colour colour)
    {
        if (safeWindow != nullptr && handler != nullptr)
            handler (colour);
    };

    launch (std::make_unique<GlowPickerPopup> (initial, std::move (forward), title), anchor, window);
}

MessageBubble::MessageBubble (const juce::String& text) : message (text)
{
    updateSize();
}

juce::Font MessageBubble::font()
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    return TulmaraTheme::getUiFont (lf.fontIndex, 8.4f * lf.fontScale, false);
}

juce::TextLayout MessageBubble::layout (int width)
{
    juce::AttributedString text;
    text.append (message, font(), TulmaraTheme::statusRose);
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout l;
    l.createLayout (text, (float) std::max (1, width - 23)); // a pixel to spare for rounding
    return l;
}

// Measured with the font it is drawn in, so the whole message shows.
void MessageBubble::updateSize()
{
    // An even width centres the call-out box on whole pixels, so it keeps inside the window.
    const auto even = [] (float w) { const auto i = (int) std::ceil (w); return i + (i & 1); };
    const auto widestLine = [] (const juce::TextLayout& l)
    {
        auto w = 0.0f;

        for (const auto& line : l)
            w = std::max (w, line.getLineBoundsX().getLength());

        return w;
    };

    const auto f = font();
    // The single-line width is the wider of the string width and the unwrapped layout's widest
    // line, plus 24 for the 12-pixel margins, rounded up to an even number: 101.3 + 24 = 125.3
    // gives 126, and 127 gives 128.
    const auto oneLine = even (std::max (f.getStringWidthFloat (message), widestLine (layout (1 << 20))) + 24.0f);

    // When the message fits on one line, the bubble is one font height plus 16 tall.
    if (oneLine <= widest)
    {
        setSize (oneLine, (int) std::ceil (f.getHeight()) + 16);
        return;
    }

    // Otherwise the message is wrapped at the widest allowed width, and the bubble takes the
    // wrapped lines' widest line plus margins and their full height.
    const auto wrapped = layout (widest);
    setSize (even (widestLine (wrapped) + 24.0f), (int) std::ceil (wrapped.getHeight()) + 16);
}

void MessageBubble::lookAndFeelChanged()
{
    updateSize();
}

void MessageBubble::parentHierarchyChanged()
{
    refit();
}

// A call-out box is as wide as its content and its border on both sides.
void MessageBubble::refit()
{
    auto* box = dynamic_cast<juce::CallOutBox*> (getParentComponent());
    auto* window = box != nullptr ? box->getParentComponent() : nullptr;
    // The limit is the window's width less the box's border on both sides, cleared to even and at
    // least 48. For example, a 500-wide window with a border of 20 gives 460. With no window there
    // is no limit.
    const auto limit = window != nullptr ? std::max (48, (window->getWidth() - 2 * box->getBorderSize()) & ~1)
                                         : std::numeric_limits<int>::max();

    // The bubble is measured again only when the limit changes.
    if (limit != widest)
    {
        widest = limit;
        updateSize();
    }
}

void MessageBubble::paint (juce::Graphics& g)
{
    // The text is laid out again at the bubble's width, inset 12 on each side and centred
    // vertically by half of the spare height.
    const auto lines = layout (getWidth());
    const auto box = getLocalBounds().toFloat().reduced (12.0f, 0.5f * ((float) getHeight() - lines.getHeight()));
    const TulmaraTheme::TextTrace::Run run (g, message, box);
    lines.draw (g, box);
}

void launchMessage (juce::Component& window, juce::Rectangle<int> anchor, const juce::String& message)
{
    auto bubble = std::make_unique<MessageBubble> (message);
    bubble->setLookAndFeel (&window.getLookAndFeel());
    launch (std::move (bubble), anchor, window);
}

juce::String presetNotLoadedMessage (const juce::File& file)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // A path inside the home folder is shown as "~/" followed by the relative path.
    const auto path = file.isAChildOf (home) ? "~/" + file.getRelativePathFrom (home) : file.getFullPathName();

    return file.existsAsFile() ? "COULD NOT READ THE PRESET FILE " + path + " - NOTHING LOADED"
                               : "THE PRESET FILE " + path + " IS GONE - NOTHING LOADED";
}

SaveOutcome savePreset (TulmaraAudioProcessor& processor, const juce::String& typedName)
{
    // A name that is empty after sanitising saves nothing and reports badName.
    const auto name = Tulmara::sanitisePresetName (typedName);

    if (name.isEmpty())
        return { { false, badName }, {} };

    if (! processor.saveUserPreset (name))
        return { { false, notWritten }, {} };

    // On success, the result carries the file found in the user preset folder for the sanitised
    // name.
    return { { true, {} }, Tulmara::findUserPresetFile (Tulmara::getUserPresetFolder(), name) };
}

PresetActionResult deletePresetFile (const juce::File& file)
{
    // Only a file directly inside the user preset folder with the preset extension is deleted. Any
    // other file is reported as fileGone, the same as a missing one.
    const auto isPresetInFolder = file.getParentDirectory() == Tulmara::getUserPresetFolder()
                               && file.getFileName().endsWithIgnoreCase (Tulmara::userPresetExtension);

    if (! isPresetInFolder || ! file.existsAsFile())
        return { false, fileGone };

    if (! file.deleteFile())
        return { false, notDeleted };

    return { true, {} };
}
} // namespace OverlayPopups
