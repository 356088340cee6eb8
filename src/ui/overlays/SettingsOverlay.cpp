/*
 * Builds and runs the settings panel. The constructor creates every control and wires each click
 * to write one field of the working `settings` copy; choiceMade then resyncs all controls from
 * that copy and passes the whole record to onSettingsChanged. Geometry comes from SettingsLayout
 * through panel(), which resized, paint and getHelpAt all call, so placed controls, drawing and
 * help hit-testing agree on one layout. syncControls is the one place that sets toggle lit state
 * and combo selections, and it does so without notifications, so a sync never loops back into a
 * change. The footer shows a health line, built from the last diagnostics status and the shared
 * diagnostics counters, and shrunk until it fits.
 */
#include "ui/overlays/SettingsOverlay.h"

#include "diagnostics/CrashHandler.h"
#include "diagnostics/Diagnostics.h"
#include "ui/overlays/HelpTexts.h"
#include "ui/theme/HardwareLookAndFeel.h"

namespace SettingsRows
{
// Row captions indexed by row number 0..numRows-1. paint draws them by that index, and getHelpAt
// uses the same numbering into settingsRowHelp, so a caption and its help entry must stay at the
// same index.
const char* const labels[SettingsLayout::numRows] = {
    "OUTPUT PEAK TRACE", "LIVE INPUT SPECTRUM", "PROCESSED OUTPUT SPECTRUM", "SUPPRESSION CURTAIN",
    "SUB-500 HZ ADAPTIVE FOCUS", "NOTCH AUDITION INVERT", "PRECISION SCROLL Q", "AUDITION BLEND",
    "ANALYZER BALLISTICS", "VISUAL ENGINE LOAD", "ADAPTIVE CEILING", "INTERFACE TYPEFACE (100)",
    "DEPTH OVERDRIVE (0-200%)", "MIX METER & DELTA",
};

// Pointers to the seven boolean members edited by rows 0-6, in row order. Entry i is the field of
// row i, so the ON/OFF lambdas and syncControls both read and write through
// settings.*flagFields[i].
bool Tulmara::Settings::* const flagFields[7] = {
    &Tulmara::Settings::outputPeakTrace,     &Tulmara::Settings::liveInputSpectrum,
    &Tulmara::Settings::processedOutputSpectrum, &Tulmara::Settings::suppressionCurtain,
    &Tulmara::Settings::sub500AdaptiveFocus, &Tulmara::Settings::notchAuditionInvert,
    &Tulmara::Settings::precisionScrollQ,
};

// Maps a three-way row to its int32_t member. Every caller dereferences the result, so callers
// pass only rows 7, 8, 9, 12 or 13.
int32_t Tulmara::Settings::*choiceField (int row) noexcept
{
    switch (row)
    {
        case 7:  return &Tulmara::Settings::auditionBlend;
        case 8:  return &Tulmara::Settings::ballistics;
        case 9:  return &Tulmara::Settings::visualLoad;
        case 12: return &Tulmara::Settings::depthOverdrive;
        case 13: return &Tulmara::Settings::mixTelemetry;
        default: return nullptr;
    }
}

// Option captions of a three-way row, where index v is the caption of stored value v. Any row not
// listed, not just 13, falls to the default and gets the mix-meter captions. The arrays are
// function statics, so the returned references stay valid for the whole run.
const std::array<const char*, 3>& choiceLabels (int row) noexcept
{
    static const std::array<const char*, 3> blend { "SUBTLE", "BALANCED", "FULL" };
    static const std::array<const char*, 3> ballistics { "TULMY", "MUSICAL", "SNAPPY" };
    static const std::array<const char*, 3> load { "ECO", "ULTRA", "ADAPTIVE" };
    static const std::array<const char*, 3> overdrive { "2X UNLOCK", "CEILING CAP", "EARLY 2X" };
    static const std::array<const char*, 3> mixMeter { "GR + DELTA", "GR ONLY", "AUDIO ONLY" };

    switch (row)
    {
        case 7:  return blend;
        case 8:  return ballistics;
        case 9:  return load;
        case 12: return overdrive;
        default: return mixMeter;
    }
}
} // namespace SettingsRows

namespace
{
    // Ceiling captions in combo order: item id i + 1 shows entry i. The id-to-dB conversion lives
    // in SettingsLayout::ceilingDbForItem and ceilingItemFor, so these captions have to follow the
    // same order as those mappings.
    const char* const ceilingItems[] = {
        "-3 DB (MASTERING POLISH)", "-6 DB (GENTLE CONTROL)", "-10 DB (BALANCED TAMING)",
        "-14 DB (STUDIO PRECISION)", "-18 DB (MAXIMUM SURGICAL)",
    };

    // The three-way rows, walked by syncControls and resized. The constructor names the same rows
    // in separate calls so that controls are created in on-screen order.
    constexpr int threeWayRows[] = { 7, 8, 9, 12, 13 };
} // namespace

// Passes an empty name to juce::Button; the caption shown is the separate `label` member, drawn by
// paintButton.
SettingsOverlay::MoltenGlassToggle::MoltenGlassToggle() : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

//==============================================================================
SettingsOverlay::SettingsOverlay()
{
    onRevealLogsFolder = [] { return Tulmara::revealDiagnosticsFolder(); };

    // Closing only hides the overlay. Nothing is reset here: the working settings and the status
    // stay as they are.
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    // Each flag row gets an ON and an OFF toggle. A click writes true or false to the row's field,
    // and choiceMade then lights the matching toggle, because setupToggle never sets isOn itself.
    for (int i = 0; i < 7; ++i)
    {
        setupToggle (onToggles[(size_t) i], "ON", [this, i] { settings.*SettingsRows::flagFields[i] = true; choiceMade(); });
        setupToggle (offToggles[(size_t) i], "OFF", [this, i] { settings.*SettingsRows::flagFields[i] = false; choiceMade(); });
    }

    // Creates the three toggles of a three-way row; clicking option v stores v in the row's choice
    // field.
    const auto setupRow = [this] (int row)
    {
        auto& toggles = *threeWayToggles (row);

        for (int v = 0; v < 3; ++v)
            setupToggle (toggles[(size_t) v], SettingsRows::choiceLabels (row)[(size_t) v],
                         [this, row, v] { settings.*SettingsRows::choiceField (row) = v; choiceMade(); });
    };

    // Rows are built top to bottom: 7, 8 and 9 here, then the combo rows 10 and 11, then 12 and
    // 13. Children are therefore appended in the order they appear on screen.
    setupRow (7);
    setupRow (8);
    setupRow (9);

    // Ceiling items take ids 1..5, because JUCE reserves id 0 for "no selection".
    for (int i = 0; i < 5; ++i)
        ceilingBox.addItem (ceilingItems[i], i + 1);

    ceilingBox.onChange = [this]
    {
        // getSelectedId returns 0 when nothing is selected. ceilingDbForItem reads ids outside
        // 1..5 as the nearest end, so this still yields a valid ceiling.
        settings.adaptiveCeilingDb = SettingsLayout::ceilingDbForItem (ceilingBox.getSelectedId());
        choiceMade();
    };
    addAndMakeVisible (ceilingBox);

    const auto& fonts = TulmaraTheme::getFontTable();

    // An item's id is its font index + 1. The id is kept even when an entry with an empty label is
    // skipped, so every id still maps back to its own table row.
    for (int i = 0; i < TulmaraTheme::numFonts; ++i)
        if (const juce::String label (fonts[(size_t) i].label); label.isNotEmpty())
            fontBox.addItem (label, i + 1);

    fontBox.onChange = [this]
    {
        const auto id = fontBox.getSelectedId();
        // Turns an id back into a font index. Ids 0 (no selection) and 1 both give 0, id 57 gives
        // 56, and any id past 100 is clamped to 99.
        settings.fontIndex = id < 2 ? 0 : std::min (99, id - 1);
        choiceMade();
    };
    addAndMakeVisible (fontBox);

    setupRow (12);
    setupRow (13);

    copyReportButton.label = "COPY DIAGNOSTIC REPORT";
    // When no copier is connected, the click does nothing and sets no status. Otherwise
    // DiagnosticsActions turns the outcome into a message and a failure flag, which then show in
    // the health line.
    copyReportButton.onClick = [this]
    {
        if (onCopyDiagnostics == nullptr)
            return;

        bool failed = false;
        const auto message = DiagnosticsActions::copyMessage (onCopyDiagnostics(), failed);
        setStatus (message, failed);
    };
    addAndMakeVisible (copyReportButton);

    openLogsButton.label = "OPEN DIAGNOSTIC LOGS FOLDER";
    openLogsButton.onClick = [this]
    {
        // A missing handler counts as a launch that did not start. The && keeps an empty
        // std::function from being called.
        const auto started = onRevealLogsFolder != nullptr && onRevealLogsFolder();
        bool failed = false;
        const auto message = DiagnosticsActions::revealMessage (started, failed);
        setStatus (message, failed);
    };
    addAndMakeVisible (openLogsButton);

    // The overlay starts hidden, and when shown it stays above its sibling components.
    setVisible (false);
    setAlwaysOnTop (true);
}

SettingsOverlay::~SettingsOverlay() = default;

// Gives a toggle its caption and click action and appends it as a child. setVisible(true) comes
// first because addChildComponent leaves visibility unchanged; this way the toggle shows whenever
// the overlay does.
void SettingsOverlay::setupToggle (MoltenGlassToggle& toggle, const juce::String& label, std::function<void()> onClick)
{
    toggle.label = label;
    toggle.repaint();
    toggle.onClick = std::move (onClick);
    toggle.setVisible (true);
    addChildComponent (toggle, -1);
}

// Maps a three-way row to its toggle array. Other rows give nullptr, which callers avoid by
// passing only three-way rows.
std::array<SettingsOverlay::MoltenGlassToggle, 3>* SettingsOverlay::threeWayToggles (int row)
{
    switch (row)
    {
        case 7:  return &blendToggles;
        case 8:  return &ballisticsToggles;
        case 9:  return &visualLoadToggles;
        case 12: return &overdriveToggles;
        case 13: return &mixMeterToggles;
        default: return nullptr;
    }
}

// Every control action ends here. Controls are resynced before the callback so they already show
// the new choice, and the callback receives the whole settings record, not just the field that
// changed.
void SettingsOverlay::choiceMade()
{
    syncControls();

    if (onSettingsChanged != nullptr)
        onSettingsChanged (settings);
}

// Only stores the message and repaints. The message reaches the screen through currentHealthLine,
// where it takes precedence over the warning and the health summary.
void SettingsOverlay::setStatus (const juce::String& message, bool isFailure)
{
    statusMessage = message;
    statusIsFailure = isFailure;
    repaint();
}

void SettingsOverlay::clearStatus()
{
    setStatus ({}, false);
}

void SettingsOverlay::syncControls()
{
    // The ON and OFF toggles of a flag row are always lit as opposites.
    for (size_t i = 0; i < 7; ++i)
    {
        const auto on = settings.*SettingsRows::flagFields[i];
        onToggles[i].isOn = on;
        offToggles[i].isOn = ! on;
        onToggles[i].repaint();
        offToggles[i].repaint();
    }

    for (auto row : threeWayRows)
    {
        auto& toggles = *threeWayToggles (row);
        // A stored value outside 0..2 lights none of the three toggles.
        const auto value = settings.*SettingsRows::choiceField (row);

        for (int v = 0; v < 3; ++v)
        {
            toggles[(size_t) v].isOn = value == v;
            toggles[(size_t) v].repaint();
        }
    }

    // dontSendNotification keeps these updates from firing onChange. Otherwise onChange would call
    // choiceMade, sync again and report a change the user never made.
    ceilingBox.setSelectedId (SettingsLayout::ceilingItemFor (settings.adaptiveCeilingDb), juce::dontSendNotification);
    // Clamps the font index to 0..99 and shifts it to its item id, the inverse of the conversion
    // in fontBox.onChange.
    fontBox.setSelectedId (juce::jlimit (0, 99, (int) settings.fontIndex) + 1, juce::dontSendNotification);

    // Combo colours are reapplied on every sync, so each combo outline follows the look and feel's
    // current glow colour at alpha 0x8c.
    const auto glow = TulmaraTheme::hardwareLookAndFeelOf (*this).glowColor;

    for (auto* box : { &ceilingBox, &fontBox })
    {
        box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x28ffffff));
        box->setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
        box->setColour (juce::ComboBox::outlineColourId, glow.withAlpha ((juce::uint8) 0x8c));
    }

    // Relayout is needed because panel() depends on the look and feel's font scale and typeface,
    // which set both the panel size and the footer button widths.
    resized();
    repaint();
}

// Recomputes the layout on every call from the current size and look and feel, then widens the two
// footer buttons as far as their captions need. The const_cast is there because the look-and-feel
// lookup takes a non-const component.
SettingsLayout::Panel SettingsOverlay::panel() const
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (const_cast<SettingsOverlay&> (*this));
    auto p = SettingsLayout::computePanel (getWidth(), getHeight(), lf.fontScale);
    p.copyReportWidth = SettingsDrawing::footerButtonWidth (lf, copyReportButton.label, p.copyReportWidth);
    p.openLogsWidth = SettingsDrawing::footerButtonWidth (lf, openLogsButton.label, p.openLogsWidth);
    return p;
}

juce::Rectangle<int> SettingsOverlay::getPanelBounds() const
{
    return panel().bounds;
}

void SettingsOverlay::resized()
{
    const auto p = panel();
    closeButton.setBounds (SettingsLayout::closeButtonBounds (p));

    for (int i = 0; i < 7; ++i)
    {
        onToggles[(size_t) i].setBounds (SettingsLayout::controlBounds (p, i, 0));
        offToggles[(size_t) i].setBounds (SettingsLayout::controlBounds (p, i, 1));
    }

    for (auto row : threeWayRows)
        for (int v = 0; v < 3; ++v)
            (*threeWayToggles (row))[(size_t) v].setBounds (SettingsLayout::controlBounds (p, row, v));

    ceilingBox.setBounds (SettingsLayout::controlBounds (p, 10, 0));
    fontBox.setBounds (SettingsLayout::controlBounds (p, 11, 0));
    openLogsButton.setBounds (SettingsLayout::openLogsButtonBounds (p));
    copyReportButton.setBounds (SettingsLayout::copyReportButtonBounds (p));
}

// Clicks on child controls go to those children. A press on the panel's own background reaches
// here but is ignored, while a press on the veil outside the panel closes the overlay.
void SettingsOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! getPanelBounds().contains (e.getPosition()))
        setVisible (false);
}

// The diagnostics buttons are tested first, so they win wherever they overlap the panel. A point
// inside the panel but off every row gives an empty entry, and so does any point on the veil.
HelpEntry SettingsOverlay::getHelpAt (juce::Point<int> point) const
{
    using TulmaraHelp::containsPoint;

    if (containsPoint (copyReportButton.getBounds(), point))
        return TulmaraHelp::copyReportHelp();

    if (containsPoint (openLogsButton.getBounds(), point))
        return TulmaraHelp::openLogsHelp();

    const auto p = panel();

    if (! containsPoint (p.bounds, point))
        return {};

    const auto row = SettingsLayout::rowAt (p, point.y);
    return row >= 0 ? TulmaraHelp::settingsRowHelp()[(size_t) row] : HelpEntry {};
}

SettingsLayout::HealthLine SettingsOverlay::currentHealthLine() const
{
    // Each counter is read with its own relaxed load, so the three values need not come from the
    // same instant.
    auto& record = Tulmara::getDiagnosticsState();

    SettingsLayout::HealthInputs in;
    in.statusMessage = statusMessage;
    in.statusIsFailure = statusIsFailure;
    in.crashLogFound = Tulmara::hasCrashLog();
    in.runtimeErrors = record.runtimeErrors.load (std::memory_order_relaxed);
    in.nanInfFixes = record.nanInfFixes.load (std::memory_order_relaxed);
    in.frameRateHz = frameRateHz;
    in.peakDspTimeUs = record.peakDspTimeUs.load (std::memory_order_relaxed);
    return SettingsLayout::makeHealthLine (in);
}

void SettingsOverlay::paint (juce::Graphics& g)
{
    const auto p = panel();
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);

    // Paints a translucent veil over the whole overlay first, then draws the panel on top of it.
    g.fillAll (juce::Colour (0x52050810));
    paintPanel (g, p.bounds);

    const auto px = p.bounds.getX();
    const auto py = p.bounds.getY();
    const auto pr = p.bounds.getRight();
    const auto pb = p.bounds.getBottom();

    g.setColour (juce::Colour (0xf2ffffff));
    TulmaraTheme::drawFittedThemeText (g, "TULMARA SETTINGS", { px + 22, py + 10, p.bounds.getWidth() - 78, 28 }, 14.5f,
                                       juce::Justification::centredLeft, lf);

    g.setColour (juce::Colour (0x1affffff));
    // The header rule sits 44 px below the panel top, just above the first row, which
    // Panel::rowTop places 50 px down.
    g.fillRect (px + 18, py + 44, pr - 18 - (px + 18), 1);

    for (int row = 0; row < SettingsLayout::numRows; ++row)
    {
        const auto top = p.rowTop (row);

        // Odd rows get a faint band that starts 1 px above the row and is 2 px shorter than it, so
        // a 22 px row gets a 20 px band.
        if (row % 2 == 1)
        {
            g.setColour (juce::Colour (0x09ffffff));
            g.fillRoundedRectangle ((float) (px + 14), (float) (top - 1), (float) (p.bounds.getWidth() - 28), (float) (p.rowHeight - 2), 6.0f);
        }

        const auto icon = SettingsLayout::iconBox (p, row);
        SettingsDrawing::paintRowIcon (g, row, (float) icon.getX(), (float) icon.getY(), settings, lf);

        g.setColour (juce::Colour (0xfff1f5f9));
        TulmaraTheme::drawFittedThemeText (g, SettingsRows::labels[row], SettingsLayout::labelBox (p, row), 10.6f,
                                           juce::Justification::centredLeft, lf);
    }

    g.setColour (juce::Colour (0x1affffff));
    // The footer rule sits 44 px above the panel bottom, over the health line and the diagnostics
    // buttons.
    g.fillRect (px + 18, pb - 44, pr - 18 - (px + 18), 1);

    const auto health = healthLineText();
    ManualPages::drawPageText (g, health);
}

ManualPages::PageText SettingsOverlay::healthLineText() const
{
    const auto line = currentHealthLine();
    return fitHealthLine (TulmaraTheme::hardwareLookAndFeelOf (const_cast<SettingsOverlay&> (*this)), line.text, line.colour,
                          SettingsLayout::healthLineBox (panel()));
}

// Tries font heights starting at 9.2 x font scale and stepping down by 0.25 px, rewrapping at each
// height. It returns the first height whose laid-out text fits the box in both total height and
// widest line. At scale 1 the tries are 9.2, 8.95, 8.7, 8.45, 8.2, then 8.0 because each step is
// clamped at 8. The 8 px try is returned even if it overflows.
ManualPages::PageText SettingsOverlay::fitHealthLine (const TulmaraTheme::HardwareLookAndFeel& lf, const juce::String& text,
                                                      juce::Colour colour, juce::Rectangle<int> box)
{
    constexpr float minHeight = 8.0f;
    const auto area = box.toFloat();

    for (auto size = std::max (minHeight, 9.2f * lf.fontScale);; size = std::max (minHeight, size - 0.25f))
    {
        const auto font = TulmaraTheme::getUiFont (lf.fontIndex, size, true);
        const auto widthOf = [&font] (const juce::String& s) { return font.getStringWidthFloat (s); };
        // The layout's own measure may differ from the font's by a fraction of a pixel.
        const auto lines = SettingsLayout::wrapHealthLine (text, widthOf, area.getWidth() - 1.0f);
        ManualPages::PageText t { lines.joinIntoString ("\n"), font, colour, area, juce::Justification::centredLeft, 0.0f, {} };
        const auto layout = ManualPages::layoutPageText (t);
        auto widest = 0.0f;

        for (const auto& l : layout)
            widest = std::max (widest, l.getLineBoundsX().getLength());

        // size reaches exactly minHeight through the max() clamp, so this exit always happens and
        // the loop needs no other exit.
        if (size <= minHeight || (layout.getHeight() <= area.getHeight() && widest <= area.getWidth()))
            return t;
    }
}

void SettingsOverlay::paintPanel (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto r = bounds.toFloat();
    const auto px = r.getX(), py = r.getY(), pw = r.getWidth(), ph = r.getHeight();

    // Draws four shadow layers, from the outermost (s = 4, alpha 9) to the innermost (s = 1, alpha
    // 36). Each layer is centred horizontally but grows 4.8 s in height while moving up only 0.72
    // s, so the shadow falls mostly below the panel.
    for (int s = 4; s >= 1; --s)
    {
        const auto fs = (float) s;
        g.setColour (juce::Colour::fromRGBA (0, 0, 0, (juce::uint8) (9 * (5 - s))));
        g.fillRoundedRectangle (px - 2.4f * fs, py - 0.72f * fs, pw + 4.8f * fs, ph + 4.8f * fs, 14.0f + 1.2f * fs);
    }

    juce::Path outline;
    outline.addRoundedRectangle (r, 14.0f);

    {
        // The fills are clipped to the rounded outline inside a saved state, so the 56 px top
        // sheen and the glow cannot spill past the corners. The state is restored before the
        // outline is stroked.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (outline);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xda182132), px, py, juce::Colour (0xdc0b101b), px, py + ph, false));
        g.fillPath (outline);

        juce::ColourGradient glass (juce::Colour (0x28ffffff), px, py, juce::Colour (0x00ffffff), px + pw, py + ph, false);
        glass.addColour (0.28, juce::Colour (0x16d4ecff));
        glass.addColour (0.55, juce::Colour (0x06ffffff));
        g.setGradientFill (glass);
        g.fillPath (outline);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0x24ffffff), px, py, juce::Colour (0x00ffffff), px, py + 56.0f, false));
        g.fillRect (px, py, pw, 56.0f);

        // The glow is drawn only when the look and feel is live and glowing. Its strength is 0.1 x
        // intensity, capped at 0.22; for example, intensity 3 gives 0.22, not 0.3.
        if (lf.glowIntensity > 0.01f && lf.isLive)
            TulmaraTheme::fillRadialGlow (g, px + pw - 80.0f, py + 30.0f, 130.0f, lf.glowColor, std::min (0.1f * lf.glowIntensity, 0.22f));
    }

    g.setColour (juce::Colour (0x42ffffff));
    g.strokePath (outline, juce::PathStrokeType (1.2f));
    g.setColour (juce::Colour (0x6bffffff));
    g.drawLine (px + 14.0f, py + 1.0f, px + pw - 14.0f, py + 1.0f, 1.1f);
}
