#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include "processor/ParameterLayout.h"
#include "ui/editor/EditorBackground.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/EditorReadouts.h"
#include "ui/overlays/DiagnosticsActions.h"
#include "ui/overlays/HelpTexts.h"
#include "ui/overlays/OverlayPopups.h"
#include "ui/theme/TextWrap.h"

//==============================================================================
/** Calls back when a user's gesture on one of the switch parameters ends. The switches' button
    attachments wrap every click in a gesture, while host automation, programs, presets and undo
    write values without one, so only the user's own clicks make undo entries. */
class TulmaraAudioProcessorEditor::SwitchGestureWatcher : private juce::AudioProcessorParameter::Listener
{
public:
    SwitchGestureWatcher (juce::AudioProcessorValueTreeState& apvts, std::function<void()> onGestureEndIn)
        : onGestureEnd (std::move (onGestureEndIn))
    {
        using namespace Tulmara::ParamIds;

        for (auto* id : { hardMode, deltaListen, autoGain, bypass })
            if (auto* p = apvts.getParameter (id))
                parameters.push_back (p);

        for (auto* p : parameters)
            p->addListener (this);
    }

    ~SwitchGestureWatcher() override
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

private:
    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int, bool gestureIsStarting) override
    {
        if (! gestureIsStarting && juce::MessageManager::existsAndIsCurrentThread() && onGestureEnd != nullptr)
            onGestureEnd();
    }

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::function<void()> onGestureEnd;
};

//==============================================================================
namespace
{
const juce::Colour roseColour { 0xFFE84F73 };
const juce::Colour greenColour { 0xFF34D399 };
const juce::Colour bypassColour { 0xFFFF4D2E };

bool isSwitchedOn (const std::atomic<float>* value) noexcept
{
    return value != nullptr && value->load() > 0.5f;
}

const char* const knobParameterIds[] = {
    Tulmara::ParamIds::depth,     Tulmara::ParamIds::sharpness, Tulmara::ParamIds::selectivity, Tulmara::ParamIds::curveSmooth,
    Tulmara::ParamIds::transientGuard, Tulmara::ParamIds::attackMs, Tulmara::ParamIds::releaseMs, Tulmara::ParamIds::stereoLink,
    Tulmara::ParamIds::msBalance, Tulmara::ParamIds::mix,
};
} // namespace

//==============================================================================
TulmaraAudioProcessorEditor::TulmaraAudioProcessorEditor (TulmaraAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      analyzerView (p),
      frameClock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      wallClock ([] { return juce::Time::currentTimeMillis(); })
{
    using namespace TulmaraEditor;
    namespace Keys = TulmaraTheme::PropertyKeys;

    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (true);

    if (&juce::LookAndFeel::getDefaultLookAndFeel() != &windowLookAndFeel.getObject())
        juce::LookAndFeel::setDefaultLookAndFeel (&windowLookAndFeel.getObject());

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    setSize (defaultWidth, defaultHeight);

    const auto glow = juce::Colour ((juce::uint32) processorRef.uiGlowArgb.load (std::memory_order_relaxed));

    analyzerView.onNodesChanged = [this] { updateUndoRedoButtons(); };
    analyzerView.onPaintStarted = [this] { paintStarted(); };
    addAndMakeVisible (analyzerView);

    wordmark.textColor = juce::Colour ((juce::uint32) processorRef.uiTulmTextArgb.load (std::memory_order_relaxed));
    wordmark.onRightClick = [this] { pickWordmarkColor(); };
    addAndMakeVisible (wordmark);

    logo.style = processorRef.uiLogoStyle.load (std::memory_order_relaxed) > 0 ? 1 : 0;
    logo.color = juce::Colour ((juce::uint32) processorRef.uiLogoArgb.load (std::memory_order_relaxed));
    logo.onStyleChanged = [this] (int style) { setLogoStyle (style); };
    logo.onRightClick = [this] { pickLogoColor(); };
    addAndMakeVisible (logo);

    undoButton.setClickingTogglesState (false);
    undoButton.onClick = [this] { undoOneStep(); };
    addAndMakeVisible (undoButton);
    redoButton.setClickingTogglesState (false);
    redoButton.onClick = [this] { redoOneStep(); };
    addAndMakeVisible (redoButton);

    const auto& themes = TulmaraTheme::getThemeTable();

    for (int i = 0; i < TulmaraTheme::numThemes; ++i)
        themeBox.addItem (juce::String (themes[(size_t) i].name).toUpperCase(), i + 1);

    themeBox.setSelectedId (processorRef.uiThemeIndex.load (std::memory_order_relaxed) + 1, juce::dontSendNotification);
    themeBox.onChange = [this] { selectTheme(); };
    addAndMakeVisible (themeBox);

    glowSwatch.onClick = [this] { openGlowColorPicker(); };
    addAndMakeVisible (glowSwatch);

    glowKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    glowKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    glowKnob.setRange (0.0, 200.0, 1.0);
    glowKnob.setDoubleClickReturnValue (true, 100.0);
    glowKnob.getProperties().set (Keys::isGlowDimmer, true);
    glowKnob.setValue (std::round (processorRef.uiGlowIntensity.load (std::memory_order_relaxed) * 100.0f), juce::dontSendNotification);
    glowKnob.setColour (juce::Slider::rotarySliderFillColourId, glow);
    glowKnob.onValueChange = [this] { setGlowIntensity(); };
    addAndMakeVisible (glowKnob);

    initButton.setClickingTogglesState (false);
    initButton.setToggleState (false, juce::dontSendNotification);
    initButton.getProperties().set (Keys::isMomentaryGlow, true);
    initButton.setColour (juce::TextButton::buttonOnColourId, glow);
    initButton.onClick = [this] { resetToInit(); };
    addAndMakeVisible (initButton);

    presetBox.setTextWhenNothingSelected ("PRESETS");
    presetBox.setTextWhenNoChoicesAvailable ("PRESETS");
    presetBox.getProperties().set (Keys::keepsTextSize, true); // a long user preset name ends in "..."
    presetBox.onChange = [this] { loadSelectedPreset(); };
    addAndMakeVisible (presetBox);

    // The brand widgets' glows reach under these two, which a step of the glows' breathing would
    // draw again: kept as pictures, they are composed over the new glow instead.
    initButton.setBufferedToImage (true);
    presetBox.setBufferedToImage (true);

    refreshPresetMenu ({});
    syncPresetSelection();

    saveButton.onClick = [this] { openSaveUserPresetPopup(); };
    addAndMakeVisible (saveButton);

    abButton.setClickingTogglesState (true);
    syncSlotButtons();
    abButton.setColour (juce::TextButton::buttonOnColourId, greenColour);
    abButton.onClick = [this] { toggleABSlot(); };
    addAndMakeVisible (abButton);

    copyAbButton.getProperties().set (Keys::isMomentaryGlow, true);
    copyAbButton.setColour (juce::TextButton::buttonOnColourId, glow);
    copyAbButton.onClick = [this] { copyActiveSlotToOther(); };
    addAndMakeVisible (copyAbButton);

    manualButton.onClick = [this] { showManual(); };
    addAndMakeVisible (manualButton);

    tipsButton.setClickingTogglesState (true);
    tipsButton.setColour (juce::TextButton::buttonOnColourId, glow);
    tipsButton.setToggleState (processorRef.userSettings.hoverGuidancePopouts, juce::dontSendNotification);
    tipsButton.onClick = [this] { toggleHoverTips(); };
    addAndMakeVisible (tipsButton);

    settingsButton.onClick = [this] { showSettings(); };
    addAndMakeVisible (settingsButton);

    setupSwitch (hardButton, glow);
    deltaButton.getProperties().set (Keys::isDeltaBtn, true);
    setupSwitch (deltaButton, roseColour);
    setupSwitch (autoButton, greenColour);
    setupSwitch (bypassButton, bypassColour);

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    auto& apvts = processorRef.apvts;
    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (apvts, Tulmara::ParamIds::hardMode, hardButton));
    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (apvts, Tulmara::ParamIds::deltaListen, deltaButton));
    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (apvts, Tulmara::ParamIds::autoGain, autoButton));
    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (apvts, Tulmara::ParamIds::bypass, bypassButton));

    // The meters keep the window's surface behind them. Besides the background, the standby
    // halo round the bypass lamp reaches under them, breathing with the lamp's phase.
    for (auto* meter : { &inMeter, &grMeter, &outMeter })
    {
        meter->behindPictureKey = [this]
        {
            const auto halo = isSwitchedOn (processorRef.bypassValue) && ! isSwitchedOn (processorRef.hostBypassValue);
            return std::vector<double> { halo ? (double) lampPhase : -1.0, (double) lookAndFeel.glowIntensity };
        };

        meter->onPaintStarted = [this] { paintStarted(); };

        addAndMakeVisible (*meter);
    }

    const auto& theme = TulmaraTheme::getTheme (processorRef.uiThemeIndex.load (std::memory_order_relaxed));
    depthKnob.getProperties().set (Keys::isDepthKnob, true);

    for (int i = 0; i < 10; ++i)
        setupKnob (knob (i), i == 0 ? depthColourFor (glow, theme) : (i == 9 ? mixColourFor (glow) : glow), i == 9);

    depthKnob.setDoubleClickReturnValue (true, 0.0);

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    for (int i = 0; i < 10; ++i)
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (apvts, knobParameterIds[i], knob (i)));

    for (int i = 0; i < 10; ++i)
        knobValueCache[(size_t) i] = knob (i).getValue();

    settingsOverlay.settings = processorRef.userSettings;
    settingsOverlay.clearStatus();
    settingsOverlay.syncControls();
    settingsOverlay.onSettingsChanged = [this] (const Tulmara::Settings& s) { settingsChanged (s); };
    settingsOverlay.onCopyDiagnostics = [this] { return DiagnosticsActions::copyReport (processorRef); };
    settingsOverlay.setAlwaysOnTop (true);
    addChildComponent (settingsOverlay);

    manualOverlay.setAlwaysOnTop (true);
    addChildComponent (manualOverlay);
    infoPopover.setAlwaysOnTop (true);
    addChildComponent (infoPopover);

    switchGestures = std::make_unique<SwitchGestureWatcher> (apvts, [this] { pushUndoAndRefresh(); });

    addMouseListener (this, true);

    // Frames start once the window can be seen (the frame timer asks until then).
    askViewabilitySoon();

    applyThemeAndGlow (processorRef.uiThemeIndex.load (std::memory_order_relaxed), processorRef.uiGlowArgb.load (std::memory_order_relaxed));
    applySettingsToUi (Tulmara::Settings (processorRef.userSettings));
    updateUndoRedoButtons();
}

TulmaraAudioProcessorEditor::~TulmaraAudioProcessorEditor()
{
    OverlayPopups::closePopupsOf (*this);
    vblankAttachment.reset();
    stopTimer();
    removeMouseListener (this);
    switchGestures.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
juce::Slider& TulmaraAudioProcessorEditor::knob (int index)
{
    juce::Slider* const knobs[] = { &depthKnob, &sharpnessKnob, &selectivityKnob, &curveSmoothKnob, &transientKnob,
                                    &attackKnob, &releaseKnob, &stereoLinkKnob, &msBalanceKnob, &mixKnob };
    return *knobs[juce::jlimit (0, 9, index)];
}

void TulmaraAudioProcessorEditor::setupKnob (juce::Slider& s, juce::Colour fill, bool isMix)
{
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    s.setColour (juce::Slider::rotarySliderFillColourId, fill);

    if (isMix)
        s.getProperties().set (TulmaraTheme::PropertyKeys::isMixKnob, true);

    const auto index = [this, &s]
    {
        for (int i = 0; i < 10; ++i)
            if (&knob (i) == &s)
                return i;
        return 0;
    }();

    s.onValueChange = [this, index] { knobValueChanged (index); };
    s.onDragEnd = [this] { pushUndoAndRefresh(); };
    addAndMakeVisible (s);
}

void TulmaraAudioProcessorEditor::setupSwitch (juce::TextButton& b, juce::Colour onColour)
{
    b.setClickingTogglesState (true);
    b.setColour (juce::TextButton::buttonOnColourId, onColour);
    // The undo entry of a click comes from the end of the parameter gesture (SwitchGestureWatcher):
    // onClick also runs when an attachment follows a value set by the host or a preset.
    b.onClick = [this] { updateUndoRedoButtons(); };
    addAndMakeVisible (b);
}

//==============================================================================
void TulmaraAudioProcessorEditor::resized()
{
    // Also called for a new font scale or typeface, which leave the background as it is.
    if (getWidth() != backgroundCacheSize.x || getHeight() != backgroundCacheSize.y)
        backgroundDirty = true;

    const auto l = TulmaraEditor::computeEditorLayout (getWidth(), getHeight(), lookAndFeel.fontScale);

    analyzerView.setBounds (l.analyzer);
    wordmark.setBounds (l.wordmark);
    logo.setBounds (l.logo);
    bypassButton.setBounds (l.bypassButton);
    autoButton.setBounds (l.autoButton);
    deltaButton.setBounds (l.deltaButton);
    hardButton.setBounds (l.hardButton);
    glowKnob.setBounds (l.glowKnob);
    glowSwatch.setBounds (l.glowSwatch);
    themeBox.setBounds (l.themeBox);
    redoButton.setBounds (l.redoButton);
    undoButton.setBounds (l.undoButton);
    initButton.setBounds (l.initButton);
    settingsButton.setBounds (l.settingsButton);
    tipsButton.setBounds (l.tipsButton);
    manualButton.setBounds (l.manualButton);
    presetBox.setBounds (l.presetBox);
    saveButton.setBounds (l.saveButton);
    abButton.setBounds (l.abButton);
    copyAbButton.setBounds (l.copyAbButton);
    inMeter.setBounds (l.inMeter);
    grMeter.setBounds (l.grMeter);
    outMeter.setBounds (l.outMeter);

    for (int i = 0; i < 10; ++i)
        knob (i).setBounds (l.knobs[(size_t) i]);

    settingsOverlay.setBounds (l.overlay);
    manualOverlay.setBounds (l.overlay);
}

//==============================================================================
float TulmaraAudioProcessorEditor::backgroundScale (juce::Graphics& g) const
{
    // The component's own scale, or the display's where the platform renders at a higher pixel
    // density (the context knows it; the component scale does not on every platform).
    const auto scale = juce::jmax (juce::Component::getApproximateScaleFactorForComponent (this),
                                   g.getInternalContext().getPhysicalPixelScaleFactor());
    return juce::jlimit (1.0f, 3.0f, scale);
}

void TulmaraAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintStarted();

    const auto W = getWidth(), H = getHeight();
    const auto scale = backgroundScale (g);

    if ((backgroundDirty || ! backgroundCache.isValid() || scale != backgroundCacheScale) && W > 0 && H > 0)
    {
        backgroundCache = TulmaraEditor::renderEditorBackground (W, H, scale, lookAndFeel.getCurrentTheme(), lookAndFeel.fontScale);
        backgroundCacheScale = scale;
        backgroundCacheSize = { W, H };
        backgroundDirty = false;
    }

    if (backgroundCache.isValid())
    {
        const auto toWindow = juce::AffineTransform::scale ((float) W / (float) backgroundCache.getWidth(),
                                                            (float) H / (float) backgroundCache.getHeight());
        const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        juce::Graphics::ScopedSaveState saved (g);

        if ((float) backgroundCache.getWidth() == pixelScale * (float) W && (float) backgroundCache.getHeight() == pixelScale * (float) H)
        {
            // One kept pixel to one device pixel: a fill copies it into each rectangle of the
            // clip in turn, where drawing the image would first cut the whole window's outline
            // down to the clip.
            g.setFillType (juce::FillType (backgroundCache, toWindow));
            g.fillRect (getLocalBounds());
        }
        else
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (backgroundCache, toWindow);
        }
    }

    TulmaraEditor::ReadoutState s;
    s.width = W;
    s.height = H;
    s.bypassOn = isSwitchedOn (processorRef.bypassValue);
    s.poweredOff = isSwitchedOn (processorRef.hostBypassValue);
    s.lampPhase = lampPhase;
    s.reductionDb = grReadoutDb;
    s.bypassButton = bypassButton.getBounds();
    s.inMeter = inMeter.getBounds();
    s.grMeter = grMeter.getBounds();
    s.outMeter = outMeter.getBounds();

    for (int i = 0; i < 10; ++i)
    {
        s.knobs[(size_t) i] = knob (i).getBounds();
        s.knobValues[(size_t) i] = knob (i).getValue();
    }

    TulmaraEditor::paintReadouts (g, s, lookAndFeel);
}

void TulmaraAudioProcessorEditor::repaintArea (juce::Rectangle<int> area)
{
    area = area.getIntersection (getLocalBounds());

    if (! area.isEmpty())
        repaint (area);
}

//==============================================================================
bool TulmaraAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        for (auto* overlay : { static_cast<juce::Component*> (&manualOverlay), static_cast<juce::Component*> (&settingsOverlay) })
        {
            if (overlay->isVisible())
            {
                overlay->setVisible (false);
                return true;
            }
        }

        return false;
    }

    const auto isZ = key.getKeyCode() == 'z' || key.getKeyCode() == 'Z';

    if (! (mods.isCtrlDown() && isZ))
        return false;

    if (! (mods.isShiftDown() ? processorRef.redo() : processorRef.undo()))
        return false;

    showHistoryStep();
    return true;
}

//==============================================================================
void TulmaraAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    mouseInside = true;

    const auto dx = (double) (p.x - hoverMousePos.x), dy = (double) (p.y - hoverMousePos.y);

    // Small tremors neither move the bubble nor restart the dwell.
    if ((int) std::sqrt (dx * dx + dy * dy) < 5)
        return;

    hoverMousePos = p;

    if (infoPopover.isVisible())
        updateHoverPopover();
    else
        hoverStartMs = wallClock();
}

void TulmaraAudioProcessorEditor::mouseExit (const juce::MouseEvent& e)
{
    // The exit arrives from whichever component was under the pointer: the window, a control, or
    // an overlay that covers the window. The pointer has left only when it is outside the window.
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;

    mouseInside = false;
    infoPopover.hideAndClear();
}

void TulmaraAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    infoPopover.hideAndClear();
    hoverStartMs = wallClock() + 600;

    // Keys reach the window once it has the focus; controls that take the focus themselves pass
    // the keys they do not use on to it.
    if (e.eventComponent != nullptr && ! e.eventComponent->getWantsKeyboardFocus() && isShowing())
        grabKeyboardFocus();
}

void TulmaraAudioProcessorEditor::mouseUp (const juce::MouseEvent& e)
{
    // A drag brings no moves, so the pointer is where the release says. Help waits for a new
    // rest there (and, after a click, for the time a press holds it back).
    hoverMousePos = e.getEventRelativeTo (this).getPosition();
    mouseInside = getLocalBounds().contains (hoverMousePos);
    hoverStartMs = std::max (hoverStartMs, wallClock());
}

HelpEntry TulmaraAudioProcessorEditor::getHelpAt (juce::Point<int> point) const
{
    using C = TulmaraHelp::Control;
    TulmaraHelp::EditorHelpLayout layout;
    layout.windowBounds = getLocalBounds();

    const std::pair<C, const juce::Component*> children[] = {
        { C::wordmark, &wordmark }, { C::logo, &logo }, { C::glowKnob, &glowKnob }, { C::undoButton, &undoButton },
        { C::redoButton, &redoButton }, { C::themeBox, &themeBox }, { C::glowSwatch, &glowSwatch }, { C::hardButton, &hardButton },
        { C::deltaButton, &deltaButton }, { C::autoButton, &autoButton }, { C::bypassButton, &bypassButton },
        { C::initButton, &initButton }, { C::presetsBox, &presetBox }, { C::saveButton, &saveButton }, { C::abSlotButton, &abButton },
        { C::copySlotButton, &copyAbButton }, { C::manualButton, &manualButton }, { C::tipsButton, &tipsButton },
        { C::settingsButton, &settingsButton }, { C::analyser, &analyzerView }, { C::inMeter, &inMeter }, { C::grMeter, &grMeter },
        { C::outMeter, &outMeter }, { C::depthKnob, &depthKnob }, { C::sharpnessKnob, &sharpnessKnob },
        { C::selectivityKnob, &selectivityKnob }, { C::curveSmoothKnob, &curveSmoothKnob }, { C::transientKnob, &transientKnob },
        { C::attackKnob, &attackKnob }, { C::releaseKnob, &releaseKnob }, { C::stereoLinkKnob, &stereoLinkKnob },
        { C::msBalanceKnob, &msBalanceKnob }, { C::mixKnob, &mixKnob },
    };

    for (const auto& [control, child] : children)
        layout[control] = child->getBounds();

    TulmaraHelp::EditorHelpValues values;
    values.logoStyle = logo.style;
    values.glowPercent = glowKnob.getValue();
    values.historySize = (int) processorRef.history.size();
    values.historyPos = processorRef.historyPos;

    return TulmaraHelp::findEditorHelp (point, layout, values,
                                        [this] (juce::Point<int> local) { return analyzerView.getHelpAt (local); });
}

void TulmaraAudioProcessorEditor::updateHoverPopover()
{
    // While a popup, call-out, menu or list is open no help shows. The window under it hears
    // neither the pointer leaving nor coming back (the popup holds the pointer), so after it
    // closes help waits until a move shows the pointer in the window, and then for a new rest.
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
    {
        infoPopover.hideAndClear();
        mouseInside = false;
        hoverStartMs = wallClock();
        return;
    }

    // Over a program message the pointer is on the message, not on the control under it.
    if (auto* bubble = programMessages.getBubble(); bubble != nullptr && bubble->covers (hoverMousePos))
    {
        infoPopover.hideAndClear();
        return;
    }

    // The buttons as the window's own mouse events left them. Asking the windowing system for the
    // buttons now would, on X11, also overwrite the state JUCE follows the events with: a drag read
    // only after its release (a quick flick, or one the host's busy thread reads late) would then
    // end at its first move.
    if (! processorRef.userSettings.hoverGuidancePopouts || ! mouseInside || ! windowViewable || manualOverlay.isVisible()
        || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        infoPopover.hideAndClear();
        return;
    }

    if (! infoPopover.isVisible() && wallClock() - hoverStartMs < 220)
        return;

    const auto help = settingsOverlay.isVisible() ? settingsOverlay.getHelpAt (hoverMousePos - settingsOverlay.getPosition())
                                                  : getHelpAt (hoverMousePos);

    if (help.title.isEmpty())
    {
        infoPopover.hideAndClear();
        return;
    }

    const auto title = TulmaraTheme::TextWrap::upperCaseOutsidePaths (help.title);
    const auto body = TulmaraTheme::TextWrap::upperCaseOutsidePaths (help.body);
    const auto changed = title != infoPopover.title || body != infoPopover.body;
    infoPopover.title = title;
    infoPopover.body = body;

    const auto W = getWidth(), H = getHeight();
    const auto size = popoverSizeFor (title, body, lookAndFeel.fontScale, lookAndFeel.fontIndex, W, H);
    const auto placement = placePopover (hoverMousePos, size.x, size.y, W, H);

    if (placement.bounds != infoPopover.getBounds() || changed || ! infoPopover.isVisible())
    {
        infoPopover.setBounds (placement.bounds);
        infoPopover.isAboveCursor = placement.isAboveCursor;
        infoPopover.arrowX = placement.arrowX;
        infoPopover.setVisible (true);
        infoPopover.toFront (false);
        infoPopover.repaint();
    }

    infoPopover.toFront (false);
}
