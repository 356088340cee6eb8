/*
 * Defines the texts the header declares, each as a string literal or a fixed-size std::array of
 * the header's plain aggregates, so they exist from static initialisation on with nothing built at
 * run time. Including the header first matters: a namespace-scope const object would otherwise
 * have internal linkage, and the visible extern declaration is what lets these definitions serve
 * other translation units. Arrays are brace-initialised in the header's field order with double
 * braces, the outer pair for std::array and the inner for the C array inside it. The formatter is
 * switched off around the definitions so that the long single-line literals keep their layout.
 */
#include "ui/overlays/PageTexts.h"

namespace PageTexts
{
// clang-format off
const char* const overlayTitle = "TULMARA // OPERATING MANUAL & GUIDE";
// Like the other texts here, a pointer to a string literal with static storage duration, so a
// caller may keep the pointer for the life of the program without copying the text.
const char* const overlaySubtitle = "EVERYTHING ON THE DECK, STEP BY STEP  |  CORVANTH AUDIO";
const char* const overlayFooter = "SCROLL TO READ  |  PRESS ESC OR CLICK OUTSIDE TO CLOSE";

//==============================================================================
const char* const workflowKicker = "STEP-BY-STEP WORKFLOW";
// Kickers and titles come in pairs through this file, each pair declared together in the header
// under the same page heading.
const char* const workflowTitle = "HOW TO GET TULMY, HARSH-FREE MIXES IN 60 SECONDS";

// The element count must equal the header's 4. A different count gives an array of another type,
// the definition no longer matches its extern declaration, and the build fails. Each entry lists
// number, title and text in the order Step declares them. The number is a string written with its
// leading zero, not derived from the entry's index, so moving a step means renumbering it by hand.
const std::array<Step, 4> steps { {
    { "01", "START BIT-TRANSPARENT (INIT)",
      "Tulmara opens in true transparent INIT mode (verified null below -120 dB). Load a Factory Preset from the PRESETS dropdown for instant starting points, or raise DEPTH from 0% to sculpt from scratch." },
    { "02", "SPOTLIGHT RESONANCES (DETECT + FREEZE)",
      "Play the loudest or harshest section of your track and click DETECT on the spectrum display. Tulmara highlights psychoacoustic harshness hotspots and fades them over 2 seconds - click FREEZE to hold them on screen while you work." },
    { "03", "SCULPT NODES & TUNE THE DECK",
      "Drag a node down toward -12 dB to deepen suppression in its band (the floor engages the -72 dB kill) or up toward +12 dB to protect it. Double-click the graph to add a node and turn the wheel over a node for Q." },
    { "04", "VERIFY WITH DELTA, A/B & AUTO-GAIN",
      "Click the triangle DELTA button to solo ONLY what Tulmara is removing. If you hear musical body, raise SELECT or SHARPNESS (or lower TRANSIENT toward 0% for pure drum punch). Use SLOT A/B and AUTO for honest level-matched comparisons." },
} };

const char* const deckKicker = "CONTROL DECK REFERENCE";
// Paired with deckKicker just above, in the same way as the workflow texts.
const char* const deckTitle = "EVERY KNOB & HOW IT SHAPES YOUR SOUND";

// Ten cards in KnobCard field order: name, a one-line summary, then a longer explanation. As with
// steps, the count is part of the type declared in the header, so adding or removing a knob means
// changing both files.
const std::array<KnobCard, 10> knobCards { {
    { "DEPTH (HERO)", "Dynamic suppression & overdrive (0-200%).",
      "20-65% for tulmy studio control; 101-200% enters fiery double-power overdrive (choose 2X UNLOCK, CEILING CAP, or EARLY 2X in Settings)." },
    { "SHARPNESS", "Detector critical-band Q & notch narrowness.",
      "Low (0-35%) = wide velvety dynamic EQ bells; High (70-100%) = razor-thin 1-bin surgical notches that preserve neighboring harmonics." },
    { "SELECT", "Prominence threshold above local ERB masking floor.",
      "Turn UP to target only the sharpest piercing spikes while leaving warm natural harmonic overtones untouched." },
    { "SMOOTH", "Peak-preserving ERB shoulder widening & rounding.",
      "0% = crisp surgical cuts; 35-80% = tulmy analog rounding with zero metallic artifacts." },
    { "TRANSIENT", "Dual-domain transient suppression (0-100%).",
      "0% preserves drum, pluck, and consonant punch while cleaning ringing tails. Push toward 100% to actively tame sharp attacks, clicks, and harsh percussive transients." },
    { "ATTACK (MS)", "Suppression clamp speed (0.5 ms to 60 ms).",
      "Fast (0.5-4 ms) grabs sharp sibilance & harsh clicks; Slower (10-35 ms) lets acoustic and drum attacks breathe." },
    { "RELEASE (MS)", "Recovery time after resonance fades (15-350 ms).",
      "Fast (25-75 ms) for transparent vocals; Slower (110-250 ms) for lush, glued master bus smoothing." },
    { "LINK (%)", "Stereo detector coupling between Left & Right.",
      "100% locks phantom center imaging on master bus & vocals; 0-50% independently tames hard-panned guitars, pads, or hi-hats." },
    { "M/S FOCUS", "Mid/Side matrix bias (MID 100% <-> BAL <-> SIDE 100%).",
      "Bias MID to clean center vocals/snare/bass; bias SIDE to smooth wide synth unison, guitars, and stereo reverb fizz." },
    { "MIX (%)", "Sample-aligned parallel Dry / Wet blend.",
      "Use 40-75% for effortless parallel tulminess while retaining 100% of your original track character." },
} };

const char* const graphKicker = "INTERACTIVE GRAPH & PRO RECIPES";
const char* const graphHeading = "NODE GESTURES, MODES & SOURCE STARTING POINTS";
// This section has three separate texts where the others have two. The bullets that follow are
// bare strings rather than a struct.
const char* const graphCardTitle = "SPECTRUM GRAPH & TOP-BAR SHORTCUTS";

// Each bullet is a single paragraph. The label before its colon is inside the same literal, not a
// separate field.
const std::array<const char*, 3> graphBullets { {
    "EQ NODES: Drag a node left or right for frequency, down to deepen suppression (the -12 dB floor is the -72 dB kill) or up to protect its band (the +12 dB ceiling means no suppression). Double-click empty graph space to add one of the twelve nodes; the mouse wheel sets Q.",
    "NODE MINI-BAR: Hover or click any node to access Solo Sweep (S), Bypass (O), or Delete (X), plus left/right width handles. Right-click any node to remove it instantly.",
    "MODES & TOOLS: HARD engages surgical clamping | DELTA solos removed energy | AUTO matches RMS | SLOT A/B + A>B compares two full states instantly | Click any IN/GR/OUT meter to reset peak hold | Ctrl+Z for unlimited Undo/Redo.",
} };

// A title with no kicker of its own, unlike the sections before it.
const char* const recipesTitle = "PRO STUDIO STARTING RECIPES";

// Recipe has only a name and a line, so each recipe's settings sit in one literal separated by " |
// ", with no per-setting structure for code to read.
const std::array<Recipe, 5> recipes { {
    { "LEAD VOCALS (DE-HARSH & SIBILANCE)", "Depth 45-65% | Sharpness 65-75% | Transient 50-65% | Attack 2-3 ms | Release 60 ms | M/S: MID 35% | Pull 3.1 kHz & 7 kHz down -3 to -5 dB." },
    { "MASTER BUS (VELVET TRANSPARENCY)", "Depth 25-45% | Sharpness 50% | Select 60% | Smooth 35% | Transient 10-20% (punch intact!) | Link 85-100% | Auto-Gain ON | Sub Protect 120 Hz." },
    { "AGGRESSIVE SYNTHS / PSYTRANCE LEADS", "Depth 65-140% (Overdrive!) | Sharpness 65% | HARD Mode ON | M/S: SIDE 25% | Transient 45-70% | Use DETECT + FREEZE on the drop to pin leads." },
    { "CYMBALS & DRUM OVERHEADS", "Depth 50-85% | Sharpness 72% | Transient 0-20% (keeps stick snap) or 60-90% (tames harsh stick attack!) | Sub Protect 420 Hz | Pull 5-10 kHz down -4 dB." },
    { "MUDDY LOW-MIDS & ROOM RINGING", "Enable Sub-500 Adaptive Focus in Settings | Depth 55-120% | Sharpness 45% | Pull a wide bell at 250-400 Hz down -5 dB; pull highs UP to protect air." },
} };

//==============================================================================
const char* const introTitle = "ENGINEERED TO REMOVE HARSHNESS - NEVER MUSICALITY";
// One paragraph in a single literal with no line breaks inside, unlike developerBiography, so any
// wrapping is done wherever it is drawn.
const char* const introText = "Tulmara is a next-generation psychoacoustic dynamic resonance suppressor built to solve the #1 flaw of conventional spectral smoothers: removing ear-fatiguing ringing, sibilance, and harshness WITHOUT sucking out warmth, hollowing out vocals, or smearing drum transients. Every algorithm in Tulmara is calibrated around real human hearing (Glasberg-Moore ERB critical bands & ISO-226 ear-canal sensitivity) and verified to transparent null accuracy (below -120 dB).";

const char* const advantageKicker = "THE TULMARA ADVANTAGE";
// Paired with advantageKicker, following the file's kicker-then-title pattern.
const char* const advantageTitle = "6 REASONS TULMARA OUTPERFORMS LEADING MARKET COMPETITORS";

// Six cards, matching the header's std::array<Card, 6>. Each title carries its ordinal prefix as
// text, so the numbering does not follow the card's position and must be kept in step by hand if
// cards move.
const std::array<Card, 6> advantages { {
    { "1. TRUE LINEAR-POWER ERB MASKING (ZERO HOLLOW SOUND)",
      "Many leading spectral suppressors average magnitudes in log-dB space, which tricks the detector into seeing false spikes between normal musical harmonics - leaving mixes dull and phasey. Tulmara computes true linear spectral power across dual-scale Glasberg-Moore ERB critical bands, carving ONLY real masking harshness." },
    { "2. TEMPORAL RINGING PERSISTENCE DETECTION",
      "A natural snare crack or bright guitar harmonic is momentary; an ugly room ring, mic resonance, or harsh synth whistle persists across frames. Tulmara tracks per-bin temporal ringing persistence so sustained unpleasant energy is targeted first while lively musical notes breathe untouched." },
    { "3. DUAL-DOMAIN TRANSIENT SUPPRESSION & PUNCH CONTROL",
      "Ordinary FFT smoothers smear attacks uncontrollably. Tulmara pairs a sub-millisecond time-domain envelope detector with broadband spectral flux locked to the 4-hop OLA window - leaving drum punch intact at 0% Transient, or smoothly taming harsh clicks and sharp attacks as you push Transient toward 100%." },
    { "4. CFAR GUARD-BAND SHARPNESS & 0-200% DEPTH OVERDRIVE",
      "True CFAR guard-band exclusion prevents loud resonances from self-masking, so SHARPNESS locks cleanly onto razor-thin spikes while DEPTH scales from tulmy 0-100% studio control up to fiery 200% double-power overdrive with 3 selectable Settings modes." },
    { "5. ON-DEMAND HARSHNESS RADAR (DETECT + FREEZE) & TOTAL KILL",
      "Instead of guessing where resonances hide, click DETECT to spotlight psychoacoustic hotspots with a 2-second fade and FREEZE to inspect them calmly. Pull any manual node to +12 dB ceiling for absolute 0% suppression, or to -12 dB floor for absolute -72 dB surgical kill." },
    { "6. VERIFIED SUB -120 DB TRANSPARENCY & ZERO-ALLOCATION SPEED",
      "Unlike bloated plugins that color your signal even at 0%, Tulmara nulls below -120 dB in INIT mode with sample-accurate DELTA auditioning. Powered by FFTW and a zero-allocation audio thread, it runs effortlessly across huge sessions." },
} };

const char* const benchmarkKicker = "MARKET BENCHMARK";
// Paired with benchmarkKicker; comparisonHeaders and comparisonRows below belong to this section.
const char* const benchmarkTitle = "TULMARA VS. TYPICAL LEADING RESONANCE SUPPRESSORS";

// Three column headings, one for each ComparisonRow field in order: capability, ours, theirs.
// Nothing in the code ties this count to the struct's field count, so the two are kept equal by
// hand.
const std::array<const char*, 3> comparisonHeaders { { "CAPABILITY", "TULMARA (VIRIDIREDOZOR)", "TYPICAL LEADING COMPETITORS" } };

// Eight rows, each filled as capability, ours, theirs so that they line up with comparisonHeaders.
const std::array<ComparisonRow, 8> comparisonRows { {
    { "MASKING DETECTOR", "True Linear-Power Dual-ERB + Ringing Persistence", "Log-dB averaging (prone to hollowing musical mids)" },
    { "TRANSIENT CONTROL", "0% = Punch Preserved -> 100% Active Attack Taming", "Often smears drum hits uncontrollably" },
    { "DEPTH & OVERDRIVE", "0-200% Depth w/ 3 Modes (2X Unlock / Ceiling / Early 2X)", "Capped 0-100% single curve" },
    { "PROBLEM SCANNING", "On-Demand DETECT Radar + FREEZE + SLOT A/B Compare", "Static spectrum only - manual hunting required" },
    { "NODE AUTHORITY", "Absolute 0% Ceiling Protect to -72 dB Floor KILL", "Limited fixed band weighting range" },
    { "INIT TRANSPARENCY", "Verified Null Below -120 dB", "Subtle coloration / phase shift even at minimal depth" },
    { "METERING & VISUALS", "Weighted Liquid 120Hz Motion, 120-Bar Glass Meters, 16 Themes", "Coarse laggy metering & single-skin UI" },
    { "SESSION EFFICIENCY", "Zero-Alloc Audio Thread / FFTW Spectral Engine", "Heavy CPU spikes & high-latency oversampling" },
} };

//==============================================================================
const char* const developerRoles = "FOUNDER  |  DSP ENGINEER  |  INTERFACE DESIGNER";
// The developer page's single-line texts are separate constants rather than one struct.
const char* const developerName = "IDRIS KALEBORN";
const char* const developerPosition = "LEAD DEVELOPER, CORVANTH AUDIO";
// Adjacent literals join into one string at compile time. Each pair of newline characters ends a
// paragraph with a blank line after it, and the last paragraph has no trailing break.
const char* const developerBiography =
    "Idris started building audio tools after years of mixing live sessions where the same harsh ring came back night after night, room after room.\n\n"
    "At Corvanth Audio he writes the detection engine and draws every pixel of the interface, checking each change against the DELTA signal.\n\n"
    "Away from the desk he restores old tape machines, which keeps his ears honest about what a processor should leave alone.";

const char* const philosophyKicker = "CORVANTH AUDIO PHILOSOPHY";
// Paired with philosophyKicker, the last kicker-and-title pair in the file.
const char* const philosophyTitle = "CRAFTING TOOLS FOR ARTISTS WHO TRUST THEIR EARS";

// Three cards using the same Card struct as advantages, filled in the same title-then-text order.
const std::array<Card, 3> philosophy { {
    { "HONEST AUDIO FIRST",
      "Every control in Tulmara is tested quantitatively via DELTA null & psychoacoustic benchmarks so what you see on screen matches what hits your monitors." },
    { "TACTILE 120HZ LIQUID HARDWARE",
      "Studio software should feel alive. With 120 Hz weighted liquid-gravity motion, 120-bar optical glass meters, theme-adaptive non-pink GR colors, 16 skins, and 100 techy fonts, Tulmara feels like flagship hardware." },
    { "BUILT FOR REAL SESSIONS",
      "Zero-allocation audio threads, crash diagnostics telemetry, unlimited Undo/Redo, and native Linux VST3 + standalone builds keep you in flow." },
} };

// The two footer lines are separate constants rather than one string joined with a newline.
const char* const footerLine1 = "TULMARA 1.0.0  |  CORVANTH AUDIO  |  BUILT FOR EARS, NOT FOR NUMBERS";
const char* const footerLine2 = "LINUX 64-BIT  |  VST3 / STANDALONE";
// clang-format on
} // namespace PageTexts
