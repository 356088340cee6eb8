/*
 * Tests the editor's frame loop: how frames are paced when driven by vertical blanks or by the
 * fallback timer, and what each frame does. Tests built on the fixture move a fake clock (nowMs)
 * by hand, call the editor's vertical-blank or timer entry points, and tell whether a frame ran by
 * whether lastFrameMs changed. The FramePacing tests call the pacing functions directly, threading
 * a Pace value and the last frame and vertical-blank times through simulated callbacks. Later
 * tests check what frames feed: meters and readout from the engine's peaks, the idle slowdown,
 * bypass looks, restored state, and two independent windows.
 */
#include "EditorTestAccess.h"

#include "ui/editor/FramePacing.h"
#include "ui/theme/RepaintRecorder.h"

namespace
{
namespace Ids = Tulmara::ParamIds;
using EditorFrameLoop = EditorFixture;

struct PacingCase
{
    const char* name;
    double displayHz;
    int visualLoad;
    int expectedFramesPerSecond;
};

// Each vertical blank's time is set from the case's start as start + 1000·i/displayHz, so one
// second of blanks is simulated without rounding drift. At 144 Hz the blanks are about 6.9 ms
// apart, and only every second one may run a frame, giving 72.
TEST_F (EditorFrameLoop, VerticalBlankFramesKeepTheirMinimumSpacing)
{
    const PacingCase cases[] = {
        { "60 Hz display, ULTRA", 60.0, 1, 60 },
        { "144 Hz display, ULTRA", 144.0, 1, 72 },
        { "144 Hz display, ADAPTIVE", 144.0, 2, 72 },
        { "120 Hz display, ECO", 120.0, 0, 60 },
        { "60 Hz display, ECO", 60.0, 0, 60 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The new visual load is handed to the current editor before a new one is made, so each
        // case counts frames from a freshly made editor.
        auto s = processor.userSettings;
        s.visualLoad = c.visualLoad;
        editor->settingsChanged (s);
        makeEditor();

        int frames = 0;
        const auto start = nowMs;

        for (int i = 1; i <= (int) c.displayHz; ++i)
        {
            nowMs = start + 1000.0 * i / c.displayHz;
            const auto before = A::lastFrameMs (*editor);
            editor->onVBlank();
            frames += A::lastFrameMs (*editor) != before ? 1 : 0;
        }

        EXPECT_EQ (frames, c.expectedFramesPerSecond);
    }
}

// Frames run at 24, 32, 40 and 48 ms. The tick at 32 ms runs even though a timer frame ran just 8
// ms earlier, so the timer's hold-off is measured from the last vertical blank, not from the last
// frame.
TEST_F (EditorFrameLoop, TimerTakesOverOnlyAfterVerticalBlanksStop)
{
    editor->onVBlank();
    const auto vblankFrame = A::lastFrameMs (*editor);

    // Timer ticks every 8 ms: the ones within 18 ms of the vertical-blank frame do nothing.
    std::vector<double> timerFrames;

    for (int i = 1; i <= 6; ++i)
    {
        nowMs += 8.0;
        const auto before = A::lastFrameMs (*editor);
        A::timerCallback (*editor);
        if (A::lastFrameMs (*editor) != before)
            timerFrames.push_back (nowMs - vblankFrame);
    }

    EXPECT_EQ (timerFrames, (std::vector<double> { 24.0, 32.0, 40.0, 48.0 }));
}

TEST (FramePacing, FrameTimeAndShownRateFollowTheRealGaps)
{
    using namespace TulmaraEditor::FramePacing;
    // With no previous frame (last time 0), the frame time is a nominal 1/120 s.
    EXPECT_FLOAT_EQ (frameSeconds (5000.0, 0.0), 1.0f / 120.0f);
    EXPECT_FLOAT_EQ (frameSeconds (2000.0, 1000.0), 0.05f) << "a pause counts as 50 ms";
    // A 0.5 ms gap is raised to 2 ms, so frame time has a lower bound as well as the 50 ms upper
    // bound above.
    EXPECT_FLOAT_EQ (frameSeconds (1000.5, 1000.0), 0.002f);
    EXPECT_NEAR (frameSeconds (1016.0, 1000.0), 0.016f, 1.0e-6f);

    // The shown rate is the real pace, slow frames included; a first frame has no gap to count.
    EXPECT_EQ (nextFpsEstimate (120.0f, 5000.0, 0.0), 120.0f);

    // Each gap is fed 300 times into the estimate, starting from 120. The shown rate follows the
    // real pace: 16.7 ms gives 60, and 250 ms gives 4. It is held within limits: a 0.5 ms gap
    // shows 240, not 2000, and a 5000 ms gap shows 1 rather than 0.
    for (const auto& [gapMs, shown] : { std::pair { 1000.0 / 60.0, 60 }, { 50.0, 20 }, { 250.0, 4 }, { 0.5, 240 }, { 5000.0, 1 } })
    {
        auto fps = 120.0f;

        for (double t = 1000.0; t < 1000.0 + 300.0 * gapMs; t += gapMs)
            fps = nextFpsEstimate (fps, t + gapMs, t);

        EXPECT_EQ (shownFrameRate (fps), shown) << gapMs;
    }

    // timerHzFor accepts a plain load or a Pace of load, idle flag and frame cost. Only the idle
    // ADAPTIVE window drops to 10 Hz.
    EXPECT_EQ (timerHzFor (0), 60);
    EXPECT_EQ (timerHzFor (1), 120);
    EXPECT_EQ (timerHzFor (2), 120);
    EXPECT_EQ (timerHzFor (Pace { 2, true, 0.0 }), 10) << "an idle ADAPTIVE window ticks slower";
    EXPECT_EQ (timerHzFor (Pace { 1, true, 0.0 }), 120) << "ULTRA is never idle";
}

// One row of the budget table. A run's frame cost is fed into the running average after every
// frame that runs, and the share of the counted second spent busy must stay within budgetShare for
// the load.
struct BudgetCase
{
    const char* name;
    double sourceHz;
    bool vblanksStopped; // the fallback timer ticks at sourceHz instead
    int visualLoad;
    bool idle;
    double frameCostMs;
    int expectedFramesPerSecond;
};

// Expensive frames are spaced out. At 60 Hz ULTRA with 10 ms frames, every third blank runs: 20
// frames, 200 ms busy, a fifth of the second. At 144 Hz with 4 ms frames, 48 frames cost 192 ms.
TEST (FramePacing, FramesThatCostMoreAreSpacedToKeepTheirShareOfTheThread)
{
    using namespace TulmaraEditor::FramePacing;

    const BudgetCase cases[] = {
        { "60 Hz display, ULTRA, cheap frames", 60.0, false, 1, false, 1.0, 60 },
        { "144 Hz display, ULTRA, cheap frames", 144.0, false, 1, false, 1.0, 72 },
        { "144 Hz display, ULTRA, 4 ms frames", 144.0, false, 1, false, 4.0, 48 },
        { "60 Hz display, ULTRA, 10 ms frames", 60.0, false, 1, false, 10.0, 20 },
        { "60 Hz display, ADAPTIVE, 4 ms frames", 60.0, false, 2, false, 4.0, 60 },
        { "60 Hz display, ECO, cheap frames", 60.0, false, 0, false, 1.0, 60 },
        { "60 Hz display, ECO, 4 ms frames", 60.0, false, 0, false, 4.0, 30 },
        { "120 Hz display, ADAPTIVE idle, cheap frames", 120.0, false, 2, true, 0.5, 20 },
        { "120 Hz display, ULTRA is never idle", 120.0, false, 1, true, 0.5, 120 },
        { "120 Hz timer, ULTRA, 5 ms frames", 120.0, true, 1, false, 5.0, 40 },
        { "10 Hz timer, ADAPTIVE idle, cheap frames", 10.0, true, 2, true, 0.5, 10 },
        { "60 Hz timer, ECO, cheap frames", 60.0, true, 0, false, 1.0, 60 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Pace pace { c.visualLoad, c.idle, 0.0 };
        // When vertical blanks have stopped, lastVBlankMs stays 0, so the timer path sees blanks
        // long gone and its hold-off never applies.
        double lastFrameMs = 0.0, lastVBlankMs = 0.0, busyMs = 0.0;
        int frames = 0;

        // Two seconds of callbacks; the second, once the cost average has settled, is counted.
        for (int i = 1; i <= 2 * (int) c.sourceHz; ++i)
        {
            const auto now = 1000.0 + 1000.0 * i / c.sourceHz;
            const auto runs = c.vblanksStopped ? timerRunsFrame (now, lastVBlankMs, lastFrameMs, pace)
                                               : vblankRunsFrame (now, lastFrameMs, pace);

            // The blank time is recorded whether or not a frame runs, since the timer's hold-off
            // depends on blank arrival, not on frames.
            if (! c.vblanksStopped)
                lastVBlankMs = now;

            if (! runs)
                continue;

            lastFrameMs = now;
            // The cost average is updated only for frames that run, starting from 0. This is why
            // the first second is left uncounted.
            pace.frameCostMs = nextFrameCostMs (pace.frameCostMs, c.frameCostMs);

            // Frames are counted only in the second second, i > sourceHz, once the average has
            // settled.
            if (i > (int) c.sourceHz)
            {
                ++frames;
                busyMs += c.frameCostMs;
            }
        }

        EXPECT_EQ (frames, c.expectedFramesPerSecond);
        EXPECT_LE (busyMs / 1000.0, budgetShare (c.visualLoad));
    }
}

TEST (FramePacing, OneSlowFrameSlowsThePaceForAMomentOnly)
{
    using namespace TulmaraEditor::FramePacing;
    // ULTRA, not idle, with the cost average primed at 1 ms so that the early frames are not held
    // back.
    Pace pace { 1, false, 1.0 };
    std::vector<double> frameTimes;
    double lastFrameMs = 0.0;

    // 60 Hz vertical blanks; the frame at 1 s costs 60 ms, every other frame 1 ms.
    for (int i = 1; i <= 120; ++i)
    {
        const auto now = 1000.0 * i / 60.0;

        if (! vblankRunsFrame (now, lastFrameMs, pace))
            continue;

        lastFrameMs = now;
        frameTimes.push_back (now);
        pace.frameCostMs = nextFrameCostMs (pace.frameCostMs, i == 60 ? 60.0 : 1.0);
    }

    // The frame run by the 60th blank at 1000 ms; comparing against 999 allows for rounding in
    // 1000·60/60.
    const auto slow = std::find_if (frameTimes.begin(), frameTimes.end(), [] (double t) { return t >= 999.0; });
    ASSERT_NE (slow, frameTimes.end());
    ASSERT_NE (slow + 1, frameTimes.end());
    EXPECT_GE (*(slow + 1) - *slow, 60.0) << "the frame after the slow one waits";
    // Blanks after 1500 ms are i = 91 to 120, which is 30 of them. Requiring 29 allows at most one
    // more skip once the average has fallen back.
    EXPECT_GE (std::count_if (slow, frameTimes.end(), [] (double t) { return t > 1500.0; }), 29) << "the pace is back within half a second";
}

TEST_F (EditorFrameLoop, AHiddenWindowRunsNoFramesAndComesBackWithAFreshOne)
{
    auto& engine = processor.engine;
    // Twenty milliseconds on with no vertical blanks, the timer runs the frame itself.
    nowMs += 20.0;
    A::timerCallback (*editor);
    ASSERT_EQ (A::lastFrameMs (*editor), nowMs) << "shown, with no vertical blanks the timer runs frames";
    ASSERT_TRUE (A::followsVBlank (*editor));
    const auto phaseWhenHidden = A::wordmark (*editor).wordmarkPhase;

    // The next question finds the window hidden: the vertical blank is let go, and the timer only
    // asks again, four times a second.
    viewable = false;
    // This tick finds the window hidden. It runs no frame, which is why the phase check below sees
    // just one frame's advance.
    nowMs += 300.0;
    A::timerCallback (*editor);
    EXPECT_FALSE (A::followsVBlank (*editor));
    EXPECT_EQ (A::timerIntervalMs (*editor), 250);

    const auto lastShownFrame = A::lastFrameMs (*editor);

    // 800 ms of ticks with an input peak set each time; the peaks pile up in the engine without
    // being shown.
    for (int i = 0; i < 100; ++i)
    {
        nowMs += 8.0;
        engine.inputPeakL = 0.9f;
        A::timerCallback (*editor);
    }

    EXPECT_EQ (A::lastFrameMs (*editor), lastShownFrame) << "no frame while hidden";

    // Shown again: the next tick restarts the frame sources and runs a frame that counts no gap
    // and shows none of the peaks that piled up while the window was hidden.
    viewable = true;
    nowMs += 8.0;
    A::timerCallback (*editor);
    EXPECT_EQ (A::lastFrameMs (*editor), nowMs);
    EXPECT_TRUE (A::followsVBlank (*editor));
    EXPECT_EQ (A::timerIntervalMs (*editor), 8);
    // The fresh frame counts no gap, so its frame time is the nominal 1/120 s, and the wordmark
    // moves 1.9 per second times that.
    EXPECT_FLOAT_EQ (A::wordmark (*editor).wordmarkPhase - phaseWhenHidden, 1.9f / 120.0f);
    EXPECT_EQ (A::inMeter (*editor).getDisplayLevel (0), 0.0f);
}

TEST_F (EditorFrameLoop, PaintsAreTimedAlsoWhenOnlyAnOpaqueViewRepaints)
{
    // The analyser and the meters are opaque: a repaint inside them skips the window's own paint,
    // and its cost must still count towards the frame budget. Each paint is timed by the frame
    // clock, which moves on a millisecond at every reading here.
    editor->setClocks ([this] { return nowMs += 1.0; }, [] { return (juce::int64) 0; });
    const auto inside = A::analyzer (*editor).getBounds().withSizeKeepingCentre (120, 60);
    const auto whole = editor->getLocalBounds();

    // Three clip areas: a 120×60 patch inside the analyser, the input meter, and the whole window.
    // The first two repaint only an opaque view.
    for (const auto& area : { inside, A::inMeter (*editor).getBounds(), whole })
    {
        SCOPED_TRACE (area.toString());
        juce::Image image (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        editor->paintEntireComponent (g, false); // the first paint also fills the kept pictures

        const auto before = A::paintMsSinceFrame (*editor);
        editor->paintEntireComponent (g, false);
        EXPECT_GT (A::paintMsSinceFrame (*editor), before);
    }
}

TEST_F (EditorFrameLoop, TheHealthLineShowsTheRealPace)
{
    // Frames held back to 50 ms apart (a slow machine, a large window) show as 20 a second.
    for (int i = 0; i < 300; ++i)
        frame (50.0);

    // After 300 frames the estimate has settled on 1000/50 = 20.
    EXPECT_EQ (A::settingsOverlay (*editor).frameRateHz, 20);
}

TEST_F (EditorFrameLoop, AdaptiveSlowsDownOnlyWhileNothingHappens)
{
    auto& engine = processor.engine;

    // Runs frames 8 ms apart for the given time, calling the activity before each one; for
    // example, 2400 ms is 300 frames.
    const auto settle = [this] (double ms, const std::function<void()>& beforeEachFrame)
    {
        for (double t = 0.0; t < ms; t += 8.0)
        {
            beforeEachFrame();
            frame();
        }
    };

    const std::pair<const char*, std::function<void()>> activities[] = {
        { "audio at the input", [&] { engine.inputPeakL = 0.001f; } },
        { "reduction shown", [&] { engine.reductionLatestDb = 0.05f; } },
        { "standby", [&] { setParameter (Ids::bypass, 1.0f); } },
    };

    for (const auto& [name, activity] : activities)
    {
        SCOPED_TRACE (name);
        // A new editor per case, with reduction and bypass cleared, so that the idle timer starts
        // from nothing.
        makeEditor();
        engine.reductionLatestDb = 0.0f;
        setParameter (Ids::bypass, 0.0f);

        settle (2400.0, [] {});
        EXPECT_EQ (A::timerIntervalMs (*editor), 8) << "not idle yet";
        settle (200.0, [] {});
        // A 100 ms interval is the 10 Hz of an idle ADAPTIVE window from timerHzFor.
        EXPECT_EQ (A::timerIntervalMs (*editor), 100) << "idle after 2.5 s of nothing";

        // Two frames of activity are enough to bring the 8 ms pace back.
        settle (16.0, activity);
        EXPECT_EQ (A::timerIntervalMs (*editor), 8);
        settle (3000.0, activity);
        EXPECT_EQ (A::timerIntervalMs (*editor), 8) << "busy while it lasts";
    }

    // Bypass is cleared here because the last activity case left it on.
    setParameter (Ids::bypass, 0.0f);
    auto s = processor.userSettings;
    s.visualLoad = 1;
    editor->settingsChanged (s);
    settle (3000.0, [] {});
    EXPECT_EQ (A::timerIntervalMs (*editor), 8) << "ULTRA keeps its pace";
}

TEST_F (EditorFrameLoop, MetersAndReadoutAreFedFromTheEnginesPeaks)
{
    auto& engine = processor.engine;
    engine.inputPeakL = 0.5f;
    engine.outputPeakR = 0.25f;
    engine.reductionLatestDb = 3.0f;
    engine.reductionPeakDb = 6.0f;

    // A frame takes the engine's peaks and sets them back to 0. The readout jumps to the peak of 6
    // dB, not to the latest value of 3 dB.
    frame();
    EXPECT_EQ (engine.inputPeakL.load(), 0.0f);
    EXPECT_EQ (engine.outputPeakR.load(), 0.0f);
    EXPECT_EQ (engine.reductionPeakDb.load(), 0.0f);
    EXPECT_FLOAT_EQ (A::grReadoutDb (*editor), 6.0f) << "the readout rises at once";

    for (int i = 0; i < 10; ++i)
    {
        engine.inputPeakL = 0.5f;
        engine.outputPeakR = 0.25f;
        frame();
    }

    EXPECT_GT (A::inMeter (*editor).getDisplayLevel (0), 0.5f);
    // Each channel reads only its own peak: the left input and right output rise, while the other
    // channels stay at 0.
    EXPECT_EQ (A::inMeter (*editor).getDisplayLevel (1), 0.0f);
    EXPECT_GT (A::outMeter (*editor).getDisplayLevel (1), 0.0f);
    EXPECT_EQ (A::outMeter (*editor).getDisplayLevel (0), 0.0f);

    // Ten 8 ms frames later it has fallen toward the latest reduction with a 95 ms time constant.
    EXPECT_NEAR (A::grReadoutDb (*editor), 3.0f + 3.0f * std::exp (-0.08f / 0.095f), 0.01f);
}

TEST_F (EditorFrameLoop, ReductionReadoutRepaintsWhenItsTextChanges)
{
    // Rises show at once; the readout shows tenths of a decibel, and is repainted when they
    // change, also by a step smaller than a tenth, and only then.
    editor->setVisible (true);
    frame();
    auto& recorder = ThemeTestSupport::RepaintRecorder::attachTo (*editor);
    const juce::Rectangle<int> text (editor->getWidth() - 174, 91, 140, 20);

    // The text rounds to tenths. 3.04 shows 3.0, and 3.06 rises at once to 3.1 (repaint). 3.08
    // also shows 3.1 (no repaint), and 3.2 changes it again.
    for (const auto& [reductionDb, repaints] : { std::pair { 3.04f, true }, { 3.06f, true }, { 3.08f, false }, { 3.2f, true } })
    {
        processor.engine.reductionLatestDb = reductionDb;
        recorder.list.clear();
        frame();
        EXPECT_EQ (recorder.list.intersectsRectangle (text), repaints) << reductionDb;
    }
}

TEST_F (EditorFrameLoop, BypassAndPowerBypassSwitchTheLookAndTheLamp)
{
    auto& lf = editor->getHardwareLookAndFeel();
    auto& engine = processor.engine;
    engine.reductionLatestDb = 5.0f;
    frame();
    ASSERT_TRUE (lf.isLive);
    ASSERT_GT (A::grReadoutDb (*editor), 4.0f);

    // Standby turns the look off and marks the background for repainting.
    setParameter (Ids::bypass, 1.0f);
    frame();
    EXPECT_FALSE (lf.isLive);
    EXPECT_TRUE (A::backgroundDirty (*editor));
    EXPECT_TRUE (A::bypass (*editor).isStandby);
    EXPECT_FALSE (A::bypass (*editor).isPoweredOff);
    EXPECT_FALSE (A::logo (*editor).logoIsLive);
    EXPECT_FALSE (A::wordmark (*editor).wordmarkIsLive);

    // Standby: the lamp animates, the peaks are still taken, the readout falls to 0.
    const auto phase = A::lampPhase (*editor);
    for (int i = 0; i < 100; ++i)
    {
        engine.reductionPeakDb = 9.0f;
        frame();
    }
    EXPECT_GT (A::lampPhase (*editor), phase);
    // The bypass button's phase is set from the lamp's phase each frame.
    EXPECT_FLOAT_EQ (A::bypass (*editor).phase, A::lampPhase (*editor));
    EXPECT_EQ (engine.reductionPeakDb.load(), 0.0f);
    EXPECT_EQ (A::grReadoutDb (*editor), 0.0f);

    // A 2 s pause moves the lamp by 50 ms of motion at most.
    const auto beforePause = A::lampPhase (*editor);
    frame (2000.0);
    // The 2000 ms gap is cut to 50 ms of frame time, and the lamp moves 2.95 per second, so it
    // advances 0.1475.
    EXPECT_NEAR (A::lampPhase (*editor) - beforePause, 2.95f * 0.05f, 1.0e-5f);

    // Power bypass as well: the lamp shows powered off and stops.
    setParameter (Ids::hostBypass, 1.0f);
    // The phase is read after one frame under power bypass, and the next frame must leave it where
    // it is.
    frame();
    const auto stopped = A::lampPhase (*editor);
    frame();
    EXPECT_FALSE (A::bypass (*editor).isStandby);
    EXPECT_TRUE (A::bypass (*editor).isPoweredOff);
    EXPECT_EQ (A::lampPhase (*editor), stopped);

    setParameter (Ids::hostBypass, 0.0f);
    setParameter (Ids::bypass, 0.0f);
    frame();
    EXPECT_TRUE (lf.isLive);
    EXPECT_TRUE (A::logo (*editor).logoIsLive);
}

TEST_F (EditorFrameLoop, FollowsARestoredStateAndHostProgramsWithoutUndoEntries)
{
    TulmaraAudioProcessor source;
    source.uiThemeIndex = 5;
    source.uiGlowArgb = (int) 0xFF00E5FF;
    source.uiGlowIntensity = 0.25f;
    source.uiLogoStyle = 1;
    source.uiLogoArgb = (int) 0xFF0000FF;
    source.uiTulmTextArgb = (int) 0xFF00FF00;
    juce::MemoryBlock state;
    source.getStateInformation (state);

    // The history size is taken before the frame, so that any undo entry the frame adds would show
    // up.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    const auto entries = processor.history.size();
    frame();

    auto& lf = editor->getHardwareLookAndFeel();
    EXPECT_EQ (lf.themeIndex, 5);
    // Combo box IDs are the index plus one. Theme 5 is ID 6, and later program 2 is ID 3.
    EXPECT_EQ (A::themeBox (*editor).getSelectedId(), 6);
    EXPECT_EQ (lf.glowColor, juce::Colour (0xFF00E5FF));
    EXPECT_FLOAT_EQ (lf.glowIntensity, 0.25f);
    // A glow intensity of 0.25 shows as 25 on the knob.
    EXPECT_EQ (A::glowKnob (*editor).getValue(), 25.0);
    EXPECT_EQ (A::logo (*editor).style, 1);
    EXPECT_EQ (A::logo (*editor).color, juce::Colour (0xFF0000FF));
    EXPECT_EQ (A::wordmark (*editor).textColor, juce::Colour (0xFF00FF00));

    processor.setCurrentProgram (2);
    // Set without notification, so only the frame after the program change can clear it.
    A::init (*editor).setToggleState (true, juce::dontSendNotification);
    frame();
    EXPECT_EQ (A::presetBox (*editor).getSelectedId(), 3);
    EXPECT_FALSE (A::init (*editor).getToggleState());
    EXPECT_EQ (processor.history.size(), entries);
}

TEST (EditorWindows, TwoWindowsKeepTheirOwnThemeAndLiveState)
{
    TemporaryHome home;
    // Both windows read this one clock, so each frame below is 8 ms for both.
    double nowMs = 1000.0;
    TulmaraAudioProcessor first, second;
    first.uiThemeIndex = 0;
    second.uiThemeIndex = 9;
    second.uiGlowArgb = (int) 0xFF00E5FF;

    TulmaraAudioProcessorEditor a (first), b (second);

    for (auto* e : { &a, &b })
        e->setClocks ([&] { return nowMs; }, [] { return (juce::int64) 0; });

    // Only the first processor is bypassed. The second takes input peaks, which must reach only
    // its own meter.
    first.apvts.getParameter (Ids::bypass)->setValueNotifyingHost (1.0f);

    for (int i = 0; i < 12; ++i)
    {
        nowMs += 8.0;
        second.engine.inputPeakL = 0.8f;
        a.advanceFrame();
        b.advanceFrame();
    }

    EXPECT_FALSE (a.getHardwareLookAndFeel().isLive);
    EXPECT_TRUE (b.getHardwareLookAndFeel().isLive);
    EXPECT_GT (EditorTestAccess::inMeter (b).getDisplayLevel (0), 0.5f) << "the live window's meter is not held by the other";
    EXPECT_EQ (a.getHardwareLookAndFeel().themeIndex, 0);
    EXPECT_EQ (b.getHardwareLookAndFeel().themeIndex, 9);
    EXPECT_EQ (b.getHardwareLookAndFeel().glowColor, juce::Colour (0xFF00E5FF));
    EXPECT_EQ (first.uiThemeIndex.load(), 0);
    EXPECT_EQ (second.uiThemeIndex.load(), 9);

    // Neither window re-applies its theme frame after frame: once painted, the cache stays clean.
    const auto imageA = a.createComponentSnapshot (a.getLocalBounds());
    const auto imageB = b.createComponentSnapshot (b.getLocalBounds());
    nowMs += 8.0;
    a.advanceFrame();
    b.advanceFrame();
    EXPECT_FALSE (EditorTestAccess::backgroundDirty (a));
    EXPECT_FALSE (EditorTestAccess::backgroundDirty (b));
    EXPECT_NE (imageA.getPixelAt (2, 300), imageB.getPixelAt (2, 300));
}
} // namespace
