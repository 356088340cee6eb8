#pragma once

#include "platform/WindowSystemErrors.h"
#include "platform/WindowViewability.h"
#include "processor/TulmaraAudioProcessor.h"
#include "ui/analyzer/AnalyzerView.h"
#include "ui/editor/FramePacing.h"
#include "ui/overlays/FloatingInfoPopover.h"
#include "ui/overlays/HelpEntry.h"
#include "ui/overlays/ManualAboutOverlay.h"
#include "ui/overlays/ProgramMessages.h"
#include "ui/overlays/SettingsOverlay.h"
#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/LogoButton.h"
#include "ui/theme/TulmaraWordmark.h"
#include "ui/theme/VerticalLedMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The product's window: brand widgets, the two header rows, the analyser area with three meters,
    and the strip of ten knobs. Knobs and switches reach their parameters through attachments;
    every other control works on the processor's own fields and methods.

    The window owns its look and feel, so theme, glow, live state and typeface belong to it alone.
    One frame loop, driven by the vertical blank with a timer as a fallback, moves everything that
    animates. It runs only while the window can be seen, and its frames and their paints keep to a
    share of the message thread, which the window shares with the host. Message thread only.
*/
class TulmaraAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit TulmaraAudioProcessorEditor (TulmaraAudioProcessor&);
    ~TulmaraAudioProcessorEditor() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    //==============================================================================
    /** The BYPASS switch: a raised key, a glowing lava lamp in standby, dimmed when powered off. */
    class LavaLampBypassButton : public juce::TextButton
    {
    public:
        LavaLampBypassButton();

        bool isStandby = false;
        bool isPoweredOff = false;
        float phase = 0.0f;

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        void paintLava (juce::Graphics&, float w, float h, float radius);
        void paintKey (juce::Graphics&, float w, float h, float radius, bool highlighted, bool down);

        juce::Image lavaImage;
    };

    /** The GLOW key: a raised key with a round dot in the glow colour. */
    class GlowSwatchButton : public juce::Button
    {
    public:
        GlowSwatchButton();

        juce::Colour swatchColor { 0xFFFFA024 };

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    /** The presets box. A pick from its menu is always reported through onChange, also a pick of
        the item it already shows (juce::ComboBox reports only changes), so that picking a
        program again after changing a knob loads it again. */
    class PresetBox : public juce::ComboBox
    {
    public:
        void showPopup() override;
    };

    //==============================================================================
    // Commands (the controls' callbacks).
    void undoOneStep();
    void redoOneStep();
    void toggleABSlot();
    void copyActiveSlotToOther();
    void resetToInit();
    void loadSelectedPreset();
    void pushUndoAndRefresh();
    void knobValueChanged (int knob);
    void updateUndoRedoButtons();
    void syncPresetSelection();

    /** The A/B buttons' texts and toggle from the processor's active slot. */
    void syncSlotButtons();

    /** Shows a state the history or the A/B switch brought back: UNDO and REDO, the slot
        buttons, the preset box and the window. */
    void showHistoryStep();
    void refreshPresetMenu (const juce::String& nameToSelect);

    void applyThemeAndGlow (int themeIndex, int glowArgb);
    void applySettingsToUi (const Tulmara::Settings&);
    void selectTheme();
    void setGlowIntensity();
    void setLogoStyle (int style);
    void setLogoColor (juce::Colour);
    void setWordmarkColor (juce::Colour);
    void settingsChanged (const Tulmara::Settings&);
    void toggleHoverTips();
    void showSettings();
    void showManual();
    void openGlowColorPicker();
    void pickLogoColor();
    void pickWordmarkColor();
    void openSaveUserPresetPopup();

    /** A message from the program around the window (the standalone's settings file, its audio
        device), in a bubble pointing at `pointAt` (a component in or around the window; the
        SETTINGS button when none is given). It replaces the message shown about the same topic
        and stays until it is withdrawn or the next click in the window, which it does not take:
        the click reaches the control under the pointer. */
    void showProgramMessage (const juce::String& message, const juce::String& topic = {}, juce::Component* pointAt = nullptr);

    /** Takes the message about the topic away, when it no longer holds. */
    void withdrawProgramMessage (const juce::String& topic);

    /** The hover help of a point in window coordinates; changes nothing. */
    HelpEntry getHelpAt (juce::Point<int> point) const;

    /** The hover dispatch: shows, moves or hides the help bubble. Run once per frame. */
    void updateHoverPopover();

    //==============================================================================
    /** Replaces the two clocks: the high-resolution millisecond counter that paces frames and the
        wall clock in milliseconds that times the hover dwell. */
    void setClocks (std::function<double()> frameClockMs, std::function<juce::int64()> wallClockMs);

    /** Replaces the question whether the window can be seen, and asks it at once; nullptr restores
        the window's own: showing, not minimised, and viewable on the X server (which also sees a
        parent window that the host unmapped). */
    void setViewabilityProbe (std::function<bool()> isViewable);

    void onVBlank();
    void advanceFrame();

    /** The window's own look and feel; every child draws with it. */
    TulmaraTheme::HardwareLookAndFeel& getHardwareLookAndFeel() noexcept { return lookAndFeel; }

private:
    friend struct EditorTestAccess;

    void timerCallback() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    /** One frame, timed together with the window's paints since the previous frame (the paints a
        frame causes follow it): the cost paces the frames that follow. */
    void runTimedFrame();
    /** Asks whether the window can be seen; starts or stops the frame sources when that changed. */
    void updateViewability();
    void askViewabilitySoon();
    void paintStarted();
    bool isWindowViewable();
    void restartFrameTimer();
    TulmaraEditor::FramePacing::Pace currentPace() const noexcept;

    void setupKnob (juce::Slider&, juce::Colour fill, bool isMix);
    void setupSwitch (juce::TextButton&, juce::Colour onColour);
    void applyKnobAndButtonColours (juce::Colour glow);
    void repaintLookAndFeelUsers();
    void repaintArea (juce::Rectangle<int>);
    juce::Slider& knob (int index);
    float backgroundScale (juce::Graphics&) const;

    //==============================================================================
    TulmaraAudioProcessor& processorRef;

    // While any editor is open, the X server's errors on JUCE's requests about windows that have
    // gone (a host's, as it hides or closes its window) do not reach the host's handler, which
    // may end the host.
    juce::SharedResourcePointer<Tulmara::Platform::WindowSystemErrors> windowSystemErrors;

    TulmaraTheme::HardwareLookAndFeel lookAndFeel;

    // The default look-and-feel while any editor is open: the window a host or the standalone
    // program puts the editor in then paints through a context the analyser can compose in.
    juce::SharedResourcePointer<PaintTarget::DefaultLookAndFeel> windowLookAndFeel;

    SpectralAnalyzerView analyzerView;
    CorvanthBrand::TulmaraWordmark wordmark;
    CorvanthBrand::LogoButton logo;
    juce::TextButton undoButton { "UNDO" }, redoButton { "REDO" };
    juce::ComboBox themeBox;
    GlowSwatchButton glowSwatch;
    juce::Slider glowKnob;
    juce::TextButton hardButton { "HARD" }, deltaButton { "DELTA" }, autoButton { "AUTO" };
    LavaLampBypassButton bypassButton;
    juce::TextButton initButton { "INIT" };
    PresetBox presetBox;
    juce::TextButton saveButton { "SAVE" }, abButton { "A / B" }, copyAbButton { "A>B" };
    juce::TextButton manualButton { "MANUAL" }, tipsButton { "TIPS" }, settingsButton { "SETTINGS" };
    SettingsOverlay settingsOverlay;
    ManualAboutOverlay manualOverlay;
    TulmaraTheme::VerticalLedMeter inMeter { TulmaraTheme::VerticalLedMeter::level, "IN" };
    TulmaraTheme::VerticalLedMeter grMeter { TulmaraTheme::VerticalLedMeter::gainReduction, "GR" };
    TulmaraTheme::VerticalLedMeter outMeter { TulmaraTheme::VerticalLedMeter::level, "OUT" };
    juce::Slider depthKnob, sharpnessKnob, selectivityKnob, curveSmoothKnob, transientKnob,
        attackKnob, releaseKnob, stereoLinkKnob, msBalanceKnob, mixKnob;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    /** Watches the switch parameters for the end of a user's gesture (see pushUndoAndRefresh). */
    class SwitchGestureWatcher;
    std::unique_ptr<SwitchGestureWatcher> switchGestures;

    FloatingInfoPopover infoPopover;
    ProgramMessages programMessages { *this };

    juce::Point<int> hoverMousePos { -1, -1 };
    juce::int64 hoverStartMs = 0;
    bool mouseInside = false;

    juce::Image backgroundCache;
    bool backgroundDirty = true;
    float backgroundCacheScale = 0.0f;
    juce::Point<int> backgroundCacheSize;

    int presetIndex = 6;
    std::vector<juce::File> presetFiles; // the file behind item id 100 + k
    juce::String shownUserPreset;        // the user preset last loaded or saved
    float grReadoutDb = 0.0f;
    float lampPhase = 0.0f;
    float brandPhase = 0.0f;
    bool wasLive = true;
    bool wasPoweredOff = false;
    int timerHz = 120;
    double lastFrameMs = 0.0;
    double lastVBlankMs = 0.0;
    float fpsEstimate = 120.0f;
    double frameCostMs = 0.0;
    double paintStartMs = -1.0, paintMsSinceFrame = 0.0;
    bool windowViewable = false;
    double lastViewabilityCheckMs = 0.0;
    bool adaptiveIdle = false;
    juce::int64 lastActiveMs = 0;
    std::unique_ptr<juce::VBlankAttachment> vblankAttachment;
    std::array<double, 10> knobValueCache {};

    std::function<double()> frameClock;
    std::function<juce::int64()> wallClock;
    std::function<bool()> viewabilityProbe;
    Tulmara::Platform::WindowViewability nativeViewability;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TulmaraAudioProcessorEditor)
};
