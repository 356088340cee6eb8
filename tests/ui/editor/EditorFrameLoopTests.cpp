#include "EditorTestAccess.h"

#include "ui/editor/FramePacing.h"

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

TEST (FramePacing, FrameTimeAndShownRateStayWithinTheirLimits)
{
    using namespace TulmaraEditor::FramePacing;
    EXPECT_FLOAT_EQ (frameSeconds (5000.0, 0.0), 1.0f / 120.0f);
    EXPECT_FLOAT_EQ (frameSeconds (2000.0, 1000.0), 0.05f) << "a pause counts as 50 ms";
    EXPECT_FLOAT_EQ (frameSeconds (1000.5, 1000.0), 0.002f);
    EXPECT_NEAR (frameSeconds (1016.0, 1000.0), 0.016f, 1.0e-6f);

    // From the first frames on, whatever the gaps, the shown rate stays within 30..240.
    for (float dt : { 0.002f, 0.05f })
    {
        auto fps = 120.0f;
        for (int i = 0; i < 200; ++i)
        {
            fps = nextFpsEstimate (fps, dt);
            ASSERT_GE (shownFrameRate (fps), 30);
            ASSERT_LE (shownFrameRate (fps), 240);
        }
    }

    auto fps = 120.0f;
    for (int i = 0; i < 300; ++i)
        fps = nextFpsEstimate (fps, 1.0f / 60.0f);
    EXPECT_EQ (shownFrameRate (fps), 60);

    EXPECT_EQ (timerHzFor (0), 60);
    EXPECT_EQ (timerHzFor (1), 120);
    EXPECT_EQ (timerHzFor (2), 120);
}

TEST_F (EditorFrameLoop, MetersAndReadoutAreFedFromTheEnginesPeaks)
{
    auto& engine = processor.engine;
    engine.inputPeakL = 0.5f;
    engine.outputPeakR = 0.25f;
    engine.reductionLatestDb = 3.0f;
    engine.reductionPeakDb = 6.0f;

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
    EXPECT_EQ (A::inMeter (*editor).getDisplayLevel (1), 0.0f);
    EXPECT_GT (A::outMeter (*editor).getDisplayLevel (1), 0.0f);
    EXPECT_EQ (A::outMeter (*editor).getDisplayLevel (0), 0.0f);

    // Ten 8 ms frames later it has fallen toward the latest reduction with a 95 ms time constant.
    EXPECT_NEAR (A::grReadoutDb (*editor), 3.0f + 3.0f * std::exp (-0.08f / 0.095f), 0.01f);
}

TEST_F (EditorFrameLoop, BypassAndPowerBypassSwitchTheLookAndTheLamp)
{
    auto& lf = editor->getHardwareLookAndFeel();
    auto& engine = processor.engine;
    engine.reductionLatestDb = 5.0f;
    frame();
    ASSERT_TRUE (lf.isLive);
    ASSERT_GT (A::grReadoutDb (*editor), 4.0f);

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
    EXPECT_FLOAT_EQ (A::bypass (*editor).phase, A::lampPhase (*editor));
    EXPECT_EQ (engine.reductionPeakDb.load(), 0.0f);
    EXPECT_EQ (A::grReadoutDb (*editor), 0.0f);

    // A 2 s pause moves the lamp by 50 ms of motion at most.
    const auto beforePause = A::lampPhase (*editor);
    frame (2000.0);
    EXPECT_NEAR (A::lampPhase (*editor) - beforePause, 2.95f * 0.05f, 1.0e-5f);

    // Power bypass as well: the lamp shows powered off and stops.
    setParameter (Ids::hostBypass, 1.0f);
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

    processor.setStateInformation (state.getData(), (int) state.getSize());
    const auto entries = processor.history.size();
    frame();

    auto& lf = editor->getHardwareLookAndFeel();
    EXPECT_EQ (lf.themeIndex, 5);
    EXPECT_EQ (A::themeBox (*editor).getSelectedId(), 6);
    EXPECT_EQ (lf.glowColor, juce::Colour (0xFF00E5FF));
    EXPECT_FLOAT_EQ (lf.glowIntensity, 0.25f);
    EXPECT_EQ (A::glowKnob (*editor).getValue(), 25.0);
    EXPECT_EQ (A::logo (*editor).style, 1);
    EXPECT_EQ (A::logo (*editor).color, juce::Colour (0xFF0000FF));
    EXPECT_EQ (A::wordmark (*editor).textColor, juce::Colour (0xFF00FF00));

    processor.setCurrentProgram (2);
    A::init (*editor).setToggleState (true, juce::dontSendNotification);
    frame();
    EXPECT_EQ (A::presetBox (*editor).getSelectedId(), 3);
    EXPECT_FALSE (A::init (*editor).getToggleState());
    EXPECT_EQ (processor.history.size(), entries);
}

TEST (EditorWindows, TwoWindowsKeepTheirOwnThemeAndLiveState)
{
    TemporaryHome home;
    double nowMs = 1000.0;
    TulmaraAudioProcessor first, second;
    first.uiThemeIndex = 0;
    second.uiThemeIndex = 9;
    second.uiGlowArgb = (int) 0xFF00E5FF;

    TulmaraAudioProcessorEditor a (first), b (second);

    for (auto* e : { &a, &b })
        e->setClocks ([&] { return nowMs; }, [] { return (juce::int64) 0; });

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
