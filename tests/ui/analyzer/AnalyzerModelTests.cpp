// The analyser's display step: ballistics under a hand-stepped clock, the standby fade, frames
// folded once, detection slots with DETECT and FREEZE, and the per-window live flag.

#include "AnalyzerTestSupport.h"
#include "ui/theme/RepaintRecorder.h"

#include <cmath>

using namespace AnalyzerTestSupport;

namespace
{
    // Expected ballistics for one ballistics setting. rise is a one-pole time constant in seconds.
    // acceleration is how many dB/s the fall speed gains per second. cap is the top fall speed in
    // dB/s. hold is how long the peak trace stays put, in seconds.
    struct Row
    {
        // The userSettings value the row is tried at; the last two rows lie outside 0 to 2.
        int ballistics;
        float rise, acceleration, cap, hold;
    };

    // The three display choices, and hand-edited values outside them read as the nearest row.
    const Row rows[] = {
        { 0, 0.048f, 34.0f, 28.0f, 0.72f },
        { 1, 0.022f, 92.0f, 56.0f, 0.36f },
        { 2, 0.012f, 175.0f, 88.0f, 0.14f },
        { 7, 0.012f, 175.0f, 88.0f, 0.14f },
        { -4, 0.048f, 34.0f, 28.0f, 0.72f },
    };

    // step takes milliseconds, while expected values are worked in seconds; both name one 60 Hz
    // frame.
    constexpr double frameMs = 1000.0 / 60.0;
    constexpr float frameSeconds = 1.0f / 60.0f;
} // namespace

TEST (AnalyzerBallistics, RiseFallCapSnapAndPeakHoldFollowTheChosenRow)
{
    // Each row gets its own fixture, so nothing carries over from the row before.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.ballistics);
        ViewFixture f;
        f.processor->userSettings.ballistics = row.ballistics;
        auto& v = *f.view;

        // First step after construction: dt = 1/120 s, a rise toward the target.
        f.feed (uniformFrame (-20.0f, -20.0f, 6.0f, 0));
        f.step (frameMs);
        // One-pole smoothing covers 1 - exp(-dt / rise) of the gap in a step. For the first row:
        // dt / rise = 0.0083 / 0.048 ≈ 0.174, giving ≈ 0.159 of the gap. Input rises from -90 to
        // about -78.8 dB, and reduction from 0 to about 0.96 dB.
        const auto firstRise = 1.0f - std::exp (-(1.0f / 120.0f) / row.rise);
        EXPECT_NEAR (v.displayFrame.inputDb[10], -90.0f + 70.0f * firstRise, 1.0e-3f);
        EXPECT_NEAR (v.displayFrame.reductionDb[10], 6.0f * firstRise, 1.0e-4f);

        // Settle, then drop 40 dB: the fall speed grows by b per second up to c.
        f.feed (uniformFrame (0.0f, 0.0f, 0.0f, 0));
        // Three seconds is long enough for every row to settle on 0 dB, with the peak trace there
        // too.
        f.stepFor (3.0);
        ASSERT_NEAR (v.displayFrame.inputDb[10], 0.0f, 1.0e-3f);
        EXPECT_NEAR (v.peakTraceDb[10], 0.0f, 1.0e-3f);

        f.feed (uniformFrame (-40.0f, -40.0f, 0.0f, 0));
        f.step (frameMs);
        // The fall speed starts at zero and gains acceleration × dt in the first frame, so the
        // level falls by acceleration × dt². For the first row that is 34 / 60 ≈ 0.567 dB/s and a
        // drop of about 0.0094 dB.
        EXPECT_NEAR (v.inputFallRate[10], row.acceleration * frameSeconds, 1.0e-3f);
        EXPECT_NEAR (v.displayFrame.inputDb[10], -row.acceleration * frameSeconds * frameSeconds, 2.0e-3f);

        auto previous = v.displayFrame.inputDb[10];
        auto sawCap = false;

        // Bounded at 600 frames (10 s), so a display that never reaches -40 fails instead of
        // hanging.
        for (int i = 0; i < 600 && v.displayFrame.inputDb[10] > -40.0f; ++i)
        {
            f.step (frameMs);
            const auto gap = previous - (-40.0f);
            const auto moved = previous - v.displayFrame.inputDb[10];
            EXPECT_LE (v.inputFallRate[10], row.cap + 1.0e-4f);

            // The capped step is checked only while more than 14 dB plus one capped step remains
            // above the target. The final approach and the snap are not held to the capped rate.
            if (v.inputFallRate[10] >= row.cap - 1.0e-4f && gap > 14.0f + row.cap * frameSeconds)
            {
                sawCap = true;
                EXPECT_NEAR (moved, row.cap * frameSeconds, 1.0e-3f);
            }

            previous = v.displayFrame.inputDb[10];
        }

        EXPECT_TRUE (sawCap);
        // The fall ends exactly on the target, with its speed reset, rather than creeping toward
        // it.
        EXPECT_FLOAT_EQ (v.displayFrame.inputDb[10], -40.0f); // snapped
        EXPECT_FLOAT_EQ (v.inputFallRate[10], 0.0f);
        // After the fall the output has come down, and the peak trace has not gone below it.
        EXPECT_GE (v.peakTraceDb[10], v.displayFrame.outputDb[10]);
    }
}

TEST (AnalyzerBallistics, PeakTraceHoldsThenFallsNeverBelowTheOutput)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.ballistics);
        ViewFixture f;
        f.processor->userSettings.ballistics = row.ballistics;
        auto& v = *f.view;

        f.feed (uniformFrame (-10.0f, -10.0f, 0.0f, 0));
        f.stepFor (2.0);
        f.feed (uniformFrame (-60.0f, -60.0f, 0.0f, 0));

        // The peak stays while its hold runs out (the output itself starts to fall at once).
        auto held = 0.0f;
        // The value the trace sat at once settled; the loop counts whole frames until it first
        // changes.
        const auto heldPeak = v.peakTraceDb[20];

        // The 2 s bound ends the loop even if the peak never moves. The count is then compared
        // within two frames of the row's hold.
        while (v.peakTraceDb[20] == heldPeak && held < 2.0f)
        {
            f.step (frameMs);
            held += frameSeconds;
        }

        EXPECT_NEAR (held, row.hold, 2.0f * frameSeconds);

        for (int i = 0; i < 400; ++i)
        {
            f.step (frameMs);
            ASSERT_GE (v.peakTraceDb[20], v.displayFrame.outputDb[20]);
            // The peak trace falls at most at 0.72 of the row's spectrum cap.
            ASSERT_LE (v.peakFallRate[20], 0.72f * row.cap + 1.0e-4f);
        }

        // About 6.7 s after the drop the trace has finished falling, landing exactly on the new
        // output level.
        EXPECT_FLOAT_EQ (v.peakTraceDb[20], -60.0f);
    }
}

TEST (AnalyzerBallistics, StepLengthIsClampedAndSettledViewsStopRepainting)
{
    ViewFixture f;
    f.feed (uniformFrame (-30.0f, -30.0f, 0.0f, 0));
    f.step (frameMs);
    f.stepFor (3.0);

    // A 2 s pause counts as 60 ms.
    f.feed (uniformFrame (-20.0f, -20.0f, 0.0f, 0));
    // The fixture's default settings rise with the 0.012 s constant of the third row. Clamped to
    // 0.06 s: 0.06 / 0.012 = 5, and 1 - exp(-5) ≈ 0.993, so input reads about -20.07 dB.
    // Unclamped, 2 s would land on -20 itself.
    f.step (2000.0);
    const auto rise = 1.0f - std::exp (-0.06f / 0.012f);
    EXPECT_NEAR (f.view->displayFrame.inputDb[0], -30.0f + 10.0f * rise, 1.0e-3f);

    f.stepFor (3.0);
    // step's return value is whether the view wants a repaint this frame.
    EXPECT_FALSE (f.step (frameMs)) << "a settled display asks for no repaint";

    // dragNode holds a node index, with -1 for none.
    f.view->dragNode = 2;
    EXPECT_TRUE (f.step (frameMs)) << "a dragged node repaints every frame";
    f.view->dragNode = -1;

    f.setTheme (15); // mandala style
    const auto phase = f.view->mandalaPhase;
    EXPECT_TRUE (f.step (frameMs));
    // The mandala phase advances 0.9 per second whenever the mandala style is on: 0.015 per 60 Hz
    // frame.
    EXPECT_NEAR (f.view->mandalaPhase - phase, 0.9f * frameSeconds, 1.0e-5f);
}

TEST (AnalyzerStandby, CurvesFadeAndNothingElseMoves)
{
    ViewFixture f;
    auto& v = *f.view;
    // DETECT must be on for the frame's marker to be folded into a slot.
    v.detectButton.setToggleState (true, juce::dontSendNotification);

    auto loud = uniformFrame (-12.0f, -18.0f, 9.0f, 0);
    loud.markers[0] = marker (1000.0f);
    f.feed (loud);
    f.stepFor (1.0);

    // A snapshot of the live state, to compare against once standby begins.
    const auto slotTime = v.detectionSlots[0].secondsLeft;
    const auto in = v.displayFrame.inputDb[5], out = v.displayFrame.outputDb[5], peak = v.peakTraceDb[5];
    const auto red = v.displayFrame.reductionDb[5];
    const auto seen = v.latestFrame.sequence;
    ASSERT_TRUE (v.detectionSlots[0].live);

    // isLive on the window's look-and-feel is what puts this view in standby.
    f.lookAndFeel.isLive = false;
    f.feed (uniformFrame (0.0f, 0.0f, 0.0f, 0));
    // The first standby step still repaints, because the curves begin to fade.
    EXPECT_TRUE (f.step (frameMs));

    // In standby each curve decays toward -90 dB, and reduction toward 0. The spectra use a 0.068
    // s constant and the peak trace 0.088 s; the new frame is ignored. With a = exp(-0.0167 /
    // 0.068) ≈ 0.783, an input at -12 dB falls to about -28.9 dB in one frame.
    const auto a = std::exp (-frameSeconds / 0.068f), p = std::exp (-frameSeconds / 0.088f);
    EXPECT_NEAR (v.displayFrame.inputDb[5], -90.0f + (in + 90.0f) * a, 1.0e-3f);
    EXPECT_NEAR (v.displayFrame.outputDb[5], -90.0f + (out + 90.0f) * a, 1.0e-3f);
    EXPECT_NEAR (v.peakTraceDb[5], -90.0f + (peak + 90.0f) * p, 1.0e-3f);
    EXPECT_NEAR (v.displayFrame.reductionDb[5], red * a, 1.0e-4f);
    EXPECT_EQ (v.latestFrame.sequence, seen) << "no frame is copied in standby";

    // After 3 s the spectra are within 0.4 dB of the floor. No more repaints are asked for, and
    // slot timers stay where they were.
    f.stepFor (3.0);
    EXPECT_FLOAT_EQ (v.detectionSlots[0].secondsLeft, slotTime) << "held markers do not count down";
    EXPECT_LE (v.displayFrame.inputDb[5], -89.6f);
    EXPECT_FALSE (f.step (frameMs));
}

TEST (AnalyzerFrames, AStaleFrameIsFoldedOnceAndItsMarkersFade)
{
    ViewFixture f;
    auto& v = *f.view;
    v.detectButton.setToggleState (true, juce::dontSendNotification);

    auto withMarker = uniformFrame (-30.0f, -30.0f, 0.0f, 0);
    withMarker.markers[0] = marker (2500.0f);
    f.feed (withMarker);

    // The host stops processing: the same frame stays in the hand-over.
    f.step (frameMs);
    // A slot lives 2 s from the step that folds its marker. The unchanged frame is not folded
    // again, so its timer runs down.
    ASSERT_TRUE (v.detectionSlots[0].live);
    f.stepFor (1.9);
    EXPECT_TRUE (v.detectionSlots[0].live);
    EXPECT_LT (v.detectionSlots[0].secondsLeft, 0.2f);
    // 1.9 s plus 0.2 s passes the 2 s life, even with the first step's timing.
    f.stepFor (0.2);
    EXPECT_FALSE (v.detectionSlots[0].live) << "a stale frame must not keep its marker alive";

    // A new frame with the same marker brings it back.
    f.feed (withMarker);
    // feed gives the frame a new sequence, so it is folded again as a fresh frame.
    f.step (frameMs);
    EXPECT_TRUE (v.detectionSlots[0].live);
}

TEST (AnalyzerDetection, MarkersFoldIntoSlots)
{
    struct Case
    {
        const char* name;
        // Marker frequencies for up to two frames, each fed and stepped in turn; an empty list is
        // skipped.
        std::vector<float> firstFrame, secondFrame;
        int expectedLiveSlots;
    };

    // 3000 and 3100 Hz lie about 0.05 octave apart, close enough to share. The eight markers are
    // an octave apart each.
    const Case cases[] = {
        { "0.1 octave apart share a slot", { 1000.0f, 1000.0f * std::pow (2.0f, 0.1f) }, {}, 1 },
        { "0.3 octave apart take two", { 1000.0f, 1000.0f * std::pow (2.0f, 0.3f) }, {}, 2 },
        { "a later frame refreshes its slot", { 3000.0f }, { 3100.0f }, 1 },
        { "eight distinct markers take eight slots", { 100, 200, 400, 800, 1600, 3200, 6400, 12800 }, {}, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewFixture f;
        f.view->detectButton.setToggleState (true, juce::dontSendNotification);

        for (const auto* list : { &c.firstFrame, &c.secondFrame })
        {
            if (list->empty())
                continue;

            auto frame = uniformFrame (-40.0f, -40.0f, 0.0f, 0);

            // Marker i goes into frame marker i, so the eight-marker case fills eight frame
            // positions.
            for (size_t i = 0; i < list->size(); ++i)
                frame.markers[i] = marker ((*list)[i]);

            f.feed (frame);
            f.step (frameMs);
        }

        int live = 0;

        for (const auto& slot : f.view->detectionSlots)
            live += slot.live ? 1 : 0;

        EXPECT_EQ (live, c.expectedLiveSlots);
        // A marker is folded after that step's countdown, so a slot just filled or refreshed reads
        // a full 2 s.
        EXPECT_FLOAT_EQ (f.view->detectionSlots[0].secondsLeft, 2.0f);
    }
}

TEST (AnalyzerDetection, AFullTableGivesUpTheSlotClosestToExpiry)
{
    for (const auto secondsLeft : { 0.5f, 0.1f })
    {
        SCOPED_TRACE (secondsLeft);
        ViewFixture f;
        auto& v = *f.view;
        v.detectButton.setToggleState (true, juce::dontSendNotification);

        // Slot fields are live, frequency, level, strength and seconds left. The twelve slots sit
        // 0.6 octave apart, from 100 Hz up to about 9.7 kHz. No slot is near 19 kHz, so the new
        // marker must take one over.
        for (int i = 0; i < 12; ++i)
            v.detectionSlots[i] = { true, 100.0f * std::pow (2.0f, (float) i * 0.6f), -30.0f, 0.6f, 1.5f };

        v.detectionSlots[7].secondsLeft = secondsLeft + 1.0f / 120.0f; // the first step lasts 1/120 s
        v.detectionSlots[9].secondsLeft = secondsLeft + 1.0f / 120.0f; // same time left: slot 7 wins
        const auto oldHz = v.detectionSlots[7].frequencyHz;

        auto frame = uniformFrame (-40.0f, -40.0f, 0.0f, 0);
        frame.markers[0] = marker (19000.0f, -20.0f, 0.3f);
        f.feed (frame);
        f.step (frameMs);

        const auto& taken = v.detectionSlots[7];
        // With more than 0.2 s left, the taken slot blends 65 % of its old frequency with 35 % of
        // the new one. Slot 7 at about 1838 Hz would give about 7845 Hz. Closer to expiry it takes
        // 19 kHz outright.
        const auto expectedHz = secondsLeft > 0.2f ? 0.65f * oldHz + 0.35f * 19000.0f : 19000.0f;
        EXPECT_NEAR (taken.frequencyHz, expectedHz, 0.05f);
        EXPECT_FLOAT_EQ (taken.secondsLeft, 2.0f);
        EXPECT_FLOAT_EQ (taken.levelDb, -20.0f);
        // The taken slot's strength is 0.85 × its own old 0.6, whatever strength the new marker
        // carries.
        EXPECT_NEAR (taken.strength, 0.85f * 0.6f, 1.0e-5f);
        // Slot 9 only counted down: one tie-breaker is taken, not both.
        EXPECT_NEAR (v.detectionSlots[9].secondsLeft, secondsLeft, 1.0e-4f);
    }
}

TEST (AnalyzerDetection, FreezeHoldsAndReleasesOverTwoSecondsAndDetectOffFoldsNothing)
{
    ViewFixture f;
    auto& v = *f.view;
    v.detectButton.setToggleState (true, juce::dontSendNotification);

    auto frame = uniformFrame (-40.0f, -40.0f, 0.0f, 0);
    frame.markers[0] = marker (700.0f);
    f.feed (frame);
    f.step (frameMs);
    f.stepFor (1.0);
    // Just over a second has run off the marker's 2 s.
    ASSERT_LT (v.detectionSlots[0].secondsLeft, 1.1f);

    v.freezeButton.setToggleState (true, juce::sendNotificationSync); // as a click: flip, then onClick
    ASSERT_TRUE (v.freezeButton.getToggleState());
    // Turning FREEZE on gives held markers their full 2 s again.
    EXPECT_FLOAT_EQ (v.detectionSlots[0].secondsLeft, 2.0f);

    // Frozen: held indefinitely, and no new detections come in.
    frame.markers[1] = marker (5000.0f);
    f.feed (frame);
    // Ten frozen seconds: the held slot does not count down, and the 5 kHz marker is never folded.
    f.stepFor (10.0);
    EXPECT_TRUE (v.detectionSlots[0].live);
    EXPECT_FALSE (v.detectionSlots[1].live);

    v.freezeButton.setToggleState (false, juce::sendNotificationSync);
    ASSERT_FALSE (v.freezeButton.getToggleState());
    v.detectButton.setToggleState (false, juce::dontSendNotification);

    f.feed (frame);
    // Unfrozen, the hold restarts from 2 s. It is still live at 1.95 s and gone by 2.05 s, since
    // DETECT off does not refresh it.
    f.stepFor (1.95);
    EXPECT_TRUE (v.detectionSlots[0].live);
    f.stepFor (0.1);

    for (const auto& slot : v.detectionSlots)
        EXPECT_FALSE (slot.live) << "DETECT off folds nothing; the held marker is gone after 2 s";
}

TEST (AnalyzerLiveFlag, EachViewFollowsTheLookAndFeelOfItsOwnWindow)
{
    // Each fixture owns its own look-and-feel, standing in for a separate window.
    ViewFixture a, b;
    a.feed (uniformFrame (-20.0f, -20.0f, 3.0f, 0));
    b.feed (uniformFrame (-20.0f, -20.0f, 3.0f, 0));
    a.stepFor (1.0);
    b.stepFor (1.0);

    // Window A is bypassed; window B is not.
    a.lookAndFeel.isLive = false;
    a.feed (uniformFrame (-10.0f, -10.0f, 3.0f, 0));
    b.feed (uniformFrame (-10.0f, -10.0f, 3.0f, 0));
    a.stepFor (0.5);
    b.stepFor (0.5);

    // In 0.5 s of standby A has faded below -85 dB, while B has settled on the new -10 dB frame.
    EXPECT_LT (a.view->displayFrame.inputDb[0], -85.0f);
    EXPECT_FLOAT_EQ (b.view->displayFrame.inputDb[0], -10.0f);
    // sequence on a fixture counts the frames it fed. B copied the newest one; A in standby did
    // not.
    EXPECT_EQ (b.view->latestFrame.sequence, b.sequence);
    EXPECT_NE (a.view->latestFrame.sequence, a.sequence);
}

TEST (AnalyzerFrames, TheEngineStampsItsTopFrequencyAtEverySampleRate)
{
    for (const auto rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        TulmaraAudioProcessor processor;
        // Each rate is prepared afresh, with 512-sample blocks to match the buffer.
        processor.prepareToPlay (rate, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (7);

        // Eight blocks of noise within ±0.1 give the engine signal to publish frames from.
        for (int block = 0; block < 8; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.2f * (random.nextFloat() - 0.5f));

            processor.processBlock (buffer, midi);
        }

        TulmaraTheme::HardwareLookAndFeel lf;
        SpectralAnalyzerView view (processor);
        view.setLookAndFeel (&lf);
        view.setSize (defaultWidth, defaultHeight);
        // One display step copies the newest published frame into latestFrame.
        view.advanceDisplay();
        view.setLookAndFeel (nullptr);

        // 22050 Hz gives 10584 Hz. From 44100 Hz up, 0.48 × rate passes 20 kHz and is capped
        // there.
        const auto top = (float) std::min (0.48 * rate, 20000.0);
        EXPECT_NEAR (view.latestFrame.topFrequencyHz, top, 0.5f);
        EXPECT_GT (view.latestFrame.sequence, 1u);
        // Display points run from 20 Hz at point 0 to the frame's top frequency at point 127.
        EXPECT_NEAR (AnalyzerGeometry::displayPointFrequency (127, view.latestFrame.topFrequencyHz), top, 0.5f);
        EXPECT_NEAR (AnalyzerGeometry::displayPointFrequency (0, view.latestFrame.topFrequencyHz), 20.0f, 1.0e-3f);
    }
}

TEST (AnalyzerFrames, MovingSpectraRepaintAllButTheButtons)
{
    // Spectra, peak trace and curtain stay inside the plot, below DETECT and FREEZE: frames that
    // move only them leave the buttons out of the repaint. Whatever else moves repaints the whole
    // view. A "screen" painted only where the repaints asked shows exactly what a whole paint shows.
    struct Case
    {
        const char* name;
        bool detect;
        int theme;
        bool buttonsRepainted;
    };

    const Case cases[] = {
        { "spectra and curtain", false, 0, false },
        { "held markers", true, 0, true },
        { "the mandala turning", false, 15, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewFixture f;
        f.setTheme (c.theme);
        f.view->setVisible (true);
        f.view->detectButton.setToggleState (c.detect, juce::dontSendNotification);
        // The recorder collects the view's repaint requests: a list of areas, plus a flag for a
        // whole-view repaint.
        auto& recorder = ThemeTestSupport::RepaintRecorder::attachTo (*f.view);
        // The starting screen is one whole render; later steps paint into it only where asked.
        auto screen = f.render();

        for (int i = 0; i < 12; ++i)
        {
            // Spiky frames at the very top of the plot and below it, with a deep curtain.
            auto frame = uniformFrame (-80.0f, -80.0f, 0.0f, 0);

            // Alternating which points spike means every frame moves the spectra, so each step
            // must ask for a repaint.
            for (int j = (i % 2); j < AnalyzerFrame::numPoints; j += 2)
            {
                frame.inputDb[j] = 6.0f;
                frame.outputDb[j] = 3.0f;
                frame.reductionDb[j] = 18.0f;
            }

            // The marker moves 100 Hz per frame, so with DETECT on the held markers change every
            // step.
            frame.markers[0] = marker (2000.0f + 100.0f * (float) i, 0.0f, 1.0f);
            f.feed (frame);
            recorder.list.clear();
            recorder.whole = false;
            ASSERT_TRUE (f.step (frameMs));

            // A whole-view request counts as a repaint of the full bounds.
            if (recorder.whole)
                recorder.list = f.view->getLocalBounds();

            for (const auto* button : { &f.view->detectButton, &f.view->freezeButton })
                EXPECT_EQ (recorder.list.intersectsRectangle (button->getBounds()), c.buttonsRepainted) << i;

            {
                juce::Graphics g (screen);
                // Painting only inside the requested areas over the last screen mimics a window
                // that redraws just what was invalidated.
                g.reduceClipRegion (recorder.list);
                f.view->paintEntireComponent (g, false);
            }

            // The panel's smoothed edges blend over what lies under the view, which is nothing
            // here, without a window: they are left out.
            const auto inner = f.view->getLocalBounds().reduced (8);
            EXPECT_EQ (compareStored (screen.getClippedImage (inner), f.render().getClippedImage (inner)).largest, 0) << i;
        }
    }

    // The step in which the last held marker goes still repaints all of the view.
    ViewFixture f;
    f.view->setVisible (true);
    f.view->detectButton.setToggleState (true, juce::dontSendNotification);
    auto frame = uniformFrame (-30.0f, -30.0f, 0.0f, 0);
    frame.markers[0] = marker (2000.0f);
    f.feed (frame);
    f.step (frameMs);
    f.feed (uniformFrame (-30.0f, -30.0f, 0.0f, 0));
    auto& recorder = ThemeTestSupport::RepaintRecorder::attachTo (*f.view);

    // whole is reset before each step, so after the loop it reflects only the step in which slot 0
    // expired. The 300-frame bound (5 s) stops a slot that never expires.
    for (int i = 0; i < 300 && f.view->detectionSlots[0].live; ++i)
    {
        recorder.whole = false;
        f.step (frameMs);
    }

    EXPECT_FALSE (f.view->detectionSlots[0].live);
    EXPECT_TRUE (recorder.whole);
}
