// Every text the window draws, measured where it lands: the window is painted into a context
// that records each text's glyphs (also those drawn into kept images or as outlines), its font,
// the box it was laid out in and the clip, in every state a test can open, at the smallest,
// default and largest width and in every look of the typeface table. No text is under 8 px,
// cut, outside the window, its box or its clip, over or against another text of its layer (icons
// drawn as letters or a menu's tick count as texts), on the border of the combo box it sits in,
// and no line of a text ends inside a word (only between words, after a hyphen or at a path's
// slash). The hover bubble is recorded for every help text the window can show, and the theme
// and typeface menus item by item.

#include "EditorTestAccess.h"
#include "TextRecorder.h"
#include "ui/theme/DistinctTypefaces.h"

#include "processor/ParameterLayout.h"
#include "standalone/SettingsFile.h"
#include "standalone/StandaloneAudio.h"
#include "ui/analyzer/AnalyzerCanvas.h"
#include "ui/analyzer/AnalyzerGeometry.h"
#include "ui/analyzer/AnalyzerLayerCache.h"
#include "ui/editor/EditorLayout.h"
#include "ui/overlays/HelpTexts.h"
#include "ui/overlays/OverlayPopups.h"
#include "ui/theme/FontTable.h"
#include "ui/theme/GlowSpill.h"
#include "ui/theme/LedMeterPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

namespace
{
using TextRecording::Run;
using A = EditorTestAccess;

constexpr float smallestFont = 8.0f;
constexpr float slack = 0.75f; // anti-aliased ink and rounding of the clip to whole pixels

// A text is laid out by its glyphs' advances; a glyph's ink may pass its advance by its side
// bearing (a closing parenthesis at a line's end reaches 0.16 of the height in some typefaces),
// up to this share of the font's height, without leaving the room its box keeps.
constexpr float sideBearing = 0.2f;

using TulmaraTheme::distinctTypefaces;

/** The texts one paint of a component of the window drew, in window coordinates. What lies
    wholly in `leaveOut` (window coordinates) is not painted: its texts would all be left out. */
std::vector<Run> record (juce::Component& c, juce::Component& window, TextRecording::Watcher& watcher,
                         juce::Rectangle<int> leaveOut = {})
{
    // Only the renderer's state is used: its pixels are never drawn.
    static juce::Image canvas;

    if (canvas.getWidth() < window.getWidth() || canvas.getHeight() < window.getHeight())
        canvas = juce::Image (juce::Image::ARGB, std::max (canvas.getWidth(), window.getWidth()),
                              std::max (canvas.getHeight(), window.getHeight()), false);

    std::vector<Run> runs;
    {
        auto renderer = std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (canvas);
        renderer->clipToRectangle (window.getLocalBounds());
        TextRecording::Recorder recorder (std::move (renderer), runs, watcher, false);
        juce::Graphics g (recorder);

        if (&c == &window)
        {
            c.paintEntireComponent (g, true);
        }
        else
        {
            // As the window paints a child: clipped to it unless it paints unclipped.
            const auto at = window.getLocalArea (&c, c.getLocalBounds());

            if (! c.isPaintingUnclipped())
                g.reduceClipRegion (at);

            if (! leaveOut.isEmpty())
                g.excludeClipRegion (leaveOut);

            g.setOrigin (at.getPosition());
            c.paintEntireComponent (g, false);
        }
    }
    return runs;
}

/** Non-blank characters: one glyph each when the text is drawn whole. */
int inkedCharacters (const juce::String& text)
{
    int n = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        n += juce::CharacterFunctions::isWhitespace (*p) ? 0 : 1;

    return n;
}

bool isCopy (const Run& a, const Run& b)
{
    // The same text drawn again a pixel or two away (an emboss or a glow behind it).
    return a.glyphNumbers == b.glyphNumbers && std::abs (a.fontHeight - b.fontHeight) < 0.01f;
}

/** A run and its ink's bounds, found once for the pairs it is held against. */
struct Inked
{
    const Run& run;
    juce::Rectangle<float> ink;
};

bool overlaps (const Inked& inkedA, const Inked& inkedB)
{
    if (! inkedA.ink.intersects (inkedB.ink))
        return false;

    const auto& a = inkedA.run;
    const auto& b = inkedB.run;

    for (const auto& ga : a.glyphs)
        for (const auto& gb : b.glyphs)
            if (const auto common = ga.getIntersection (gb); common.getWidth() > 0.5f && common.getHeight() > 0.5f)
                return true;

    return false;
}

/** Texts side by side on a line with less than 2 px between their ink read as one: an icon drawn
    as letters against its label, two labels run together. */
constexpr float smallestGap = 2.0f;

bool touches (const Inked& inkedA, const Inked& inkedB)
{
    if (! inkedA.ink.expanded (smallestGap, 0.0f).intersects (inkedB.ink))
        return false;

    const auto& a = inkedA.run;
    const auto& b = inkedB.run;

    for (const auto& ga : a.glyphs)
        for (const auto& gb : b.glyphs)
            if (const auto common = ga.expanded (smallestGap, 0.0f).getIntersection (gb); common.getWidth() > 0.0f && common.getHeight() > 0.5f)
                return true;

    return false;
}

/** A frame drawn around a text: a combo box's bounds in window coordinates, whose border takes
    its outer 2 px. */
using Frames = std::vector<juce::Rectangle<float>>;

Frames comboFramesIn (juce::Component& layer, juce::Component& window)
{
    Frames frames;

    if (! layer.isVisible())
        return frames;

    if (auto* box = dynamic_cast<juce::ComboBox*> (&layer))
        frames.push_back (window.getLocalArea (box, box->getLocalBounds()).toFloat());

    for (auto* child : layer.getChildren())
        for (const auto& frame : comboFramesIn (*child, window))
            frames.push_back (frame);

    return frames;
}

juce::String describe (const Run& r)
{
    return (r.text.isNotEmpty() ? "\"" + r.text + "\"" : juce::String ("text without a box")) + " ("
           + juce::String (r.fontHeight, 1) + " px, ink " + r.ink().toString() + ")";
}

/** What the checks found, once per state, check and text, with the first window and typeface
    that showed it. */
class Findings
{
public:
    void add (const juce::String& state, const juce::String& check, const juce::String& what, const juce::String& where)
    {
        const auto key = state + " | " + check + " | " + what.upToFirstOccurrenceOf (" (", false, false);

        if (found.count (key) == 0)
            found[key] = state + ": " + check + ": " + what + " at " + where;
    }

    void report() const
    {
        for (const auto& [key, text] : found)
            ADD_FAILURE() << text;
    }

private:
    std::map<juce::String, juce::String> found;
};

/** The characters of a text, for reading it by index (juce::String counts from its start on
    every index). */
std::vector<juce::juce_wchar> charactersOf (const juce::String& text)
{
    std::vector<juce::juce_wchar> chars;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        chars.push_back (*p);

    return chars;
}

/** Whether the character at `index` lies in a path: a word that starts with "~/" or "/". */
bool isInPath (const std::vector<juce::juce_wchar>& text, size_t index)
{
    auto start = index;

    while (start > 0 && ! juce::CharacterFunctions::isWhitespace (text[start - 1]))
        --start;

    const auto at = [&text] (size_t i) { return i < text.size() ? text[i] : 0; };
    return (at (start) == '~' && at (start + 1) == '/')
           || (at (start) == '/' && start + 1 < text.size() && ! juce::CharacterFunctions::isWhitespace (text[start + 1]));
}

/** The first place where a line of the run ends inside a word (not between words, not after a
    hyphen, not at a path's slash), as the two characters that meet there; empty when none does.
    Read from the ink: a glyph that starts left of the one before it and lower down starts a new
    line, and glyphs follow the text's inked characters one to one where the run is drawn whole
    once. */
juce::String wordSplit (const Run& r)
{
    if (r.outline || r.text.isEmpty())
        return {};

    const auto text = charactersOf (r.text);
    std::vector<size_t> inked;

    for (size_t i = 0; i < text.size(); ++i)
        if (! juce::CharacterFunctions::isWhitespace (text[i]))
            inked.push_back (i);

    if (inked.size() != r.glyphs.size())
        return {};

    for (size_t k = 0; k + 1 < inked.size(); ++k)
    {
        const auto& a = r.glyphs[k];
        const auto& b = r.glyphs[k + 1];

        if (b.getX() >= a.getX() || b.getCentreY() < a.getCentreY() + 0.4f * r.fontHeight)
            continue;

        const auto i = inked[k], j = inked[k + 1];
        const auto c = text[i];

        if (j > i + 1 || c == '-' || (c == '/' && isInPath (text, i)))
            continue;

        return r.text.substring (std::max (0, (int) i - 8), (int) i + 1) + " / " + r.text.substring ((int) j, (int) j + 8);
    }

    return {};
}

void check (const std::vector<Run>& runs, juce::Rectangle<int> window, const Frames& frames, const juce::String& state,
            const juce::String& where, Findings& findings)
{
    const auto windowArea = window.toFloat().expanded (slack);

    for (const auto& r : runs)
    {
        if (r.fontHeight < smallestFont - 0.01f)
            findings.add (state, "under 8 px", describe (r), where);

        const auto inside = [&r] (juce::Rectangle<float> area)
        {
            for (const auto& g : r.glyphs)
                if (! area.contains (g))
                    return false;

            return true;
        };

        if (! inside (windowArea))
            findings.add (state, "outside the window", describe (r), where);

        if (r.box.has_value() && ! inside (r.box->expanded (std::max (slack, sideBearing * r.fontHeight), slack)))

            findings.add (state, "outside its box " + r.box->toString(), describe (r), where);

        if (! inside (r.clip.expanded (slack)))
            findings.add (state, "cut by the clip " + r.clip.toString(), describe (r), where);

        if (r.text.isNotEmpty() && ! r.outline && (int) r.glyphs.size() < inkedCharacters (r.text))
            findings.add (state, "not drawn whole", describe (r) + ", " + juce::String ((int) r.glyphs.size()) + " glyphs", where);

        if (const auto split = wordSplit (r); split.isNotEmpty())
            findings.add (state, "a line ends inside a word (" + split + ")", describe (r), where);

        for (const auto& frame : frames)
            if (r.box.has_value() && frame.contains (r.box->getCentre()) && ! inside (frame.reduced (2.0f + slack, 1.0f)))
                findings.add (state, "on its frame's border " + frame.toString(), describe (r), where);
    }

    std::vector<Inked> inked;

    for (const auto& r : runs)
        inked.push_back ({ r, r.ink() });

    for (size_t i = 0; i < runs.size(); ++i)
    {
        for (size_t j = i + 1; j < runs.size(); ++j)
        {
            if (isCopy (runs[i], runs[j]))
                continue;

            if (overlaps (inked[i], inked[j]))
                findings.add (state, "over another text", describe (runs[i]) + " and " + describe (runs[j]), where);
            else if (touches (inked[i], inked[j]))
                findings.add (state, "touching another text", describe (runs[i]) + " and " + describe (runs[j]), where);
        }
    }
}

/** The window's own ways of drawing are kept; the kept pictures that are composed in pixel loops
    straight into a window's image (which a recording context does not offer) are drawn by JUCE
    from the same images, and JUCE's own buffering of a child is turned off. */
struct DrawnThroughContexts
{
    DrawnThroughContexts()
    {
        AnalyzerCanvas::enabled = false;
        AnalyzerLayerCache::keepLayers = false;
        TulmaraTheme::LedMeterCache::composeFrames = false;
    }

    ~DrawnThroughContexts()
    {
        AnalyzerCanvas::enabled = true;
        AnalyzerLayerCache::keepLayers = true;
        TulmaraTheme::LedMeterCache::composeFrames = true;
    }
};

void unbufferChildren (juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (child->getCachedComponentImage() != nullptr && dynamic_cast<TulmaraTheme::GlowSpill*> (child->getCachedComponentImage()) == nullptr)
            child->setBufferedToImage (false);

        unbufferChildren (*child);
    }
}

juce::CallOutBox* popupOf (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            return box;

    return nullptr;
}

/** What the popup the window shows holds, or the window itself (and a failure) when it shows
    none. The call-out box around it draws no text, only an outline and a blurred shadow, which
    would cost more than all the texts. */
juce::Component& shown (juce::Component& window)
{
    if (auto* box = popupOf (window); box != nullptr && box->getNumChildComponents() == 1)
        return *box->getChildComponent (0);

    ADD_FAILURE() << "no popup";
    return window;
}

struct WindowSize
{
    int width, height;
};

/** How test listings name a size. */
void PrintTo (const WindowSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

/** Records and checks the texts of one state: those a component of the window draws (a layer),
    leaving out those over an area another recording covers; or those of a page that scrolls in
    the window, drawn whole in its own bounds. */
struct StateRecorder
{
    /** Gives the texts the layer drew. */
    std::function<juce::StringArray (const juce::String& state, juce::Component& layer, juce::Rectangle<int> leaveOut)> layer;
    std::function<void (const juce::String& state, juce::Component& page)> page;

    /** Like layer, for a component drawn as it is now, without a frame of the window first. */
    std::function<void (const juce::String& state, juce::Component& layer)> still;
};

class EditorTexts : public testing::TestWithParam<WindowSize>
{
protected:
    /** A window in every state, in every typeface, at the parameter's size. */
    void checkEveryState (const std::function<void (TulmaraAudioProcessorEditor&, TulmaraAudioProcessor&, const StateRecorder&)>& states)
    {
        DrawnThroughContexts direct;
        Findings findings;

        TemporaryHome home;
        TextRecording::Watcher watcher;
        TulmaraAudioProcessor processor;
        TulmaraAudioProcessorEditor editor (processor);
        double nowMs = 1000.0;
        editor.setClocks ([&nowMs]
                          { return nowMs; },
                          [&nowMs]
                          { return (juce::int64) nowMs + 1000000; });
        editor.setViewabilityProbe ([]
                                    { return true; });
        editor.setSize (GetParam().width, GetParam().height);
        unbufferChildren (editor);

        for (const auto typeface : distinctTypefaces())
        {
            auto settings = processor.userSettings;
            settings.fontIndex = typeface;
            editor.settingsChanged (settings);
            nowMs += 8.0;
            editor.advanceFrame();

            const auto where = juce::String (GetParam().width) + " x " + juce::String (GetParam().height) + ", typeface "
                               + juce::String (typeface + 1) + " (" + TulmaraTheme::getResolvedFamily (typeface) + ")";

            const auto checkRuns = [&] (const juce::String& state, const std::vector<TextRecording::Run>& runs, juce::Rectangle<int> window,
                                        const Frames& frames)
            {
                check (runs, window, frames, state, where, findings);

                for (const auto& text : watcher.unfollowed)
                    findings.add (state, "drawn where the recorder cannot follow", text, where);

                watcher.unfollowed.clear();
            };

            StateRecorder recorder;
            recorder.layer = [&] (const juce::String& state, juce::Component& layer, juce::Rectangle<int> leaveOut)
            {
                nowMs += 8.0;
                editor.advanceFrame();
                auto runs = record (layer, editor, watcher, leaveOut);
                runs.erase (std::remove_if (runs.begin(), runs.end(), [&] (const TextRecording::Run& r)
                                            { return leaveOut.toFloat().expanded (slack).contains (r.clip); }),
                            runs.end());
                checkRuns (state, runs, editor.getLocalBounds(), comboFramesIn (layer, editor));
                juce::StringArray texts;

                for (const auto& run : runs)
                    texts.add (run.text);

                return texts;
            };
            recorder.page = [&] (const juce::String& state, juce::Component& page)
            {
                checkRuns (state, record (page, page, watcher), page.getLocalBounds(), {});
            };
            recorder.still = [&] (const juce::String& state, juce::Component& layer)
            {
                checkRuns (state, record (layer, editor, watcher), editor.getLocalBounds(), comboFramesIn (layer, editor));
            };

            states (editor, processor, recorder);

            OverlayPopups::closePopupsOf (editor);
        }

        findings.report();
    }
};

TEST_P (EditorTexts, WindowLiveAndStandbyANodeSelectedAndThePointerReadout)
{
    checkEveryState ([] (TulmaraAudioProcessorEditor& e, TulmaraAudioProcessor& p, const StateRecorder& r)
                     {
        // Texts of each way the window draws them: straight, into kept images (the wordmark,
        // the logo, the meters), as outlines (the wordmark's name), through JUCE's look-and-feel
        // calls (the keys) and in the analyser.
        const auto drawn = r.layer ("live window", e, {});

        for (const auto* text : { "TULMARA", "PSYCHOACOUSTIC DYNAMIC", "CORVANTH", "IN", "GR", "OUT", "UNDO", "DEPTH", "1K", "+6" })
            EXPECT_TRUE (drawn.contains (text)) << text;

        auto& analyzer = A::analyzer (e);
        analyzer.selectedNode = 0;
        r.layer ("a node selected", e, {});
        analyzer.selectedNode = -1;

        const auto plot = analyzer.getPlotArea();
        const std::pair<const char*, juce::Point<float>> pointers[] = {
            { "readout at the top left", plot.getTopLeft() + juce::Point<float> (1.0f, 1.0f) },
            { "readout at the top right", plot.getTopRight() + juce::Point<float> (-1.0f, 1.0f) },
            { "readout at the bottom left", plot.getBottomLeft() + juce::Point<float> (1.0f, -1.0f) },
            { "readout at the bottom right", plot.getBottomRight() + juce::Point<float> (-1.0f, -1.0f) },
            { "readout in the centre", plot.getCentre() },
        };

        for (const auto& [name, at] : pointers)
        {
            const auto now = juce::Time::getCurrentTime();
            analyzer.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                                  0.0f, &analyzer, &analyzer, now, at, now, 1, false));
            r.layer (name, analyzer, {});
        }

        analyzer.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { -10.0f, -10.0f }, {}, 1.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &analyzer, &analyzer, juce::Time::getCurrentTime(), { -10.0f, -10.0f },
                                              juce::Time::getCurrentTime(), 1, false));

        auto* bypass = p.apvts.getParameter (Ids::bypass);
        bypass->setValueNotifyingHost (1.0f);
        r.layer ("standby window", e, {});
        bypass->setValueNotifyingHost (0.0f); });
}

TEST_P (EditorTexts, SettingsManualAndAboutPages)
{
    checkEveryState ([] (TulmaraAudioProcessorEditor& e, TulmaraAudioProcessor&, const StateRecorder& r)
                     {
        e.showSettings();
        r.layer ("settings panel", A::settingsOverlay (e), {});
        A::settingsOverlay (e).setVisible (false);

        e.showManual();
        auto& overlay = A::manualOverlay (e);

        for (const auto& [name, tab] : { std::pair<const char*, ManualAboutOverlay::Tab> { "manual", ManualAboutOverlay::Tab::manual },
                                         { "about the product", ManualAboutOverlay::Tab::aboutProduct },
                                         { "about the developer", ManualAboutOverlay::Tab::aboutDeveloper } })
        {
            overlay.setTab (tab);
            r.layer (name, overlay, e.getLocalArea (&overlay.viewport, overlay.viewport.getLocalBounds()));
            r.page (juce::String (name) + " page", *overlay.canvas);
        }

        overlay.setVisible (false); });
}

/** One place for each help text the window shows: the first of a set of candidate points where
    the window's lookup (with a node selected, so that its handles explain themselves) or, with
    the settings panel open, the panel's lookup answers with it. The candidates: the centre of
    every control, the readout band's, points around the selected node on a 2 px grid and one
    column down the settings panel. The window's places are found first (ofWindow), then the
    panel's (addSettings), each again only when its own layout changed. */
struct HelpPlaces
{
    std::vector<juce::Point<int>> window, settings;
    std::set<juce::String> titles;

    static HelpPlaces ofWindow (TulmaraAudioProcessorEditor& e, const TulmaraAudioProcessor& processor)
    {
        HelpPlaces places;
        auto& analyzer = A::analyzer (e);
        std::vector<juce::Point<int>> candidates { TulmaraHelp::reductionReadoutBand (e.getWidth()).getCentre(),
                                                   analyzer.getBounds().getCentre() };

        for (auto* parent : { (juce::Component*) &e, (juce::Component*) &analyzer })
            for (auto* child : parent->getChildren())
                if (child->isVisible())
                    candidates.push_back (e.getLocalArea (parent, child->getBounds()).getCentre());

        const auto node = AnalyzerGeometry::nodePosition (processor.eqNodes[(size_t) analyzer.selectedNode], analyzer.getPlotArea()).roundToInt()
                          + analyzer.getPosition();

        for (int dy = -40; dy <= 40; dy += 2)
            for (int dx = -40; dx <= 40; dx += 2)
                candidates.push_back (node + juce::Point<int> (dx, dy));

        for (const auto p : candidates)
            places.add (places.window, p, e.getHelpAt (p));

        return places;
    }

    /** The panel's places, for helps the window's places do not show already. */
    void addSettings (TulmaraAudioProcessorEditor& e)
    {
        settings.clear();
        e.showSettings();
        auto& overlay = A::settingsOverlay (e);
        const auto panel = overlay.getPanelBounds() + overlay.getPosition();

        for (auto* button : { &overlay.copyReportButton, &overlay.openLogsButton })
            add (settings, e.getLocalArea (&overlay, button->getBounds()).getCentre(), overlay.getHelpAt (button->getBounds().getCentre()));

        for (int y = panel.getY(); y < panel.getBottom(); y += 2)
            add (settings, { panel.getCentreX(), y }, overlay.getHelpAt (juce::Point<int> (panel.getCentreX(), y) - overlay.getPosition()));

        overlay.setVisible (false);
    }

private:
    // Title and body, told apart by their bytes: most points answer with a help already seen,
    // whose texts are then read to their ends.
    struct ByBytes
    {
        static std::string_view bytes (const juce::String& s) { return s.toRawUTF8(); }

        bool operator() (const std::pair<juce::String, juce::String>& a, const std::pair<juce::String, juce::String>& b) const
        {
            return std::make_pair (bytes (a.first), bytes (a.second)) < std::make_pair (bytes (b.first), bytes (b.second));
        }
    };

    std::set<std::pair<juce::String, juce::String>, ByBytes> seen;

    void add (std::vector<juce::Point<int>>& into, juce::Point<int> p, const HelpEntry& help)
    {
        if (help.title.isNotEmpty() && seen.insert ({ help.title, help.body }).second)
        {
            into.push_back (p);
            titles.insert (help.title.toUpperCase());
        }
    }
};

/** Where the children of a part of the window are: the places of its help texts follow them, in
    a typeface that lays the controls out differently. */
juce::String layoutOf (std::initializer_list<juce::Component*> parents)
{
    juce::String bounds;

    for (auto* parent : parents)
        for (auto* child : parent->getChildren())
            bounds << child->getBounds().toString() << ";";

    return bounds;
}

TEST_P (EditorTexts, HoverBubbleForEveryHelpText)
{
    std::optional<HelpPlaces> windowPlaces, places;
    juce::String windowLayout, settingsLayout;

    checkEveryState ([&] (TulmaraAudioProcessorEditor& e, TulmaraAudioProcessor& p, const StateRecorder& r)
                     {
        auto& analyzer = A::analyzer (e);
        analyzer.selectedNode = 0;
        e.showSettings(); // the panel lays its controls out for the typeface when shown
        A::settingsOverlay (e).setVisible (false);

        const auto windowNow = layoutOf ({ &e, &analyzer });
        const auto settingsNow = layoutOf ({ &A::settingsOverlay (e) });
        const auto windowMoved = ! windowPlaces.has_value() || windowNow != windowLayout;

        if (windowMoved)
        {
            windowPlaces = HelpPlaces::ofWindow (e, p);
            windowLayout = windowNow;
        }

        if (windowMoved || ! places.has_value() || settingsNow != settingsLayout)
        {
            places = windowPlaces;
            places->addSettings (e);
            settingsLayout = settingsNow;

            // The scan reached every text of the help tables.
            std::vector<HelpEntry> expected (TulmaraHelp::settingsRowHelp().begin(), TulmaraHelp::settingsRowHelp().end());
            expected.push_back (TulmaraHelp::copyReportHelp());
            expected.push_back (TulmaraHelp::openLogsHelp());

            for (int c = 0; c < TulmaraHelp::numControls; ++c)
                expected.push_back (TulmaraHelp::fixedHelp ((TulmaraHelp::Control) c));

            for (const auto& help : expected)
                EXPECT_TRUE (help.title.isEmpty() || places->titles.count (help.title.toUpperCase()) > 0) << help.title;
        }

        auto& bubble = A::popover (e);
        const auto show = [&] (juce::Point<int> at)
        {
            A::restPointerAt (e, at);

            if (bubble.isVisible())
                r.still ("hover bubble", bubble);
            else
                ADD_FAILURE() << "no bubble at " << at.toString();
        };

        for (const auto at : places->window)
            show (at);

        // The logo's other style composes the other name.
        A::logo (e).style = 1 - A::logo (e).style;
        show (A::logo (e).getBounds().getCentre());
        A::logo (e).style = 1 - A::logo (e).style;

        e.showSettings();

        for (const auto at : places->settings)
            show (at);

        A::settingsOverlay (e).setVisible (false);
        bubble.hideAndClear();
        analyzer.selectedNode = -1; });
}

/** One item of a popup menu as the menu draws it with the window's look and feel. */
struct MenuItem : juce::Component
{
    juce::String text;

    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, true, false, true, false, text, {}, nullptr, nullptr);
    }
};

// Every item of the theme and typeface menus, ticked, in a menu as wide as its widest item.
TEST_P (EditorTexts, ThemeAndTypefaceMenus)
{
    checkEveryState ([] (TulmaraAudioProcessorEditor& e, TulmaraAudioProcessor&, const StateRecorder& r)
                     {
        MenuItem item;
        e.addChildComponent (item);
        item.setVisible (true);

        for (auto* box : { &A::themeBox (e), &A::settingsOverlay (e).fontBox })
        {
            int width = 0, height = 0;

            for (int i = 0; i < box->getNumItems(); ++i)
            {
                int w = 0;
                e.getLookAndFeel().getIdealPopupMenuItemSize (box->getItemText (i), false, -1, w, height);
                width = std::max (width, w);
            }

            item.setBounds (0, 0, width, height);

            for (int i = 0; i < box->getNumItems(); ++i)
            {
                item.text = box->getItemText (i);
                r.still (box == &A::themeBox (e) ? "theme menu" : "typeface menu", item);
            }
        }

        e.removeChildComponent (&item); });
}

TEST_P (EditorTexts, SavePopupMessagesAndColourPickers)
{
    checkEveryState ([] (TulmaraAudioProcessorEditor& e, TulmaraAudioProcessor&, const StateRecorder& r)
                     {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto settingsFile = home.getChildFile (".config/Tulmara.settings");

        e.openSaveUserPresetPopup();

        r.layer ("save popup", shown (e), {});

        OverlayPopups::closePopupsOf (e);

        auto messages = OverlayPopups::presetFailureMessages();
        // A broken preset's message names its file: one that is there and one that is gone.
        const auto presets = home.getChildFile ("Music/ViridireDozor/Tulmara/UserPresets");
        const auto unreadable = presets.getChildFile ("A Preset Name Of Many Words.tulmpreset");
        presets.createDirectory();
        unreadable.replaceWithText ("not a preset");
        messages.add (OverlayPopups::presetNotLoadedMessage (unreadable));
        messages.add (OverlayPopups::presetNotLoadedMessage (presets.getChildFile ("Gone.tulmpreset")));
        unreadable.deleteFile();

        for (const auto& message : messages)
        {
            OverlayPopups::launchMessage (e, A::presetBox (e).getBounds(), message);
            r.layer ("presets box message", shown (e), {});
            OverlayPopups::closePopupsOf (e);
        }

        using Outcome = Tulmara::Standalone::SettingsFile::LoadOutcome;
        const juce::String programMessages[] = {
            Tulmara::Standalone::loadMessage ({ Outcome::keptAside, settingsFile.getSiblingFile ("Tulmara.settings.unreadable-20261214-235959-2") }),
            Tulmara::Standalone::loadMessage ({ Outcome::leftInPlace, {} }),
            Tulmara::Standalone::saveFailedMessage (settingsFile),
            Tulmara::Standalone::StandaloneAudio::describeInWindow ("PipeWire Sound Server (ALSA) stopped"),
            Tulmara::Standalone::StandaloneAudio::describeInWindow ("no JACK device found (is a JACK server running?)"),
        };

        for (const auto& message : programMessages)
        {
            e.showProgramMessage (message);
            r.layer ("program message", shown (e), {});
            OverlayPopups::closePopupsOf (e);
        }

        for (const auto& [name, open] : { std::pair<const char*, std::function<void()>> { "glow colour picker", [&e] { e.openGlowColorPicker(); } },
                                          { "logo colour picker", [&e] { e.pickLogoColor(); } },
                                          { "wordmark colour picker", [&e] { e.pickWordmarkColor(); } } })
        {
            open();
            r.layer (name, shown (e), {});
            OverlayPopups::closePopupsOf (e);
        } });
}

INSTANTIATE_TEST_SUITE_P (Sizes, EditorTexts,
                          testing::Values (WindowSize{TulmaraEditor::minWidth, TulmaraEditor::minHeight},
                                           WindowSize{TulmaraEditor::defaultWidth, TulmaraEditor::defaultHeight},
                                           WindowSize{TulmaraEditor::maxWidth, TulmaraEditor::maxHeight}),
                          [] (const testing::TestParamInfo<WindowSize>& size)
                          { return std::to_string (size.param.width); });
} // namespace

namespace
{
// A message shown at the default width stays whole when the window is then made narrower or wider:
// laid out again for the new size, wrapped to fit and kept inside.
TEST_P (EditorTexts, MessagesShownAtTheDefaultWidthFollowTheWindow)
{
    checkEveryState ([] (TulmaraAudioProcessorEditor& e, TulmaraAudioProcessor&, const StateRecorder& r)
                     {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto settingsFile = home.getChildFile (".config/Tulmara.settings");
        const auto size = e.getBounds();
        using Outcome = Tulmara::Standalone::SettingsFile::LoadOutcome;

        const std::pair<juce::String, std::function<void (const juce::String&)>> messages[] = {
            { Tulmara::Standalone::loadMessage ({ Outcome::keptAside, settingsFile.getSiblingFile ("Tulmara.settings.unreadable-20261214-235959-2") }),
              [&e] (const juce::String& m) { e.showProgramMessage (m); } },
            { Tulmara::Standalone::StandaloneAudio::describeInWindow ("PipeWire Sound Server (ALSA) stopped"),
              [&e] (const juce::String& m) { e.showProgramMessage (m); } },
            { OverlayPopups::presetNotLoadedMessage (home.getChildFile ("Music/ViridireDozor/Tulmara/UserPresets/A Preset Name Of Many Words.tulmpreset")),
              [&e] (const juce::String& m) { OverlayPopups::launchMessage (e, A::presetBox (e).getBounds(), m); } },
        };

        for (const auto& [message, show] : messages)
        {
            e.setSize (TulmaraEditor::defaultWidth, TulmaraEditor::defaultHeight);
            show (message);
            e.setBounds (size);
            const auto drawn = r.layer ("message shown at " + juce::String (TulmaraEditor::defaultWidth) + " wide", shown (e), {});
            EXPECT_TRUE (drawn.contains (message)) << message;
            OverlayPopups::closePopupsOf (e);
        } });
}
} // namespace
