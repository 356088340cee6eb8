// Every text of the manual and about pages, the settings panel and the save popup, measured with
// the font it is drawn in, at the smallest, default and largest window and in every typeface the
// settings offer: each fits its box whole, no letter under 8 px where a label is fitted, and no
// text runs out of its card or over another text.

#include "OverlayTestSupport.h"

#include "processor/UserPresets.h"
#include "ui/editor/EditorLayout.h"
#include "ui/overlays/DiagnosticsActions.h"
#include "ui/overlays/ManualAboutOverlay.h"
#include "ui/overlays/ManualPages.h"
#include "ui/overlays/OverlayPopups.h"
#include "ui/overlays/SettingsOverlay.h"
#include "ui/theme/DistinctTypefaces.h"
#include "ui/theme/FontTable.h"
#include "ui/theme/RotaryKnobPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <numeric>
#include <optional>

namespace
{
using namespace OverlayTest;
using ManualPages::PageText;
using Tab = ManualAboutOverlay::Tab;

constexpr float smallestLabel = 8.0f;
constexpr float slack = 0.5f; // sub-pixel rounding of the measured widths

// The one interface font scale the settings apply.
constexpr float fontScales[] = { 1.5f };

const juce::Point<int> windowSizes[] = {
    { TulmaraEditor::minWidth, TulmaraEditor::minHeight },
    { TulmaraEditor::defaultWidth, TulmaraEditor::defaultHeight },
    { TulmaraEditor::maxWidth, TulmaraEditor::maxHeight },
};

/** Whether a text laid out at its box's width (the lines it keeps from its page's layout, which
    a paint draws, or laid out anew) stays inside the box; says why not. */
testing::AssertionResult fitsItsBox (const PageText& t)
{
    std::optional<juce::TextLayout> laidOut;
    const auto* kept = ManualPages::keptLines (t);
    const auto& layout = kept != nullptr ? *kept : laidOut.emplace (ManualPages::layoutPageText (t));

    for (const auto& line : layout)
        if (line.getLineBoundsX().getLength() > t.box.getWidth() + slack)
            return testing::AssertionFailure() << "a line of \"" << t.text << "\" is wider than its box (" << t.box.getWidth() << ")";

    if (layout.getHeight() > t.box.getHeight() + slack)
        return testing::AssertionFailure() << "\"" << t.text << "\" needs " << layout.getHeight() << " px, its box has " << t.box.getHeight();

    return testing::AssertionSuccess();
}

/** A single line drawn with a fitted font: whole, and not under 8 px. */
testing::AssertionResult fittedLineIsReadable (const juce::String& text, const juce::Font& font, juce::Rectangle<float> box)
{
    const auto upper = text.toUpperCase();

    if (font.getHeight() < smallestLabel)
        return testing::AssertionFailure() << "\"" << upper << "\" is drawn " << font.getHeight() << " px tall";

    if (font.getStringWidthFloat (upper) > box.getWidth() + slack)
        return testing::AssertionFailure() << "\"" << upper << "\" is cut: " << font.getStringWidthFloat (upper) << " px in " << box.getWidth();

    return testing::AssertionSuccess();
}

/** The lines of a laid-out text, as drawn. */
juce::StringArray linesOf (const PageText& t)
{
    juce::StringArray lines;

    for (const auto& line : ManualPages::layoutPageText (t))
        lines.add (t.text.substring (line.stringRange.getStart(), line.stringRange.getEnd()).trim());

    return lines;
}

/** No line of a footer text ends with a separator, and no number ends a line whose next line
    starts with its unit ("0" / "US"). */
testing::AssertionResult breaksOnlyWhereAllowed (const PageText& t)
{
    const auto lines = linesOf (t);

    for (int i = 0; i < lines.size(); ++i)
    {
        if (lines[i].endsWith ("|") || lines[i].startsWith ("|"))
            return testing::AssertionFailure() << "a line keeps a separator at its end: \"" << lines[i] << "\"";

        if (i + 1 < lines.size())
        {
            const auto lastWord = lines[i].fromLastOccurrenceOf (" ", false, false);
            const auto nextWord = lines[i + 1].upToFirstOccurrenceOf (" ", false, false);
            const juce::StringArray units { "HZ", "US", "EVENTS" };

            if (lastWord.containsOnly ("0123456789") && units.contains (nextWord))
                return testing::AssertionFailure() << "\"" << lastWord << "\" is split from \"" << nextWord << "\"";
        }
    }

    return testing::AssertionSuccess();
}

void expectPageFits (const ManualPages::PageLayout& page, int canvasHeight)
{
    for (const auto& t : page.texts)
        EXPECT_TRUE (fitsItsBox (t));

    for (size_t i = 0; i < page.texts.size(); ++i)
        for (size_t j = i + 1; j < page.texts.size(); ++j)
            EXPECT_FALSE (page.texts[i].box.intersects (page.texts[j].box))
                << "\"" << page.texts[i].text << "\" over \"" << page.texts[j].text << "\"";

    for (size_t i = 0; i < page.cards.size(); ++i)
        for (size_t j = i + 1; j < page.cards.size(); ++j)
            EXPECT_FALSE (page.cards[i].intersects (page.cards[j])) << "cards " << i << " and " << j;

    // A text is inside a card or clear of every card.
    for (const auto& t : page.texts)
        for (const auto& card : page.cards)
            EXPECT_TRUE (card.toFloat().contains (t.box) || ! card.toFloat().intersects (t.box)) << "\"" << t.text << "\" runs out of its card";

    EXPECT_LE (page.bottom, canvasHeight);
}

std::vector<int> everyTypeface()
{
    std::vector<int> rows ((size_t) TulmaraTheme::numFonts);
    std::iota (rows.begin(), rows.end(), 0);
    return rows;
}

void forEachWindowAndTypeface (const std::function<void (const TulmaraTheme::HardwareLookAndFeel&, juce::Point<int>)>& check,
                               const std::vector<int>& typefaces = everyTypeface())
{
    for (const auto scale : fontScales)
    {
        for (const auto size : windowSizes)
        {
            for (const auto typeface : typefaces)
            {
                SCOPED_TRACE (testing::Message() << size.x << " x " << size.y << ", typeface " << typeface + 1 << ", scale " << scale);
                TulmaraTheme::HardwareLookAndFeel lf;
                lf.fontScale = scale;
                lf.fontIndex = typeface;
                check (lf, size);

                if (testing::Test::HasFailure())
                    return; // one window and typeface tells the story
            }
        }
    }
}

TEST (TextFit, ManualAndAboutPages)
{
    ManualAboutOverlay overlay; // one for all: it lays its pages out again for a new look and size

    forEachWindowAndTypeface ([&overlay] (const TulmaraTheme::HardwareLookAndFeel& lf, juce::Point<int> window)
    {
        overlay.setLookAndFeel (const_cast<TulmaraTheme::HardwareLookAndFeel*> (&lf));
        overlay.setSize (window.x, window.y);

        for (const auto tab : { Tab::manual, Tab::aboutProduct, Tab::aboutDeveloper })
        {
            SCOPED_TRACE (testing::Message() << "tab " << (int) tab);
            overlay.setTab (tab);
            const auto C = overlay.canvas->getWidth();
            const auto H = overlay.canvas->getHeight();

            if (tab == Tab::manual)
                expectPageFits (ManualPages::layoutManualPage (lf, C - 24), H);
            else if (tab == Tab::aboutProduct)
                expectPageFits (ManualPages::layoutAboutProductPage (lf, C), H);
            else
                expectPageFits (ManualPages::layoutAboutDeveloperPage (lf, C), H);
        }

        for (auto* tabButton : { &overlay.manualTabButton, &overlay.productTabButton, &overlay.developerTabButton })
        {
            const juce::Rectangle<int> box (7, 3, tabButton->getWidth() - 14, tabButton->getHeight() - 6);
            EXPECT_TRUE (fittedLineIsReadable (tabButton->label, lf.makeFittedFont (tabButton->label.toUpperCase(), (float) box.getWidth(),
                                                                                     (float) box.getHeight(), 9.8f), box.toFloat()));
        }

        overlay.setLookAndFeel (nullptr);
    }, TulmaraTheme::distinctTypefaces()); // the pages name no typeface row
}

TEST (TextFit, SettingsPanelLabelsButtonsAndEveryLineUnderTheRows)
{
    UniqueHome home; // the panel looks for a crash log in the diagnostics folder
    juce::StringArray footerLines;

    for (const auto clipboard : { false, true })
    {
        for (const auto saved : { false, true })
        {
            bool failed = false;
            footerLines.add (DiagnosticsActions::copyMessage ({ clipboard, saved }, failed));
        }

        bool failed = false;
        footerLines.add (DiagnosticsActions::revealMessage (clipboard, failed));
    }

    SettingsLayout::HealthInputs worst;
    worst.crashLogFound = true;
    worst.runtimeErrors = std::numeric_limits<int>::max();
    worst.nanInfFixes = std::numeric_limits<uint64_t>::max();
    footerLines.add (SettingsLayout::makeHealthLine (worst).text);
    worst.runtimeErrors = 0;
    worst.nanInfFixes = 0;
    footerLines.add (SettingsLayout::makeHealthLine (worst).text); // "... | 0 EVENTS"
    worst = {};
    worst.frameRateHz = 120;
    worst.peakDspTimeUs = 99999999;
    footerLines.add (SettingsLayout::makeHealthLine (worst).text);
    worst.frameRateHz = 240;
    worst.peakDspTimeUs = 0;
    footerLines.add (SettingsLayout::makeHealthLine (worst).text); // "... | PEAK DSP: 0 US"

    forEachWindowAndTypeface ([&] (const TulmaraTheme::HardwareLookAndFeel& lf, juce::Point<int> window)
    {
        SettingsOverlay overlay;
        overlay.setLookAndFeel (const_cast<TulmaraTheme::HardwareLookAndFeel*> (&lf));
        overlay.setSize (window.x, window.y);
        const auto panel = SettingsLayout::computePanel (window.x, window.y, lf.fontScale);

        for (int row = 0; row < SettingsLayout::numRows; ++row)
        {
            const auto box = SettingsLayout::labelBox (panel, row);
            const juce::String label (SettingsRows::labels[row]);
            EXPECT_TRUE (fittedLineIsReadable (label, lf.makeFittedFont (label.toUpperCase(), (float) box.getWidth(), (float) box.getHeight(), 10.6f), box.toFloat()));
        }

        for (auto* child : overlay.getChildren())
        {
            if (auto* toggle = dynamic_cast<SettingsOverlay::MoltenGlassToggle*> (child))
            {
                EXPECT_TRUE (fittedLineIsReadable (toggle->label, toggle->labelFont(), toggle->labelBox (false).toFloat()));
                EXPECT_TRUE (overlay.getPanelBounds().contains (toggle->getBounds()));
            }
        }

        EXPECT_FALSE (overlay.copyReportButton.getBounds().intersects (overlay.openLogsButton.getBounds()));

        // Every status, warning and summary in the box the panel gives its line, as it fits it.
        const auto box = overlay.healthLineText().box.toNearestInt();
        EXPECT_FALSE (box.intersects (overlay.copyReportButton.getBounds()));
        EXPECT_TRUE (overlay.getPanelBounds().contains (box));

        for (const auto& line : footerLines)
        {
            const auto shown = SettingsOverlay::fitHealthLine (lf, line, {}, box);
            EXPECT_GE (shown.font.getHeight(), smallestLabel) << line;
            EXPECT_TRUE (fitsItsBox (shown));
            EXPECT_TRUE (breaksOnlyWhereAllowed (shown)) << line;
        }

        overlay.setLookAndFeel (nullptr);
    });
}

TEST (TextFit, SavePopupTitleCaptionMessagesAndButtons)
{
    UniqueHome home; // the caption names the preset folder under it
    auto lines = OverlayPopups::presetFailureMessages();
    lines.add (SavePresetPopup::folderCaption());

    forEachWindowAndTypeface ([&] (const TulmaraTheme::HardwareLookAndFeel& lf, juce::Point<int>)
    {
        for (const auto& line : lines)
        {
            const auto l = SavePresetPopup::layoutFor (lf, line, line != lines[lines.size() - 1], true);
            EXPECT_TRUE (fitsItsBox (l.title));
            EXPECT_TRUE (fitsItsBox (l.line));
            EXPECT_TRUE (fitsItsBox (l.notice));
            EXPECT_EQ (l.line.text, line) << "the whole line";
            EXPECT_EQ (l.notice.text, juce::String (SavePresetPopup::replaceNotice));
            EXPECT_LE (l.line.box.getBottom(), (float) l.nameEditor.getY());
            EXPECT_GE (l.notice.box.getY(), (float) l.nameEditor.getBottom());
            EXPECT_LE (l.notice.box.getBottom(), (float) l.saveButton.getY());

            for (const auto& [label, bounds] : { std::pair<juce::String, juce::Rectangle<int>> { "SAVE PRESET", l.saveButton },
                                                 std::pair<juce::String, juce::Rectangle<int>> { "DELETE", l.deleteButton } })
            {
                const auto area = TulmaraTheme::HardwareLookAndFeel::getButtonTextArea (bounds.getWidth(), bounds.getHeight(), false, false);
                EXPECT_TRUE (fittedLineIsReadable (label, lf.makeFittedFont (label, (float) area.getWidth(), (float) area.getHeight(), 9.2f), area.toFloat()));
            }
        }
    });
}
TEST (TextFit, GlowKnobScale)
{
    forEachWindowAndTypeface ([] (const TulmaraTheme::HardwareLookAndFeel& lf, juce::Point<int> window)
    {
        const auto knob = TulmaraEditor::computeEditorLayout (window.x, window.y, lf.fontScale).glowKnob;

        for (const auto& label : TulmaraTheme::glowDimmerLabels (knob, lf))
        {
            EXPECT_TRUE (fittedLineIsReadable (label.text, label.font, label.box));
            EXPECT_TRUE (knob.toFloat().expanded (0.0f, 1.0f).contains (label.box)) << label.text; // "100%" starts 1 px above
        }
    });
}

// Texts fitted to boxes narrower than one of their words (a folder path): the font shrinks until the
// word fits the line, not only until the lines fit the box's height.
TEST (TextFit, AWordWiderThanItsBoxShrinksTheFontUntilItFits)
{
    const juce::String texts[] = {
        "/home/someone/.config/Tulmara/Diagnostics/Sessions",
        "SAVED IN /home/someone/Music/Tulmara/Presets/Mastering",
    };

    for (int typeface = 0; typeface < TulmaraTheme::numFonts; ++typeface)
    {
        TulmaraTheme::HardwareLookAndFeel lf;
        lf.fontIndex = typeface;

        for (const auto& text : texts)
        {
            SCOPED_TRACE (testing::Message() << "typeface " << typeface + 1 << ": " << text);
            const auto path = text.fromLastOccurrenceOf (" ", false, false);
            const auto atBase = TulmaraTheme::getUiFont (typeface, 9.2f * lf.fontScale, true).getStringWidthFloat (path);
            const auto atSmallest = TulmaraTheme::getUiFont (typeface, smallestLabel, true).getStringWidthFloat (path);
            ASSERT_LT (atSmallest + 4.0f, atBase) << "the box must be narrower than the word at the base size";

            // Tall enough for several lines: only the width makes the font shrink.
            const juce::Rectangle<int> box (10, 10, (int) std::ceil (atSmallest) + 4, 120);
            const auto shown = ManualPages::fitPageText (lf, text, box, 9.2f, smallestLabel, {}, juce::Justification::centredLeft);
            EXPECT_TRUE (fitsItsBox (shown));
            EXPECT_LT (shown.font.getHeight(), 9.2f * lf.fontScale);
        }
    }
}

// A roomy box takes the base size times the interface font scale, for every fitted text routine.
TEST (TextFit, FittedTextsFollowTheFontScale)
{
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        for (const auto typeface : { 0, 17, 51 })
        {
            SCOPED_TRACE (testing::Message() << "scale " << scale << ", typeface " << typeface + 1);
            TulmaraTheme::HardwareLookAndFeel lf;
            lf.fontScale = scale;
            lf.fontIndex = typeface;

            EXPECT_FLOAT_EQ (lf.makeFittedFont ("SAVE", 400.0f, 100.0f, 9.2f).getHeight(), 9.2f * scale);
            EXPECT_FLOAT_EQ (ManualPages::fitPageText (lf, "HEALTH: OK", { 0, 0, 600, 100 }, 9.2f, smallestLabel, {},
                                                       juce::Justification::centredLeft).font.getHeight(), 9.2f * scale);
            EXPECT_FLOAT_EQ (SettingsOverlay::fitHealthLine (lf, "HEALTH: OK  |  60 HZ", {}, { 0, 0, 600, 100 }).font.getHeight(), 9.2f * scale);
        }
    }
}

// The failure bubble is sized to its message in the font it draws it in: the whole line fits
// between its 12 px margins, at every typeface and font scale.
TEST (TextFit, MessageBubbleHoldsItsWholeMessage)
{
    UniqueHome home;
    auto messages = OverlayPopups::presetFailureMessages();
    messages.add ("X");

    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        for (int typeface = 0; typeface < TulmaraTheme::numFonts; ++typeface)
        {
            TulmaraTheme::HardwareLookAndFeel lf;
            lf.fontScale = scale;
            lf.fontIndex = typeface;

            for (const auto& message : messages)
            {
                SCOPED_TRACE (testing::Message() << "scale " << scale << ", typeface " << typeface + 1 << ": " << message);
                OverlayPopups::MessageBubble bubble (message);
                bubble.setLookAndFeel (&lf);
                const auto font = bubble.font();
                const auto inside = bubble.getLocalBounds().reduced (12, 0);

                EXPECT_FLOAT_EQ (font.getHeight(), 8.4f * scale);
                EXPECT_LE (font.getStringWidthFloat (message), (float) inside.getWidth());
                EXPECT_GE ((float) inside.getHeight(), font.getHeight() + 8.0f);
                bubble.setLookAndFeel (nullptr);
            }
        }
    }
}

// A message longer than the window is wide wraps at its spaces: its call-out box, pointing at the
// button it answers, stays inside the window, and every line of it inside the bubble.
TEST (TextFit, MessageBubbleWrapsToTheWindowItIsShownIn)
{
    UniqueHome home;
    auto messages = OverlayPopups::presetFailureMessages();
    messages.add ("THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. THE OLD FILE IS KEPT AS "
                  "~/.config/Tulmara.settings.unreadable-20261214-232607");
    messages.add ("COULD NOT SAVE THE SETTINGS TO ~/.config/Tulmara.settings - TRYING AGAIN");

    forEachWindowAndTypeface ([&] (const TulmaraTheme::HardwareLookAndFeel& lf, juce::Point<int> size)
    {
        juce::Component window;
        window.setLookAndFeel (const_cast<TulmaraTheme::HardwareLookAndFeel*> (&lf));
        window.setSize (size.x, size.y);
        const auto layout = TulmaraEditor::computeEditorLayout (size.x, size.y, lf.fontScale);

        for (const auto& message : messages)
        {
            for (const auto anchor : { layout.settingsButton, layout.presetBox })
            {
                SCOPED_TRACE (message);
                OverlayPopups::MessageBubble bubble (message);
                juce::CallOutBox box (bubble, anchor, &window);

                EXPECT_TRUE (window.getLocalBounds().contains (box.getBounds())) << box.getBounds().toString();
                EXPECT_GE (bubble.font().getHeight(), smallestLabel);

                const auto lines = bubble.layout (bubble.getWidth());
                juce::String shown;

                for (const auto& line : lines)
                {
                    EXPECT_LE (line.getLineBoundsX().getLength(), (float) bubble.getWidth() - 23.0f);
                    shown << message.substring (line.stringRange.getStart(), line.stringRange.getEnd());
                }

                EXPECT_EQ (shown, message) << "the whole message";
                EXPECT_LE (lines.getHeight(), (float) bubble.getHeight() - 16.0f + slack);
            }
        }

        window.setLookAndFeel (nullptr);
    });
}

// The caption names the folder the presets really go to, spelled as the file system spells it;
// a folder too deep for the popup keeps its end after "...".
TEST (TextFit, SavePopupCaptionNamesTheRealFolderInItsOwnCase)
{
    UniqueHome home;
    const auto homeFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    for (const auto& under : { juce::String(), juce::String::repeatedString ("VeryLongFolderNameForSomeone/", 6) })
    {
        SCOPED_TRACE (under);
        const auto music = homeFolder.getChildFile (under + "Music");
        ASSERT_TRUE (music.createDirectory());
        ASSERT_TRUE (homeFolder.getChildFile (".config").createDirectory());
        ASSERT_TRUE (homeFolder.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_MUSIC_DIR=\"$HOME/" + under + "Music\"\n"));
        ASSERT_EQ (juce::File::getSpecialLocation (juce::File::userMusicDirectory), music);

        const auto folder = Tulmara::getUserPresetFolder();
        const auto caption = SavePresetPopup::folderCaption();
        ASSERT_TRUE (caption.startsWith ("SAVED IN "));
        const auto shown = caption.fromFirstOccurrenceOf ("SAVED IN ", false, false);
        EXPECT_EQ (shown.replace ("~", homeFolder.getFullPathName()), folder.getFullPathName()) << "spelled as on disk";

        forEachWindowAndTypeface ([&] (const TulmaraTheme::HardwareLookAndFeel& lf, juce::Point<int> window)
        {
            const auto l = SavePresetPopup::layoutFor (lf, caption, false);
            EXPECT_TRUE (fitsItsBox (l.line));
            EXPECT_LE (l.size.x + 40, window.x) << "the popup and its call-out border fit the window";
            EXPECT_GE (l.line.font.getHeight(), smallestLabel);

            const auto line = l.line.text;
            EXPECT_TRUE (line.startsWith ("SAVED IN "));
            EXPECT_TRUE (line.endsWith (folder.getFileName())) << line;
            EXPECT_EQ (line.contains ("..."), under.isNotEmpty()) << line;

            if (line.contains ("..."))
            {
                EXPECT_TRUE (folder.getFullPathName().endsWith (line.fromLastOccurrenceOf ("...", false, false))) << line;
            }
        });
    }
}
} // namespace
