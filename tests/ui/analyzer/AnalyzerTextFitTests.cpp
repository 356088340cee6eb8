// The analyser's texts at the smallest, default and largest window and in every typeface,
// measured with the font they are drawn in: the status pill's message, the frequency axis and the
// pointer readout's tags stay readable (no font under 8 px), whole and clear of each other.

#include "AnalyzerTestSupport.h"

#include "ui/editor/EditorLayout.h"
#include "ui/theme/DistinctTypefaces.h"
#include "ui/theme/FontTable.h"

#include <set>

using namespace AnalyzerTestSupport;
using namespace AnalyzerGeometry;

namespace
{
constexpr float smallestLabel = 8.0f;
constexpr float slack = 0.5f; // sub-pixel rounding of the measured widths

/** The analyser's size in the smallest, default and largest window. */
std::vector<juce::Point<int>> analyserSizes()
{
    std::vector<juce::Point<int>> sizes;

    for (const auto& [w, h] : { std::pair { TulmaraEditor::minWidth, TulmaraEditor::minHeight },
                                std::pair { TulmaraEditor::defaultWidth, TulmaraEditor::defaultHeight },
                                std::pair { TulmaraEditor::maxWidth, TulmaraEditor::maxHeight } })
    {
        const auto a = TulmaraEditor::computeEditorLayout (w, h, 1.5f).analyzer;
        sizes.push_back ({ a.getWidth(), a.getHeight() });
    }

    return sizes;
}

/** Runs check for every analyser size and every look of the typeface table on one view, stopping
    at the first failing one. */
void forEachSizeAndTypeface (const std::function<void (ViewFixture&)>& check)
{
    for (const auto size : analyserSizes())
    {
        ViewFixture f (size.x, size.y);

        for (const auto typeface : TulmaraTheme::distinctTypefaces())
        {
            SCOPED_TRACE (testing::Message() << "analyser " << size.x << " x " << size.y << ", typeface " << typeface + 1);
            f.lookAndFeel.fontIndex = typeface;
            check (f);

            if (testing::Test::HasFailure())
                return;
        }
    }
}

/** A one-line text fitted to a box as drawFittedThemeText fits it: whole and readable. */
testing::AssertionResult fittedTextIsReadable (const juce::String& text, juce::Rectangle<int> box, float baseSize,
                                               const TulmaraTheme::HardwareLookAndFeel& lf)
{
    const auto font = lf.makeFittedFont (text, (float) box.getWidth(), (float) box.getHeight(), baseSize);

    if (font.getHeight() < smallestLabel)
        return testing::AssertionFailure() << "\"" << text << "\" is drawn " << font.getHeight() << " px tall";

    if (font.getStringWidthFloat (text) > (float) box.getWidth() + slack || font.getHeight() > (float) box.getHeight() + slack)
        return testing::AssertionFailure() << "\"" << text << "\" does not fit its " << box.getWidth() << " x " << box.getHeight() << " box";

    return testing::AssertionSuccess();
}
} // namespace

// Every message of the pill, in the narrowest analyser too: a second line before a font under
// 8 px, every line inside the pill's text box and 2 px from its border, the pill inside the title
// strip's right part, above the plot and clear of the FREEZE button.
TEST (AnalyzerTextFit, StatusPillMessagesAreReadableAndWhole)
{
    const char* const messages[] = {
        "POWER OFF  //  AUDIO PASSTHROUGH",
        "BYPASSED  //  STANDBY MODE",
        "N12:  10.5K HZ  -12.5 DB  |  Q 12.00  [INVERT AUDITION]",
        "SUB:  1.25K HZ  (SUB)  |  Q 0.70  [SOLO AUDITION]",
        "DELTA SOLO  //  REMOVED RESONANCES ONLY",
        "DBL-CLICK LINE: ADD  |  DRAG DOT/HANDLES: MOVE & WIDTH  |  R-CLICK: DELETE",
        "DETECT FROZEN  //  UNFREEZE TO FADE OUT OVER 2S",
    };

    forEachSizeAndTypeface ([&] (ViewFixture& f)
    {
        for (const juce::String message : messages)
        {
            const auto s = SpectralAnalyzerView::statusPillFor (message, f.view->getWidth(), f.lookAndFeel);
            const auto font = s.text.font;

            EXPECT_GE (font.getHeight(), smallestLabel) << message;
            EXPECT_LE (s.text.widestLine(), (float) s.textBox.getWidth() + slack) << message;
            EXPECT_LE (font.getHeight() * (float) s.text.lines.size(), (float) s.textBox.getHeight() + slack) << message;
            EXPECT_TRUE (s.pill.toNearestInt().contains (s.textBox)) << message;
            EXPECT_GE (0.5f * (s.pill.getHeight() - font.getHeight() * (float) s.text.lines.size()), 2.0f)
                << message << ": the lines keep 2 px from the pill's border";
            EXPECT_LE (s.pill.getBottom(), f.view->getPlotArea().getY()) << message << " reaches into the plot";
            EXPECT_LE (s.pill.getRight(), (float) f.view->getWidth() - 10.0f);
            EXPECT_GE (s.pill.getX(), (float) f.view->freezeButton.getRight()) << message << " covers FREEZE";

            // Nothing of the message is lost: the lines hold its words, a separator at most
            // standing for the break.
            auto shown = s.text.lines.joinIntoString (" ").removeCharacters (" |/");
            EXPECT_EQ (shown, message.removeCharacters (" |/"));
        }
    });
}

// Frequency labels that would crowd each other are left out, the lower one kept; every label
// drawn keeps a few pixels from the next, measured with the font it is drawn in. The labels a
// paint draws are those crowdedAxisLabels leaves: a render in one typeface per size shows it,
// and the others are measured without painting.
TEST (AnalyzerTextFit, FrequencyLabelsKeepAGapOrLeaveTheCrowdingOneOut)
{
    std::set<int> rendered;

    forEachSizeAndTypeface ([&] (ViewFixture& f)
    {
        const auto labels = SpectralAnalyzerView::axisLabels (f.processor->makeDisplayParameters().nodes, f.plot());
        const auto drawn = ~SpectralAnalyzerView::crowdedAxisLabels (labels, f.lookAndFeel) & ((1u << labels.size()) - 1u);

        if (rendered.insert (f.view->getWidth()).second)
        {
            f.render();
            EXPECT_EQ (f.view->drawnAxisLabels, drawn) << "the paint draws the labels that do not crowd";
        }

        auto previousRight = std::numeric_limits<float>::lowest();
        juce::String previous;

        for (size_t i = 0; i < 9; ++i)
        {
            if ((drawn & (1u << i)) == 0)
                continue;

            const auto text = SpectralAnalyzerView::axisLabelTextBounds (labels[i], f.lookAndFeel);
            EXPECT_GE (text.getX() - previousRight, 6.0f) << "\"" << previous << "\" and \"" << labels[i].text << "\"";
            EXPECT_TRUE (fittedTextIsReadable (labels[i].text, labels[i].box, labels[i].baseSize, f.lookAndFeel));
            previousRight = text.getRight();
            previous = labels[i].text;
        }

        EXPECT_NE (drawn & 1u, 0u) << "50 is always drawn";
        EXPECT_NE (drawn & (1u << 7), 0u) << "10K is always drawn";
        EXPECT_EQ (drawn >> 9, (1u << 5) - 1) << "every gain label";
    });
}

// The pointer readout at the plot's four corners and centre: the two tags never overlap, the
// frequency tag stays within the plot's width with its point at the pointer, and both texts
// are readable and whole in their boxes.
TEST (AnalyzerTextFit, ReadoutTagsStayApartInsideThePlotAndReadable)
{
    forEachSizeAndTypeface ([&] (ViewFixture& f)
    {
        const auto p = f.plot();
        const juce::Point<float> pointers[] = { { p.getX(), p.getY() },
                                                { p.getRight() - 0.5f, p.getY() },
                                                { p.getX(), p.getBottom() - 0.5f },
                                                { p.getRight() - 0.5f, p.getBottom() - 0.5f },
                                                p.getCentre() };

        for (const auto pointer : pointers)
        {
            SCOPED_TRACE (testing::Message() << "pointer at " << pointer.x << ", " << pointer.y);
            const auto tags = SpectralAnalyzerView::readoutTagsFor (pointer, p, f.lookAndFeel);
            const auto texts = pointerReadout (pointer, p);

            EXPECT_FALSE (tags.frequency.intersects (tags.gain));
            EXPECT_GE (tags.frequency.getX(), p.getX());
            EXPECT_LE (tags.frequency.getRight(), p.getRight());
            EXPECT_TRUE (tags.frequency.getHorizontalRange().contains (pointer.x)) << "the tag's point is at the pointer";
            EXPECT_TRUE (f.view->getLocalBounds().toFloat().contains (tags.frequency));
            EXPECT_TRUE (f.view->getLocalBounds().toFloat().contains (tags.gain));

            const auto t = p.getBottom() + 2.0f;
            EXPECT_TRUE (fittedTextIsReadable (texts.frequency, { (int) tags.frequency.getX(), (int) (t + 1.0f), 42, 14 }, 8.4f, f.lookAndFeel));
            EXPECT_TRUE (fittedTextIsReadable (texts.gain, { 4, (int) (pointer.y - 7.5f), (int) (tags.gain.getRight() - 9.0f), 15 }, 8.0f, f.lookAndFeel));
            EXPECT_LE (tags.gain.getRight(), p.getX()) << "the gain tag ends left of the plot";
        }
    });
}
