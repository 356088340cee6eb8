#include "EditorTestAccess.h"

#include "processor/StateSnapshot.h"

namespace
{
namespace Ids = Tulmara::ParamIds;
using EditorCommands = EditorFixture;

/** The label a combo box draws its text with. */
juce::Label* labelOf (juce::ComboBox& box)
{
    juce::Label* label = nullptr;

    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;

    return label;
}

// What a click on a switch does inside juce::Button once the mouse is released: the state flips
// with a notification, which reaches the button's parameter attachment.
void clickSwitch (juce::Button& b)
{
    b.setToggleState (! b.getToggleState(), juce::sendNotificationSync);
}

// A mouse event on a component; each gets a later time, as the slider ignores a second wheel
// event with the time of the one before.
juce::MouseEvent mouseOn (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods)
{
    static juce::int64 eventMs = juce::Time::currentTimeMillis();
    const juce::Time time (eventMs += 20);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, time, position, time, 1, false);
}

const char* const boundParameters[] = {
    Ids::depth, Ids::sharpness, Ids::selectivity, Ids::curveSmooth, Ids::transientGuard, Ids::attackMs, Ids::releaseMs,
    Ids::stereoLink, Ids::msBalance, Ids::mix, Ids::hardMode, Ids::deltaListen, Ids::autoGain, Ids::bypass,
};

TEST_F (EditorCommands, ChangesFromTheHostMakeNoUndoEntries)
{
    const auto before = processor.history.size();

    for (auto* id : boundParameters)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.1f : 0.9f);
        frame();
    }

    for (int program : { 2, 0, 6, 4 })
    {
        processor.setCurrentProgram (program);
        frame();
        EXPECT_EQ (A::presetIndex (*editor), program);
    }

    EXPECT_EQ (A::presetBox (*editor).getSelectedId(), 5);
    EXPECT_EQ (processor.history.size(), before);
}

TEST_F (EditorCommands, UserGesturesMakeOneEntryEach)
{
    auto& e = *editor;
    const auto entries = [this] { return (int) processor.history.size(); };

    // A switch click: one entry, already holding the new state.
    auto start = entries();
    clickSwitch (A::hard (e));
    EXPECT_EQ (entries(), start + 1);
    EXPECT_GT (parameter (Ids::hardMode), 0.5f);
    EXPECT_TRUE (A::undo (e).isEnabled());

    // A knob dragged over many steps: one entry at the end of the drag.
    auto& sharpness = A::knob (e, 1);
    start = entries();
    sharpness.mouseDown (mouseOn (sharpness, { 30.0f, 40.0f }, juce::ModifierKeys::leftButtonModifier));
    for (int i = 1; i <= 20; ++i)
        sharpness.mouseDrag (mouseOn (sharpness, { 30.0f, 40.0f - 3.0f * (float) i }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (entries(), start);
    sharpness.mouseUp (mouseOn (sharpness, { 30.0f, -20.0f }, {}));
    EXPECT_EQ (entries(), start + 1);
    EXPECT_GT (parameter (Ids::sharpness), 0.6f);

    // Three wheel steps: three entries.
    auto& selectivity = A::knob (e, 2);
    start = entries();
    for (int i = 0; i < 3; ++i)
    {
        juce::MouseWheelDetails wheel { 0.0f, 0.2f, false, false, false };
        selectivity.mouseWheelMove (mouseOn (selectivity, { 30.0f, 30.0f }, {}), wheel);
    }
    EXPECT_EQ (entries(), start + 3);

    // A double-click reset: one entry, back at the default.
    start = entries();
    sharpness.mouseDoubleClick (mouseOn (sharpness, { 30.0f, 30.0f }, {}));
    EXPECT_NEAR (parameter (Ids::sharpness), 0.5f, 1.0e-6f);
    EXPECT_EQ (entries(), start + 1);

    // The glow knob, the theme and the brand colours are no part of the history.
    start = entries();
    A::glowKnob (e).setValue (40.0, juce::sendNotificationSync);
    A::themeBox (e).setSelectedId (4, juce::sendNotificationSync);
    editor->setLogoColor (juce::Colour (0xFF00FF00));
    EXPECT_EQ (entries(), start);
}

struct WholeStateCommand
{
    const char* name;
    std::function<void (EditorCommands&)> run;
};

TEST_F (EditorCommands, InitAndPresetsMakeOneEntryAndOneUndoReturnsTheWholeState)
{
    const auto presetFile = Tulmara::getUserPresetFolder().getChildFile ("Bright Lead.tulmpreset");

    const WholeStateCommand commands[] = {
        { "INIT", [] (EditorCommands& f) { A::init (*f.editor).onClick(); } },
        { "factory preset", [] (EditorCommands& f) { A::presetBox (*f.editor).setSelectedId (4, juce::sendNotificationSync); } },
        { "user preset", [] (EditorCommands& f) { f.editor->refreshPresetMenu ({});
                                                  A::presetBox (*f.editor).setSelectedId (100, juce::sendNotificationSync); } },
    };

    // A preset with every switch on, so loading it flips the switches the attachments follow.
    for (auto* id : { Ids::hardMode, Ids::deltaListen, Ids::autoGain })
        setParameter (id, 1.0f);
    setParameter (Ids::depth, 1.7f);
    ASSERT_TRUE (processor.saveUserPreset ("Bright Lead"));
    ASSERT_TRUE (presetFile.existsAsFile());

    for (const auto& command : commands)
    {
        SCOPED_TRACE (command.name);

        // The state before: switches off, a knob and a node moved, the bypass on.
        for (auto* id : { Ids::hardMode, Ids::deltaListen, Ids::autoGain })
            setParameter (id, 0.0f);
        setParameter (Ids::bypass, 1.0f);
        setParameter (Ids::depth, 0.8f);
        auto node = processor.eqNodes[5];
        node.active = true;
        node.freq = 777.0f;
        node.gain = -4.0f;
        processor.setEqNode (5, node, false);
        processor.pushUndoSnapshot();

        const auto before = processor.captureSnapshot();
        const auto position = processor.historyPos;

        command.run (*this);
        EXPECT_EQ (processor.historyPos, position + 1);
        EXPECT_EQ ((int) processor.history.size(), position + 2);
        EXPECT_FALSE (Tulmara::snapshotsMatch (before, processor.captureSnapshot()));

        A::undo (*editor).onClick();
        EXPECT_TRUE (Tulmara::snapshotsMatch (before, processor.captureSnapshot()));
        EXPECT_NEAR (parameter (Ids::depth), 0.8f, 1.0e-6f);
        EXPECT_FLOAT_EQ (processor.eqNodes[5].freq, 777.0f);
    }
}

TEST_F (EditorCommands, SecondInitAddsNothingAndShowsNoPresetSelected)
{
    setParameter (Ids::depth, 1.0f);
    processor.pushUndoSnapshot();
    const auto entries = processor.history.size();
    A::init (*editor).onClick();
    A::init (*editor).onClick();
    EXPECT_EQ (processor.history.size(), entries + 1);
    EXPECT_EQ (A::presetBox (*editor).getSelectedId(), 0);
    EXPECT_FALSE (A::init (*editor).getToggleState());
}

TEST_F (EditorCommands, ABSlotSwitchAndCopy)
{
    auto& ab = A::ab (*editor);
    auto& copy = A::copyAb (*editor);
    const auto entries = processor.history.size();

    // First switch: both slots hold the current state, B is identical, no entry.
    ab.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (processor.abSlot, 1);
    EXPECT_TRUE (processor.abSlotFilled[0] && processor.abSlotFilled[1]);
    EXPECT_EQ (ab.getButtonText(), "SLOT B");
    EXPECT_TRUE (ab.getToggleState());
    EXPECT_EQ (copy.getButtonText(), "B>A");
    EXPECT_EQ (processor.history.size(), entries);

    // A change in B, back to A: A's value returns, one entry.
    setParameter (Ids::depth, 1.4f);
    processor.pushUndoSnapshot();
    ab.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (ab.getButtonText(), "SLOT A");
    EXPECT_EQ (copy.getButtonText(), "A>B");
    EXPECT_NEAR (parameter (Ids::depth), 0.0f, 1.0e-6f);
    EXPECT_EQ (processor.history.size(), entries + 2);

    // Undoing the switch returns B's state.
    A::undo (*editor).onClick();
    EXPECT_NEAR (parameter (Ids::depth), 1.4f, 1.0e-6f);
    A::redo (*editor).onClick();

    // A>B then switching: nothing audible changes and no entry.
    copy.onClick();
    ab.setToggleState (true, juce::sendNotificationSync);
    EXPECT_NEAR (parameter (Ids::depth), 0.0f, 1.0e-6f);
    EXPECT_EQ (processor.history.size(), entries + 2);
}

TEST_F (EditorCommands, SlotButtonsFollowTheActiveSlotThroughUndoRedoAndReopening)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    struct Step
    {
        const char* name;
        std::function<void (EditorCommands&)> run;
        bool slotB;
    };

    // A, switch to B, a change in B, back to A; then the history walks across both switches.
    const Step steps[] = {
        { "switch to B", [] (EditorCommands& f) { A::ab (*f.editor).setToggleState (true, juce::sendNotificationSync); }, true },
        { "a change in B", [] (EditorCommands& f) { f.setParameter (Ids::depth, 1.4f); f.processor.pushUndoSnapshot(); }, true },
        { "back to A", [] (EditorCommands& f) { A::ab (*f.editor).setToggleState (false, juce::sendNotificationSync); }, false },
        { "UNDO", [] (EditorCommands& f) { A::undo (*f.editor).onClick(); }, true },
        { "REDO", [] (EditorCommands& f) { A::redo (*f.editor).onClick(); }, false },
        { "Ctrl+Z", [ctrl] (EditorCommands& f) { f.editor->keyPressed (juce::KeyPress ('z', ctrl, 0)); }, true },
        { "reopened", [] (EditorCommands& f) { f.makeEditor(); }, true },
        { "Ctrl+Shift+Z", [ctrl] (EditorCommands& f)
          { f.editor->keyPressed (juce::KeyPress ('z', ctrl | juce::ModifierKeys::shiftModifier, 0)); }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.run (*this);
        EXPECT_EQ (processor.abSlot, step.slotB ? 1 : 0);
        EXPECT_EQ (A::ab (*editor).getButtonText(), step.slotB ? "SLOT B" : "SLOT A");
        EXPECT_EQ (A::ab (*editor).getToggleState(), step.slotB);
        EXPECT_EQ (A::copyAb (*editor).getButtonText(), step.slotB ? "B>A" : "A>B");
    }

    // A's own state came back with A.
    EXPECT_NEAR (parameter (Ids::depth), 0.0f, 1.0e-6f);
}

TEST_F (EditorCommands, PresetBoxListsFactoryProgramsAndUserFilesByCaseInsensitiveName)
{
    auto& box = A::presetBox (*editor);

    // Empty folder: the disabled placeholder.
    ASSERT_EQ (box.getNumItems(), 7);
    EXPECT_EQ (box.getItemId (6), 99);
    EXPECT_FALSE (box.isItemEnabled (99));
    EXPECT_EQ (box.getItemText (0), processor.getProgramName (0).toUpperCase());

    // Files in mixed case sort ignoring case and load through the file behind their item.
    setParameter (Ids::depth, 1.25f);
    ASSERT_TRUE (processor.saveUserPreset ("bass"));
    setParameter (Ids::depth, 0.5f);
    ASSERT_TRUE (processor.saveUserPreset ("Alpha"));

    box.setSelectedId (3, juce::sendNotificationSync);
    editor->refreshPresetMenu ({});
    EXPECT_EQ (box.getSelectedId(), 3) << "a factory selection survives a rebuild";
    ASSERT_EQ (box.getNumItems(), 8);
    EXPECT_EQ (box.getItemText (6), "ALPHA");
    EXPECT_EQ (box.getItemText (7), "BASS");

    editor->refreshPresetMenu ("BASS");
    EXPECT_EQ (box.getSelectedId(), 101);

    box.setSelectedId (0, juce::dontSendNotification);
    const auto entries = processor.history.size();
    box.setSelectedId (101, juce::sendNotificationSync);
    EXPECT_NEAR (parameter (Ids::depth), 1.25f, 1.0e-6f);
    EXPECT_EQ (processor.getCurrentProgram(), -1);
    EXPECT_EQ (A::presetIndex (*editor), -1);
    EXPECT_EQ (processor.history.size(), entries + 1);

    // A preset that vanished from disk changes nothing.
    Tulmara::getUserPresetFolder().getChildFile ("Alpha.tulmpreset").deleteFile();
    box.setSelectedId (100, juce::sendNotificationSync);
    EXPECT_NEAR (parameter (Ids::depth), 1.25f, 1.0e-6f);
    EXPECT_EQ (processor.history.size(), entries + 1);
}

// A user preset's name of 48 characters keeps the box's text size and ends in "..." where it does
// not fit, measured with the font it is drawn in; a factory name is drawn whole at that size.
TEST_F (EditorCommands, ALongPresetNameKeepsTheBoxsTextSizeAndEndsInAnEllipsis)
{
    const juce::String longName ("Vocal Bus De-Esser With Gentle Air Lift Take 12b");
    ASSERT_EQ (longName.length(), 48);
    ASSERT_TRUE (processor.saveUserPreset (longName));
    editor->refreshPresetMenu (longName);

    auto& box = A::presetBox (*editor);
    auto* label = labelOf (box);
    ASSERT_NE (label, nullptr);
    auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*editor);

    for (int typeface = 0; typeface < TulmaraTheme::numFonts; ++typeface)
    {
        SCOPED_TRACE (testing::Message() << "typeface " << typeface + 1);
        lf.fontIndex = typeface;

        box.setSelectedId (3, juce::dontSendNotification);
        const auto factory = lf.layoutLabelText (*label);
        EXPECT_EQ (factory.text, box.getItemText (2));

        box.setSelectedId (100, juce::dontSendNotification);
        ASSERT_EQ (label->getText(), longName.toUpperCase());
        const auto shown = lf.layoutLabelText (*label);

        EXPECT_FLOAT_EQ (shown.font.getHeight(), factory.font.getHeight());
        EXPECT_GE (shown.font.getHeight(), 8.0f);
        EXPECT_LE (shown.font.getStringWidthFloat (shown.text), (float) shown.area.getWidth());
        ASSERT_TRUE (shown.text.endsWith ("...")) << shown.text;
        EXPECT_TRUE (longName.toUpperCase().startsWith (shown.text.dropLastCharacters (3).trimEnd())) << shown.text;
        EXPECT_GE (shown.text.length(), 12) << "as much of the name as fits";
    }
}

TEST_F (EditorCommands, PresetsKeepTheHostBypass)
{
    processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Any"));
    processor.getBypassParameter()->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Off"));

    processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    A::presetBox (*editor).setSelectedId (2, juce::sendNotificationSync);
    editor->refreshPresetMenu ({});
    A::presetBox (*editor).setSelectedId (101, juce::sendNotificationSync);
    EXPECT_GT (parameter (Ids::hostBypass), 0.5f);
}

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    int historyPosBefore; // -1: at the newest entry
    bool handled;
    int historyPosAfter;
};

TEST_F (EditorCommands, KeyboardUndoRedoAndEscape)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    // Three entries: positions 0, 1, 2.
    setParameter (Ids::depth, 0.4f);
    processor.pushUndoSnapshot();
    setParameter (Ids::depth, 0.9f);
    processor.pushUndoSnapshot();
    ASSERT_EQ (processor.history.size(), 3u);

    const KeyCase cases[] = {
        { "Ctrl+Z", juce::KeyPress ('z', ctrl, 0), 2, true, 1 },
        { "Ctrl+upper Z", juce::KeyPress ('Z', ctrl, 0), 2, true, 1 },
        { "Ctrl+Alt+Z", juce::KeyPress ('z', ctrl | alt, 0), 2, true, 1 },
        { "Ctrl+Z at the oldest", juce::KeyPress ('z', ctrl, 0), 0, false, 0 },
        { "Ctrl+Shift+Z", juce::KeyPress ('z', ctrl | shift, 0), 1, true, 2 },
        { "Ctrl+Shift+Z at the newest", juce::KeyPress ('z', ctrl | shift, 0), 2, false, 2 },
        { "Z alone", juce::KeyPress ('z', {}, 0), 2, false, 2 },
        { "Escape with nothing open", juce::KeyPress (juce::KeyPress::escapeKey), 2, false, 2 },
        { "Shift+Escape", juce::KeyPress (juce::KeyPress::escapeKey, shift, 0), 2, false, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.historyPos = c.historyPosBefore;
        processor.applySnapshot (processor.history[(size_t) c.historyPosBefore]);

        EXPECT_EQ (editor->keyPressed (c.key), c.handled);
        EXPECT_EQ (processor.historyPos, c.historyPosAfter);
    }

    // After a handled undo the buttons and the value show the step.
    processor.historyPos = 2;
    processor.applySnapshot (processor.history[2]);
    ASSERT_TRUE (editor->keyPressed (juce::KeyPress ('z', ctrl, 0)));
    EXPECT_NEAR (parameter (Ids::depth), 0.4f, 1.0e-6f);
    EXPECT_TRUE (A::redo (*editor).isEnabled());
    EXPECT_FLOAT_EQ (A::redo (*editor).getAlpha(), 1.0f);
}
} // namespace

// Every theme's name in the theme box at the smallest, default and largest window and in every
// typeface: never under 8 px; where one line would be smaller, two lines that both fit the box.
TEST_F (EditorCommands, EveryThemeNameIsReadableInTheThemeBox)
{
    auto& box = A::themeBox (*editor);
    auto* label = labelOf (box);
    ASSERT_NE (label, nullptr);
    auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*editor);

    for (const auto& [w, h] : { std::pair { TulmaraEditor::minWidth, TulmaraEditor::minHeight },
                                std::pair { TulmaraEditor::defaultWidth, TulmaraEditor::defaultHeight },
                                std::pair { TulmaraEditor::maxWidth, TulmaraEditor::maxHeight } })
    {
        editor->setSize (w, h);

        for (int typeface = 0; typeface < TulmaraTheme::numFonts; ++typeface)
        {
            lf.fontIndex = typeface;

            for (int item = 0; item < box.getNumItems(); ++item)
            {
                SCOPED_TRACE (testing::Message() << w << " wide, typeface " << typeface + 1 << ", " << box.getItemText (item));
                box.setSelectedItemIndex (item, juce::dontSendNotification);
                const auto shown = lf.layoutLabelText (*label);
                const TulmaraTheme::HardwareLookAndFeel::FittedLines lines { shown.lines, shown.font };

                EXPECT_GE (shown.font.getHeight(), 8.0f);
                EXPECT_LE (lines.widestLine(), (float) shown.area.getWidth() + 0.5f);
                EXPECT_LE (shown.font.getHeight() * (float) shown.lines.size(), (float) shown.area.getHeight() + 0.5f);
                EXPECT_EQ (shown.lines.joinIntoString (" "), box.getItemText (item)) << "the whole name";

                if (HasFailure())
                    return;
            }
        }
    }
}
