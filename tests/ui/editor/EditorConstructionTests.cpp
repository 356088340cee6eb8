/*
 * Tests that build the plugin editor on a fixture's processor and check what it shows and keeps.
 * Each test reaches the editor's controls through accessor functions, moves parameters with
 * setParameter or a host call, and runs frame() where the window must catch up. The checks cover
 * each control's text, click behaviour, colours and look-and-feel flags; knobs and switches
 * following their parameters; a new window showing the processor's program, theme, glow, brand
 * colours, settings and history; reopening leaving the processor's state and undo history
 * unchanged; and the default look and feel being replaced while any editor is open.
 */
#include "EditorTestAccess.h"

namespace
{
namespace Ids = Tulmara::ParamIds;
namespace Keys = TulmaraTheme::PropertyKeys;

using EditorConstruction = EditorFixture;

TEST_F (EditorConstruction, BuildsEveryControlWithItsTextClickBehaviourAndColours)
{
    auto& e = *editor;
    const auto glow = juce::Colour (0xFFFFA024);

    struct ButtonRow
    {
        juce::Button& button;
        const char* text;
        bool togglesOnClick;
        juce::Colour onColour; // transparent: not checked
    };

    const ButtonRow rows[] = {
        { A::undo (e), "UNDO", false, {} },
        { A::redo (e), "REDO", false, {} },
        { A::hard (e), "HARD", true, glow },
        { A::delta (e), "DELTA", true, juce::Colour (0xFFE84F73) },
        { A::autoGain (e), "AUTO", true, juce::Colour (0xFF34D399) },
        { A::bypass (e), "BYPASS", true, juce::Colour (0xFFFF4D2E) },
        { A::init (e), "INIT", false, glow },
        { A::save (e), "SAVE", false, {} },
        { A::ab (e), "SLOT A", true, juce::Colour (0xFF34D399) },
        { A::copyAb (e), "A>B", false, glow },
        { A::manual (e), "MANUAL", false, {} },
        { A::tips (e), "TIPS", true, glow },
        { A::settings (e), "SETTINGS", false, {} },
        { A::glowSwatch (e), "GLOW", false, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        EXPECT_EQ (row.button.getButtonText(), row.text);
        EXPECT_EQ (row.button.getClickingTogglesState(), row.togglesOnClick);
        EXPECT_TRUE (row.button.isVisible());
        // Each control must be a direct child of the editor, not of a panel inside it.
        EXPECT_EQ (row.button.getParentComponent(), &e);

        if (! row.onColour.isTransparent())
        {
            EXPECT_EQ (row.button.findColour (juce::TextButton::buttonOnColourId), row.onColour);
        }
    }

    // The swatch starts on the same glow colour used as the on-colour of HARD, INIT, A>B and TIPS.
    EXPECT_EQ (A::glowSwatch (e).swatchColor, glow);

    // Property flags read by the look and feel.
    EXPECT_TRUE (TulmaraTheme::hasFlag (A::glowKnob (e), Keys::isGlowDimmer));
    EXPECT_TRUE (TulmaraTheme::hasFlag (A::knob (e, 0), Keys::isDepthKnob));
    EXPECT_TRUE (TulmaraTheme::hasFlag (A::knob (e, 9), Keys::isMixKnob));
    EXPECT_TRUE (TulmaraTheme::hasFlag (A::init (e), Keys::isMomentaryGlow));
    EXPECT_TRUE (TulmaraTheme::hasFlag (A::copyAb (e), Keys::isMomentaryGlow));
    EXPECT_TRUE (TulmaraTheme::hasFlag (A::delta (e), Keys::isDeltaBtn));
    EXPECT_FALSE (TulmaraTheme::hasFlag (A::knob (e, 1), Keys::isMixKnob));

    // Themes in table order, upper-cased.
    auto& themes = A::themeBox (e);
    ASSERT_EQ (themes.getNumItems(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (themes.getItemText (i), juce::String (TulmaraTheme::getThemeTable()[(size_t) i].name).toUpperCase());
    // Combo box ids are the theme's table index plus one, so id 1 is the first theme; "theme 5"
    // below shows as id 6.
    EXPECT_EQ (themes.getSelectedId(), 1);

    // Knobs: rotary, no text box, fill colours from the glow (depth green and mix turned in a dark theme).
    for (int i = 0; i < 10; ++i)
    {
        auto& k = A::knob (e, i);
        EXPECT_EQ (k.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag) << i;
        EXPECT_EQ (k.getTextBoxPosition(), juce::Slider::NoTextBox) << i;
    }
    EXPECT_EQ (A::knob (e, 0).findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xFF10E88A));
    // Knob 4 has no depth or mix flag, so its fill is the plain glow colour.
    EXPECT_EQ (A::knob (e, 4).findColour (juce::Slider::rotarySliderFillColourId), glow);
    EXPECT_EQ (A::knob (e, 9).findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xFF1DAFF5));

    // Every child draws with the window's own look and feel.
    EXPECT_EQ (&A::knob (e, 3).getLookAndFeel(), &e.getHardwareLookAndFeel());
    EXPECT_EQ (&A::inMeter (e).getLookAndFeel(), &e.getHardwareLookAndFeel());
}

TEST_F (EditorConstruction, KnobsAndSwitchesFollowTheirParameters)
{
    const char* const knobIds[] = { Ids::depth, Ids::sharpness, Ids::selectivity, Ids::curveSmooth, Ids::transientGuard,
                                    Ids::attackMs, Ids::releaseMs, Ids::stereoLink, Ids::msBalance, Ids::mix };
    // Defaults and moved values are in each parameter's own units, for example 6.0 and 85.0 for
    // attack and release; the 1.0e-3 tolerance below allows for the parameter's quantisation on
    // the way back to the knob.
    const double defaults[] = { 0.0, 0.5, 0.5, 0.0, 0.0, 6.0, 85.0, 0.75, 0.0, 1.0 };
    const double moved[] = { 1.5, 0.2, 0.9, 0.3, 0.4, 20.0, 200.0, 0.1, -0.5, 0.6 };

    for (int i = 0; i < 10; ++i)
    {
        auto& k = A::knob (*editor, i);
        EXPECT_NEAR (k.getDoubleClickReturnValue(), defaults[i], 1.0e-6) << knobIds[i];
        setParameter (knobIds[i], (float) moved[i]);
        EXPECT_NEAR (k.getValue(), moved[i], 1.0e-3) << knobIds[i];
    }

    // The glow knob shows intensity times 100: 1.0 resets to 100, 1.234 opens as 123 and 150 is
    // read back as 1.5.
    EXPECT_NEAR (A::glowKnob (*editor).getDoubleClickReturnValue(), 100.0, 1.0e-9);

    const std::pair<const char*, juce::Button*> switches[] = {
        { Ids::hardMode, &A::hard (*editor) }, { Ids::deltaListen, &A::delta (*editor) },
        { Ids::autoGain, &A::autoGain (*editor) }, { Ids::bypass, &A::bypass (*editor) },
    };

    // Every switch starts off and must turn on from the parameter alone, with no click, so its
    // attachment carries host changes to the button.
    for (auto [id, button] : switches)
    {
        EXPECT_FALSE (button->getToggleState()) << id;
        setParameter (id, 1.0f);
        EXPECT_TRUE (button->getToggleState()) << id;
    }
}

// prepare edits a fresh processor before any editor exists; check then inspects the editor built
// on it.
struct OpeningCase
{
    const char* name;
    std::function<void (TulmaraAudioProcessor&)> prepare;
    std::function<void (TulmaraAudioProcessorEditor&)> check;
};

TEST_F (EditorConstruction, OpensShowingTheProcessorsState)
{
    // Preset box ids are the program index plus one: program 2 selects id 3, while program 6 and a
    // user preset (index -1) select nothing and show "PRESETS".
    const OpeningCase cases[] = {
        { "program 2", [] (auto& p) { p.setCurrentProgram (2); },
          [] (auto& e) { EXPECT_EQ (A::presetBox (e).getSelectedId(), 3); } },
        { "init program", [] (auto& p) { p.setCurrentProgram (6); },
          [] (auto& e) { EXPECT_EQ (A::presetBox (e).getSelectedId(), 0); EXPECT_EQ (A::presetBox (e).getTextWhenNothingSelected(), "PRESETS"); } },
        { "user preset program", [] (auto& p) { p.activePresetIdx = -1; },
          [] (auto& e) { EXPECT_EQ (A::presetBox (e).getSelectedId(), 0); EXPECT_EQ (A::presetBox (e).getTextWhenNothingSelected(), "PRESETS"); } },
        { "glow intensity 1.234", [] (auto& p) { p.uiGlowIntensity = 1.234f; },
          [] (auto& e) { EXPECT_EQ (A::glowKnob (e).getValue(), 123.0); } },
        { "hover help off", [] (auto& p) { auto s = p.userSettings; s.hoverGuidancePopouts = false; p.applySettings (s); },
          [] (auto& e) { EXPECT_FALSE (A::tips (e).getToggleState()); } },
        { "theme 5 with a blue glow", [] (auto& p) { p.uiThemeIndex = 5; p.uiGlowArgb = (int) 0xFF00E5FF; },
          [] (auto& e) { EXPECT_EQ (A::themeBox (e).getSelectedId(), 6);
                         EXPECT_EQ (e.getHardwareLookAndFeel().themeIndex, 5);
                         EXPECT_EQ (A::glowSwatch (e).swatchColor, juce::Colour (0xFF00E5FF)); } },
        { "logo style and brand colours", [] (auto& p) { p.uiLogoStyle = 1; p.uiLogoArgb = (int) 0xFF112233; p.uiTulmTextArgb = (int) 0xFF445566; },
          [] (auto& e) { EXPECT_EQ (A::logo (e).style, 1); EXPECT_EQ (A::logo (e).color, juce::Colour (0xFF112233));
                         EXPECT_EQ (A::wordmark (e).textColor, juce::Colour (0xFF445566)); } },
        { "fresh history", [] (auto&) {},
          [] (auto& e) { EXPECT_FALSE (A::undo (e).isEnabled()); EXPECT_FALSE (A::redo (e).isEnabled());
                         EXPECT_FLOAT_EQ (A::undo (e).getAlpha(), 0.4f); EXPECT_FLOAT_EQ (A::redo (e).getAlpha(), 0.4f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The fixture's editor is closed first; the case's processor and editor are locals, so the
        // editor, declared last, is destroyed before its processor at the end of each pass.
        editor.reset();
        TulmaraAudioProcessor p;
        c.prepare (p);
        TulmaraAudioProcessorEditor e (p);
        c.check (e);
    }
}

TEST_F (EditorConstruction, ClosingAndReopeningChangesNothingInTheProcessor)
{
    // A switch on and a value changed by the host, which made no undo entry: a window that pushed
    // an entry while its attachments caught up would show here.
    setParameter (Ids::hardMode, 1.0f);
    setParameter (Ids::bypass, 1.0f);
    setParameter (Ids::depth, 1.2f);
    processor.uiLogoStyle = 1;
    processor.uiGlowIntensity = 0.5f;

    // The whole saved state is compared byte for byte, so any parameter, setting or appearance
    // field written while opening would show up.
    juce::MemoryBlock before;
    processor.getStateInformation (before);
    const auto historySize = processor.history.size();
    const auto historyPos = processor.historyPos;

    // Three open-and-close cycles, each with a frame run, so work done on the first frame after
    // opening is covered too.
    for (int i = 0; i < 3; ++i)
    {
        makeEditor();
        frame();
    }

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (processor.history.size(), historySize);
    EXPECT_EQ (processor.historyPos, historyPos);
    EXPECT_EQ (after, before);
}

TEST_F (EditorConstruction, AppearanceAndSettingsSurviveReopeningAndASavedState)
{
    auto& e = *editor;
    // Id 3 selects theme index 2, which replaces the glow colour with that theme's accent, as
    // checked below.
    A::themeBox (e).setSelectedId (3, juce::sendNotificationSync);
    editor->setGlowIntensity();
    // 150 on the knob becomes a glow intensity of 1.5 in the look and feel.
    A::glowKnob (e).setValue (150.0, juce::sendNotificationSync);
    editor->setLogoStyle (1);
    editor->setLogoColor (juce::Colour (0xFF123456));
    editor->setWordmarkColor (juce::Colour (0xFF654321));

    auto s = processor.userSettings;
    // An out-of-range font index is stored as given; the window is expected to report 42
    // unchanged.
    s.fontIndex = 42;
    s.visualLoad = 0;
    s.hoverGuidancePopouts = false;
    s.adaptiveCeilingDb = -9.0f;
    s.outputPeakTrace = false;
    // The settings pass through the editor so the processor and the open window both take them.
    editor->settingsChanged (s);

    const auto expectWindow = [] (TulmaraAudioProcessorEditor& w)
    {
        const auto& lf = w.getHardwareLookAndFeel();
        EXPECT_EQ (lf.themeIndex, 2);
        EXPECT_EQ (lf.glowColor, TulmaraTheme::getTheme (2).colour (TulmaraTheme::accent));
        EXPECT_FLOAT_EQ (lf.glowIntensity, 1.5f);
        EXPECT_EQ (lf.fontIndex, 42);
        EXPECT_EQ (A::glowKnob (w).getValue(), 150.0);
        EXPECT_EQ (A::logo (w).style, 1);
        EXPECT_EQ (A::logo (w).color, juce::Colour (0xFF123456));
        EXPECT_EQ (A::wordmark (w).textColor, juce::Colour (0xFF654321));
        EXPECT_FALSE (A::tips (w).getToggleState());
        // With visualLoad set to 0 the window is expected to run its timer at 60 Hz.
        EXPECT_EQ (A::timerHz (w), 60);
    };

    // Reopened on the same processor.
    makeEditor();
    expectWindow (*editor);

    // Restored into another processor through the saved state.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The fixture's editor is closed before the second processor and its editor are made, so only
    // the saved blob links the two.
    editor.reset();

    TulmaraAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    TulmaraAudioProcessorEditor other (restored);
    expectWindow (other);
    // These two settings have no control in the window, so they are checked on the restored
    // processor.
    EXPECT_FALSE (restored.userSettings.outputPeakTrace);
    EXPECT_FLOAT_EQ (restored.userSettings.adaptiveCeilingDb, -9.0f);
}

TEST_F (EditorConstruction, WindowsPaintWithAContextTheAnalyserCanComposeInWhileAnEditorIsOpen)
{
    // A host's window or the standalone program's holds the editor without a look-and-feel of
    // its own: it paints with the default one, which an open editor makes one whose contexts
    // tell where their pixels go, for as long as any editor is open.
    const auto windowContextFindsItsImage = []
    {
        juce::Component hostWindow;
        const juce::Image image (juce::Image::ARGB, 32, 32, true);
        // A bare component with no look and feel of its own paints with the default one.
        const auto context = hostWindow.getLookAndFeel().createGraphicsContext (image, {}, juce::Rectangle<int> (0, 0, 32, 32));
        juce::Graphics g (*context);
        return PaintTarget::find (g).has_value();
    };

    // The fixture's editor is still open here.
    EXPECT_TRUE (windowContextFindsItsImage());

    {
        TulmaraAudioProcessor otherProcessor;
        // A second editor on another processor opens before the first closes, so at no point is
        // every editor closed.
        auto second = std::make_unique<TulmaraAudioProcessorEditor> (otherProcessor);
        editor.reset();
        // With only the second editor left, the replacement default still stands.
        EXPECT_TRUE (windowContextFindsItsImage());
        second.reset();
    }

    // With every editor closed, JUCE's own default is back.
    EXPECT_FALSE (windowContextFindsItsImage());
    // The default look and feel must no longer be the replacement type once the last editor has
    // closed.
    EXPECT_EQ (dynamic_cast<PaintTarget::DefaultLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
} // namespace
