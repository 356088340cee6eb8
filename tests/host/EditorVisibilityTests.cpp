// The window's frame loop in a real X window: a window that cannot be seen runs no frames and
// paints nothing, and comes back when it is mapped again; frames are paced by what they cost; the
// window shows the picture the analyser composes in its image; the X server's errors on JUCE's
// requests about windows that have gone stay away from the host's error handler, and the host's
// handler keeps its own errors and its place.
// Without an X display the tests skip; the host tests run this program in a virtual display.

#include "host/RealWindowFixture.h"
#include "host/X11TestWindows.h"
#include "ui/analyzer/AnalyzerCanvas.h"

#include <algorithm>
#include <vector>

namespace
{
/** Counts its paints; lies over the whole window and lets the mouse through. */
struct PaintCounter : juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

struct EditorInRealWindow : RealWindowFixture
{
    void SetUp() override
    {
        RealWindowFixture::SetUp();
        editor->addAndMakeVisible (counter);
        counter.setBounds (editor->getLocalBounds());
    }

    /** Unmaps `window`, waits until the frame loop has noticed, and checks that from then on no
        frame runs and nothing paints; then maps it again and checks that frames come back. */
    void expectNothingWhileUnmapped (unsigned long window)
    {
        ASSERT_TRUE (runUntilAFrame()) << "frames run while the window can be seen";

        // The frame loop asks four times a second; what was marked before is painted meanwhile
        // (on a busy machine, or in an instrumented build, up to a second after it noticed).
        X11TestWindows::setMapped (window, false);
        runFor (1000.0);
        ASSERT_FALSE (A::followsVBlank (*editor));
        runFor (1000.0);

        const auto paints = counter.paints;
        EXPECT_EQ (runFor (1000.0), 0) << "no frame while hidden";
        EXPECT_EQ (counter.paints, paints) << "nothing paints while hidden";

        X11TestWindows::setMapped (window, true);
        EXPECT_TRUE (runUntilAFrame()) << "frames come back when the window is mapped again";
        EXPECT_TRUE (A::followsVBlank (*editor));
        EXPECT_TRUE (runUntilAFrame()) << "and keep coming (spaced by what they cost: " << A::frameCostMs (*editor) << " ms)";
        EXPECT_GT (counter.paints, paints);
    }

    PaintCounter counter;
};

TEST_F (EditorInRealWindow, AnUnmappedTopLevelWindowRunsNoFrames)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    expectNothingWhileUnmapped (X11TestWindows::windowOf (*editor));
}

TEST_F (EditorInRealWindow, AnUnmappedParentWindowOfTheHostRunsNoFrames)
{
    // As a plug-in's window is embedded in a window of the host, which the host unmaps when the
    // user closes the plug-in's window: the editor still counts as showing.
    X11TestWindows::HostWindow host (editor->getWidth(), editor->getHeight());
    editor->addToDesktop (0, (void*) host.id);
    editor->setVisible (true);
    runFor (300.0);

    X11TestWindows::setMapped (host.id, false);
    EXPECT_TRUE (editor->isShowing()) << "the components cannot see the host's unmapped window";
    X11TestWindows::setMapped (host.id, true);

    expectNothingWhileUnmapped (host.id);
    editor->removeFromDesktop(); // before the host's window goes, as a host closes a plug-in's view
}

TEST_F (EditorInRealWindow, AnEditorThatIsNotShowingRunsNoFrames)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (runUntilAFrame());

    editor->setVisible (false);
    runFor (100.0);
    EXPECT_EQ (runFor (500.0), 0);

    editor->setVisible (true);
    EXPECT_TRUE (runUntilAFrame());
}

// A host may install its X error handler after a plug-in's window has opened; and each frame asks
// the X server, on a connection of its own, whether the window can be seen, with a handler of its
// own set for the question. The host's handler must still get its own connection's errors, and
// keep its place when the editor closes.
TEST_F (EditorInRealWindow, AHostsErrorHandlerInstalledAfterTheEditorOpenedKeepsItsErrorsAndItsPlace)
{
    X11TestWindows::HostErrorHandler host;
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (runUntilAFrame());
    runFor (600.0); // the frame loop asks whether the window can be seen four times a second

    X11TestWindows::askAboutAVanishedWindow();
    EXPECT_EQ (host.onOtherConnections(), 1) << "the host's own error, while frames run";

    editor->removeFromDesktop();
    editor.reset();

    ASSERT_TRUE (host.isInstalled()) << "the host's handler lost its place when the editor closed";
    X11TestWindows::askAboutAVanishedWindow();
    EXPECT_EQ (host.onOtherConnections(), 2) << "the host's own error, once the editor has closed";
}

/** Costs the frame that paints it some time on the window's frame clock. */
struct SlowPaint : juce::Component
{
    explicit SlowPaint (double& clockMs) : nowMs (clockMs) { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { nowMs += costMs; }
    double& nowMs;
    double costMs = 10.0;
};

TEST_F (EditorInRealWindow, FramesAreTimedWithTheirPaintsAndSpacedByTheirCost)
{
    // Hand-driven clock and vertical blanks at 60 Hz; the paints a frame causes cost 10 ms, so in
    // ULTRA frames may start no closer than 40 ms apart (with cheap paints, every blank runs one).
    editor->setClocks ([this] { return nowMs; }, [this] { return (juce::int64) nowMs; });
    editor->setViewabilityProbe ([] { return true; });
    SlowPaint slow (nowMs);
    editor->addAndMakeVisible (slow);
    slow.setBounds (editor->getLocalBounds());
    editor->addToDesktop (0);
    editor->setVisible (true);
    runFor (200.0);

    auto s = processor.userSettings;
    s.visualLoad = 1;
    s.hoverGuidancePopouts = false;
    editor->settingsChanged (s);

    int frames = 0;
    double costMs = 0.0, countedFromMs = 0.0;
    std::vector<double> timedCostsMs;

    for (int i = 0; i < 150; ++i)
    {
        if (i == 60)
            countedFromMs = nowMs;

        nowMs += 1000.0 / 60.0;
        const auto before = A::lastFrameMs (*editor);
        const auto start = nowMs;
        editor->onVBlank();

        // The platform paints after the vertical-blank callbacks, once the X server has taken the
        // last image; real time passes for that, the window's clock stands still.
        editor->getPeer()->performAnyPendingRepaintsNow();

        for (int k = 0; k < 3; ++k)
        {
            juce::Thread::sleep (3);

            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        }

        if (A::lastFrameMs (*editor) != before && i >= 60)
        {
            ++frames;
            costMs += nowMs - start;
            timedCostsMs.push_back (A::frameCostMs (*editor));
        }
    }

    // Now and then the platform puts a paint off until the X server has taken the last image; that
    // frame is timed without it and the next one with it, so a busy machine moves the figures a
    // little. Untimed paints would leave the cost near nothing, and frames without a budget would
    // run on every one of the 90 blanks.
    ASSERT_FALSE (timedCostsMs.empty());
    std::nth_element (timedCostsMs.begin(), timedCostsMs.begin() + (long) timedCostsMs.size() / 2, timedCostsMs.end());
    const auto medianCostMs = timedCostsMs[timedCostsMs.size() / 2];
    EXPECT_GT (medianCostMs, 6.0) << "the paints are timed with their frame";
    EXPECT_LT (medianCostMs, 11.0) << "the paints are timed with their frame";
    EXPECT_GE (frames, 38) << "every second vertical blank: 43 ms apart, the paint's 10 ms included";
    EXPECT_LE (frames, 55) << "every second vertical blank: 43 ms apart, the paint's 10 ms included";
    EXPECT_LE (costMs / (nowMs - countedFromMs), 0.25) << "within a quarter of the thread";
}

TEST_F (EditorInRealWindow, TheWindowShowsTheAnalyserAsJuceDrawsIt)
{
    // The analyser composes its picture right in the window's image: what the window shows must
    // be what JUCE draws when it draws every layer itself, after a whole paint and after a repaint
    // of part of the view. Once with the editor as the window's own component, once inside a
    // component that holds it as a plug-in's wrapper in a host does.
    auto settings = processor.userSettings;
    settings.hoverGuidancePopouts = false;
    processor.applySettings (settings);

    for (const auto inWrapper : { false, true })
    {
        SCOPED_TRACE (inWrapper ? "inside a holding component" : "as the window's own component");
        juce::Component wrapper;
        auto& top = inWrapper ? wrapper : static_cast<juce::Component&> (*editor);

        if (inWrapper)
        {
            wrapper.setSize (editor->getWidth() + 10, editor->getHeight() + 7);
            wrapper.addAndMakeVisible (*editor);
            editor->setTopLeftPosition (7, 5);
        }

        top.addToDesktop (0);
        top.setVisible (true);
        runFor (800.0);

        auto& view = A::analyzer (*editor);
        view.repaint (view.getLocalBounds().reduced (60, 40));
        runFor (300.0);

        const auto shown = X11TestWindows::grab (X11TestWindows::windowOf (top));
        ASSERT_TRUE (shown.isValid());

        AnalyzerCanvas::enabled = false;
        const auto direct = top.createComponentSnapshot (top.getLocalBounds());
        AnalyzerCanvas::enabled = true;

        const auto area = top.getLocalArea (&view, view.getLocalBounds());
        int largest = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = direct.getPixelAt (x, y);
                largest = std::max ({ largest, std::abs ((int) a.getRed() - (int) b.getRed()),
                                      std::abs ((int) a.getGreen() - (int) b.getGreen()), std::abs ((int) a.getBlue() - (int) b.getBlue()) });
            }
        }

        EXPECT_LE (largest, 1);

        top.removeFromDesktop();

        if (inWrapper)
        {
            wrapper.removeChildComponent (editor.get());
            editor->setTopLeftPosition (0, 0);
        }
    }
}
} // namespace

// JUCE asks the X server about windows that are not its own (a host's parents of the editor's
// window, the window with the focus); the host may destroy one before the answer comes. The
// error must not reach the host's handler, which may end the host.
TEST (WindowSystemErrors, JucesFailedRequestsStayAwayFromTheHostsHandlerWhileAnEditorIsOpen)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";

    // Installed first, as a host's toolkit installs its handler before it loads a plug-in.
    X11TestWindows::HostErrorHandler host;

    TulmaraAudioProcessor firstProcessor, secondProcessor;
    auto first = std::make_unique<TulmaraAudioProcessorEditor> (firstProcessor);
    auto second = std::make_unique<TulmaraAudioProcessorEditor> (secondProcessor);

    X11TestWindows::askAboutAVanishedWindow();
    EXPECT_EQ (host.onJucesConnection(), 0) << "two editors open";
    EXPECT_EQ (host.onOtherConnections(), 1) << "the host's own errors still reach its handler";

    first.reset();
    X11TestWindows::askAboutAVanishedWindow();
    EXPECT_EQ (host.onJucesConnection(), 0) << "one editor open";
    EXPECT_EQ (host.onOtherConnections(), 2);

    second.reset();
    X11TestWindows::askAboutAVanishedWindow();
    EXPECT_EQ (host.onJucesConnection(), 1) << "the host's handler has them again once the last editor has closed";
    EXPECT_EQ (host.onOtherConnections(), 3);
}
