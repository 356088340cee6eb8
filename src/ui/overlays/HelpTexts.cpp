/*
 * Holds every hover-help text as function-local static tables and turns a window point into the
 * entry of the control under it. findEditorHelp walks the Control values in order and returns at
 * the first hit. Knobs are tested against a column reaching to near the window's bottom, the glow
 * knob against its bounds grown by 3 px, the readout against a fixed band, and the rest against
 * their bounds. The logo, glow knob, undo and redo entries get a title composed from live values.
 * The settings rows and the two diagnostics entries are separate tables that the settings panel
 * reads.
 */
#include "ui/overlays/HelpTexts.h"

#include <cmath>

namespace TulmaraHelp
{
namespace
{
    // clang-format off
    const std::array<HelpEntry, numControls>& fixedTable()
    {
        // Indexed by Control value, so row i must describe the i-th enumerator. A Control added
        // without a matching row would read an empty entry, because the array value-initializes
        // any rows it is not given. The analyser's row is empty because the analyser answers
        // through its own lookup.
        static const std::array<HelpEntry, numControls> table {
            makeHelp ("TULMARA", "Psychoacoustic dynamic resonance suppressor"),
            makeHelp ("", "Left-click to toggle Cyber Sigil / Tribal Pulse | Right-click to customize logo glow color."),
            makeHelp ("", "Controls band-free liquid neon glow from 0% (off) through 100% (balanced) up to 200% (brilliant neon) across knobs, meters, EQ traces, and Corvanth logo (TULMARA sign stays static). Double-click to reset to 100%."),
            makeHelp ("", "Step backward through unlimited control, preset, and EQ node history right back to when Tulmara was opened."),
            makeHelp ("", "Step forward again right up to the very latest knob, button, or EQ node change you made."),
            makeHelp ("3D UI SKIN SELECTOR (16 THEMES)", "Choose from 16 handcrafted skins including Psytrance Mandala, Apple Liquid Glass, Forged Carbon Weave, and Nordic Ice & Blue."),
            makeHelp ("TRON GLOW COLOR PICKER", "Choose any custom neon color for the glowing EQ traces, GR meter, Corvanth logo, and every knob's rectangular LED."),
            makeHelp ("HARD / SOFT KNEE MODE", "Off = tulmy, transparent mastering knee. On = firmer surgical knee that clamps harsh piercing resonances faster."),
            makeHelp ("DELTA SOLO LISTEN", "Auditions ONLY the harsh resonances being removed so you can dial in Depth and Focus with surgical precision."),
            makeHelp ("AUTO GAIN COMPENSATION", "Smoothly restores perceived RMS loudness lost during suppression so A/B comparisons stay honest and level-matched."),
            makeHelp ("STANDBY BYPASS (LAVA LAMP)", "Bypasses processing with latency-aligned dry audio. Switches off all lights and pulses this button like a lava lamp."),
            makeHelp ("INIT (TRANSPARENT RESET)", "RESETS EVERY KNOB AND NODE TO 100% TRANSPARENT PASSTHROUGH. STAYS CLEAR UNTIL CLICKED AND GLOWS SOFTLY WHILE HELD."),
            makeHelp ("PRESETS LIBRARY (FACTORY & USER)", "SELECT ANY OF THE 6 STUDIO FACTORY STARTING POINTS OR YOUR OWN SAVED CUSTOM USER PRESETS FROM ONE UNIFIED MENU."),
            makeHelp ("SAVE CUSTOM PRESET", "SAVE YOUR CURRENT KNOB & EQ CURVE SETTINGS AS A REUSABLE PRESET IN YOUR PERSONAL USER PRESETS LIBRARY."),
            makeHelp ("A / B STATE COMPARE", "INSTANTLY TOGGLES BETWEEN SLOT A AND SLOT B (ALL KNOBS, MODES, AND EQ NODES) FOR FAST, HONEST COMPARISON."),
            makeHelp ("COPY ACTIVE SLOT TO OTHER (A>B / B>A)", "COPIES YOUR CURRENT SETTINGS AND EQ NODES INTO THE OTHER A/B SLOT SO YOU CAN TWEAK AND COMPARE SIDE-BY-SIDE."),
            makeHelp ("OPERATING MANUAL & ABOUT TULMARA", "OPENS THE BUILT-IN OPERATING MANUAL, WHY TULMARA BEATS OTHER RESONANCE SUPPRESSORS, AND ABOUT THE DEVELOPER (CORVANTH)."),
            makeHelp ("HOVER GUIDANCE POPOUTS (QUICK TOGGLE)", "TOGGLES CURSOR-FOLLOWING HELP POPOUTS ON OR OFF RIGHT FROM THE MAIN WINDOW."),
            makeHelp ("LIQUID GLASS SETTINGS & DIAGNOSTICS", "CONFIGURE SPECTRUM TRACES, SUB-500 ADAPTIVE FOCUS, NOTCH AUDITION, PRECISION Q SCROLL, VISUAL LOAD, ADAPTIVE CEILING, 100 FUTURISTIC FONTS, AND DIAGNOSTICS."),
            makeHelp ("", ""),
            makeHelp ("PEAK GAIN REDUCTION (DB)", "LIVE NUMERIC READOUT OF THE DEEPEST RESONANCE CUT CURRENTLY HAPPENING ACROSS THE SPECTRUM."),
            makeHelp ("INPUT PEAK METER (120-BAR GLASS)", "ULTRA-HIGH-DEFINITION 0.5 DB-PER-LED STEREO INPUT METER (-60 TO 0 DBFS) BEHIND ANIMATED GLASS. CLICK TO RESET PEAK HOLD."),
            makeHelp ("RESONANCE GR METER (120-BAR GLASS)", "120-SEGMENT DOWNWARD RESONANCE ATTENUATION METER (0 TO -18 DB) WITH ADAPTIVE CEILING MARKER. CLICK TO RESET PEAK HOLD."),
            makeHelp ("OUTPUT PEAK METER (120-BAR GLASS)", "120-SEGMENT STEREO OUTPUT METER BEHIND ANIMATED OPTICAL GLASS FOR CLIP-FREE HEADROOM. CLICK TO RESET PEAK HOLD."),
            makeHelp ("DEPTH (0-200% SUPPRESSION & OVERDRIVE)", "0-100% = TULMY STUDIO RESONANCE CONTROL; 101-200% = DOUBLE-POWER OVERDRIVE SUPPRESSION (CONFIGURE BEHAVIOR IN SETTINGS). DOUBLE-CLICK TO RESET TO 0%."),
            makeHelp ("SHARPNESS (NOTCH Q)", "Controls notch precision: low values give broad creamy smoothing; high values carve narrow surgical whistling spikes."),
            makeHelp ("SELECTIVITY (THRESHOLD)", "Focuses suppression only on the most prominent resonant spikes so natural tone and harmonics stay untouched."),
            makeHelp ("SMOOTH (SONIC PEAK WIDENING & ROUNDING)", "Widens the suppression shoulders around resonant peaks/tips and rounds spectral transitions from 0% (razor-sharp surgical notches) to 100% (velvety wide analog curves)."),
            makeHelp ("TRANSIENT SUPPRESSION (0-100%)", "0% PRESERVES DRUM, PLUCK & CONSONANT PUNCH. PUSH TOWARD 100% TO ACTIVELY TAME SHARP ATTACKS, CLICKS & HARSH PERCUSSIVE TRANSIENTS."),
            makeHelp ("ATTACK TIME (ms)", "How fast suppression grabs onto harsh spikes. Faster tames sharp clicks & sibilance; slower preserves lively punch."),
            makeHelp ("RELEASE TIME (ms)", "How smoothly suppression recovers after a resonance fades. Faster sounds transparent; slower feels lush and glued."),
            makeHelp ("STEREO LINK (%)", "100% keeps stereo image locked dead-center; lower values let Left and Right tame independent panned resonances."),
            makeHelp ("M/S FOCUS (MID / SIDE)", "Biases resonance control toward center vocals/bass (MID) or wide stereo guitars/synths/reverbs (SIDE)."),
            makeHelp ("MIX (PARALLEL DRY / WET)", "Blends sample-accurate dry and processed signals for effortless parallel sheen without losing original character."),
        };
        return table;
    }
    // clang-format on

    juce::String stepCount (int shown, bool single)
    {
        // Finishes a composed title with the count, the singular or plural word, and the closing
        // parenthesis the caller opened. For example, 3 and false give 3 steps).
        return juce::String (shown) + (single ? " step)" : " steps)");
    }

    bool isKnob (Control c) noexcept
    {
        // Relies on the depth through mix knobs being contiguous in Control; reordering the enum
        // changes which controls use the knob column.
        return (int) c >= (int) Control::depthKnob && (int) c <= (int) Control::mixKnob;
    }
} // namespace

const HelpEntry& fixedHelp (Control control)
{
    // Out-of-range values are clamped, so Control::count or a negative value returns the last or
    // first row instead of reading past the table.
    return fixedTable()[(size_t) juce::jlimit (0, numControls - 1, (int) control)];
}

HelpEntry logoHelp (int logoStyle)
{
    // Any positive style counts as the second style. The title shows style + 1, so style 0 reads
    // 1/2 and style 1 reads 2/2.
    const auto styleName = logoStyle > 0 ? "Tribal Pulse" : "Cyber Sigil";
    return { "CORVANTH LOGO (" + juce::String (logoStyle + 1) + "/2: " + styleName + ")", fixedHelp (Control::logo).body };
}

HelpEntry glowKnobHelp (double glowPercent)
{
    // Halves away from zero, as the knob's own readout rounds.
    return { "GLOW INTENSITY (" + juce::String ((long long) std::llround (glowPercent)) + "%)", fixedHelp (Control::glowKnob).body };
}

HelpEntry undoHelp (int historyPos)
{
    // The position itself is shown as the undo count. A position of 3 gives UNDO (3 steps), 1
    // gives UNDO (1 step), and a negative position shows 0 steps.
    return { "UNDO (" + stepCount (std::max (0, historyPos), historyPos == 1), fixedHelp (Control::undoButton).body };
}

HelpEntry redoHelp (int historySize, int historyPos)
{
    // Steps ahead are the entries after the position. With 5 entries at position 2, ahead = 5 - 1
    // - 2 = 2, giving REDO (2 steps); at the last entry, ahead is 0.
    const auto ahead = historySize - 1 - historyPos;
    return { "REDO (" + stepCount (std::max (0, ahead), ahead == 1), fixedHelp (Control::redoButton).body };
}

bool containsPoint (juce::Rectangle<int> r, juce::Point<int> p) noexcept
{
    // Because the test is half-open, a point on a shared edge belongs to only one of two abutting
    // regions. An empty rectangle, such as an unset layout slot, never matches.
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

bool isOverKnobColumn (int windowHeight, juce::Point<int> p, juce::Rectangle<int> knob) noexcept
{
    // The column stops 14 px above the window's bottom edge, whatever the knob's own height.
    const auto bottom = windowHeight - 14;

    // A knob whose top lies below that line has no column at all; otherwise the column's top is
    // the knob's top. For a 600 px window and a knob at (100, 500, 60, 60), the column spans x 96
    // to 163 and y 500 to 585.
    if (knob.getY() > bottom)
        return false;

    const auto top = std::min (knob.getY(), bottom);
    return p.x >= knob.getX() - 4 && p.x < knob.getRight() + 4 && p.y >= top && p.y < bottom;
}

juce::Rectangle<int> reductionReadoutBand (int windowWidth) noexcept
{
    // The band is anchored to the right edge. For a 1000 px window it spans x 822 to 969 and y 90
    // to 111, ending 30 px in from the right.
    return { windowWidth - 178, 90, 148, 22 };
}

HelpEntry findEditorHelp (juce::Point<int> p, const EditorHelpLayout& layout, const EditorHelpValues& values,
                          const AnalyserHelpLookup& analyserLookup)
{
    const auto windowHeight = layout.windowBounds.getHeight();

    // Order matters: the loop returns on the first hit, so a control earlier in Control shadows
    // any later one whose region overlaps it. For example, the analyser comes before the readout
    // band and the meters.
    for (int i = 0; i < numControls; ++i)
    {
        const auto control = (Control) i;
        const auto& bounds = layout[control];

        if (isKnob (control))
        {
            // Knobs skip the switch; outside their column they never fall back to their plain
            // bounds.
            if (isOverKnobColumn (windowHeight, p, bounds))
                return fixedHelp (control);

            continue;
        }

        switch (control)
        {
            case Control::logo:
                if (containsPoint (bounds, p))
                    return logoHelp (values.logoStyle);
                break;

            case Control::glowKnob:
                // A 3 px margin widens the glow knob's hover target on every side.
                if (containsPoint (bounds.expanded (3), p))
                    return glowKnobHelp (values.glowPercent);
                break;

            case Control::undoButton:
                if (containsPoint (bounds, p))
                    return undoHelp (values.historyPos);
                break;

            case Control::redoButton:
                if (containsPoint (bounds, p))
                    return redoHelp (values.historySize, values.historyPos);
                break;

            case Control::analyser:
                if (containsPoint (bounds, p))
                    return analyserLookup != nullptr ? analyserLookup (p - bounds.getPosition()) : HelpEntry {};
                break;

            case Control::reductionReadout:
                // The readout ignores its layout slot and uses the fixed band derived from the
                // window width.
                if (containsPoint (reductionReadoutBand (layout.windowBounds.getWidth()), p))
                    return fixedHelp (control);
                break;

            default:
                if (containsPoint (bounds, p))
                    return fixedHelp (control);
                break;
        }
    }

    return {};
}

//==============================================================================
const std::array<HelpEntry, numSettingsRows>& settingsRowHelp()
{
    // clang-format off
    static const std::array<HelpEntry, numSettingsRows> rows {
        makeHelp ("OUTPUT PEAK TRACE", "DISPLAYS A SLOWLY DECAYING PEAK-HOLD OUTLINE OF YOUR PROCESSED OUTPUT SPECTRUM TO SPOT MAXIMUM ENERGY SPIKES."),
        makeHelp ("LIVE INPUT SPECTRUM", "DRAWS THE REAL-TIME PRE-SUPPRESSION INPUT FREQUENCY SPECTRUM BEHIND THE EQ CURVE TO SHOW INCOMING RESONANCES."),
        makeHelp ("PROCESSED OUTPUT SPECTRUM", "OVERLAYS THE LIVE POST-SUPPRESSION AUDIO SPECTRUM SO YOU CAN VISUALLY COMPARE BEFORE AND AFTER CONTROL."),
        makeHelp ("SUPPRESSION CURTAIN", "SHOWS THE LIVE TOP-DOWN DYNAMIC ATTENUATION CURTAIN CARVING AWAY HARSH RESONANCES IN REAL TIME."),
        makeHelp ("SUB-500 HZ ADAPTIVE FOCUS", "ON ALLOWS TULMARA TO TAME MUDDY LOW-MID ROOM BUILDUP BELOW 500 HZ; OFF PROTECTS EVERYTHING UNDER 500 HZ."),
        makeHelp ("NOTCH AUDITION INVERT", "WHEN SOLOING AN EQ NODE (S), OFF ISOLATES ONLY THE RINGING RESONANCE; ON INVERTS TO A NOTCH TO HEAR THE MIX WITHOUT IT."),
        makeHelp ("PRECISION SCROLL Q", "SLOWS MOUSE-WHEEL / TRACKPAD Q BANDWIDTH ADJUSTMENTS BY 3X FOR SURGICAL FINE-TUNING OF NARROW NOTCHES."),
        makeHelp ("AUDITION BLEND (SUBTLE / BALANCED / FULL)", "CONTROLS HOW STRONGLY A SOLOED NODE'S SWEEP FILTER BLENDS WITH YOUR DRY MIX (45%, 75%, OR 100%)."),
        makeHelp ("ANALYZER BALLISTICS (TULMY / MUSICAL / SNAPPY)", "CONTROLS HOW FAST THE GRAPHIC EQ SPECTRUM AND PEAK TRACES FALL BACK DOWN AFTER TRANSIENTS."),
        makeHelp ("VISUAL ENGINE LOAD (ECO / ULTRA / ADAPTIVE)", "BALANCES DRAWING SMOOTHNESS AND EFFICIENCY: ECO (60 HZ), ADAPTIVE (120 HZ), OR ULTRA (120 HZ FULL NEON)."),
        makeHelp ("ADAPTIVE CEILING (-3 DB TO -18 DB)", "SETS MAXIMUM ADAPTIVE ATTENUATION CAP (-3 TO -18 DB). DRAGGING A NODE TO -12 DB FLOOR STILL ENGAGES TOTAL KILL."),
        makeHelp ("INTERFACE TYPEFACE (100 FUTURISTIC FONTS)", "SWITCH INSTANTLY ACROSS 100 CURATED MODERN TECHY SANS & COMPUTER TERMINAL FONTS IN SHARP ALL-CAPS."),
        makeHelp ("DEPTH 0-200% OVERDRIVE MODE", "2X UNLOCK = TULMY 0-100% + UP TO 2X CEILING (-36 DB) ABOVE 100% | CEILING CAP = HARDER DRIVE CAPPED AT ADAPTIVE CEILING | EARLY 2X = AGGRESSIVE CURVE ACROSS FULL 0-200%."),
        makeHelp ("MIX METER & DELTA BEHAVIOR", "GR + DELTA = MIX SCALES BOTH GR METER & DELTA OUTPUT | GR ONLY = MIX SCALES GR METER, DELTA ALWAYS 100% WET | AUDIO ONLY = FULL DETECTOR METER & DELTA, MIX BLENDS AUDIO ONLY."),
    };
    // clang-format on
    return rows;
}

const HelpEntry& copyReportHelp()
{
    // Built once on the first call. The returned reference stays valid for the rest of the
    // program, as do those of openLogsHelp and the other tables.
    static const HelpEntry entry = makeHelp ("COPY DIAGNOSTIC REPORT",
                                             "GENERATES A FULL DSP HEALTH & CRASH TELEMETRY REPORT, SAVES IT TO DISK, AND COPIES IT TO YOUR CLIPBOARD.");
    return entry;
}

const HelpEntry& openLogsHelp()
{
    static const HelpEntry entry = makeHelp ("OPEN DIAGNOSTIC LOGS FOLDER",
                                             "REVEALS ~/.config/ViridireDozor/Tulmara/Diagnostics IN YOUR FILE MANAGER WHERE CRASH TRACES AND REPORTS ARE STORED.");
    return entry;
}
} // namespace TulmaraHelp
