// The analyser's side of the frame hand-over while an audio thread publishes: every frame the
// view takes is whole, and the sequence numbers it sees never go back. Run under ThreadSanitizer
// in the concurrency build.

#include "AnalyzerTestSupport.h"

#include "dsp/TripleBuffer.h"

#include <atomic>
#include <thread>

using namespace AnalyzerTestSupport;

namespace
{
    /** Runs a loop on its own thread until destroyed, so that a failed assertion still stops it. */
    struct BackgroundLoop
    {
        // The thread starts inside the initialiser list and reads `running` straight away; this
        // works only because `running` is declared before `thread` and so is constructed first.
        explicit BackgroundLoop (std::function<void (const std::atomic<bool>&)> body)
            : thread ([this, body] { body (running); })
        {
        }

        ~BackgroundLoop()
        {
            // Clearing the flag first lets the body's loop end, so the join below can return; a
            // body that never checks the flag would block here forever.
            running.store (false);
            thread.join();
        }

        std::atomic<bool> running { true };
        std::thread thread;
    };
} // namespace

TEST (AnalyzerHandOver, TheViewReadsTheEnginesFramesWhileTheAudioThreadRuns)
{
    // The processor is prepared before the audio loop starts, so every processBlock call runs on a
    // prepared processor.
    TulmaraAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    TulmaraTheme::HardwareLookAndFeel lookAndFeel;
    SpectralAnalyzerView view (processor);
    view.setLookAndFeel (&lookAndFeel);
    view.setSize (defaultWidth, defaultHeight);
    view.detectButton.setToggleState (true, juce::dontSendNotification);

    std::atomic<int> blocks { 0 };
    // Held by pointer so that reset() can stop and join the audio thread before the look-and-feel
    // is detached and the counters are checked.
    auto audio = std::make_unique<BackgroundLoop> ([&] (const std::atomic<bool>& running)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (11);

        while (running.load())
        {
            // A seeded noise plus a sine gives each block the same input on every run.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.3f * (random.nextFloat() - 0.5f) + 0.2f * std::sin (0.3f * (float) i));

            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    std::uint64_t lastSequence = 0;
    auto newFrames = 0;

    // Stops after 200 new frames, or after 3000 reads at about 200 µs apart, whichever comes
    // first.
    for (int step = 0; step < 3000 && newFrames < 200; ++step)
    {
        view.advanceDisplay();
        const auto& frame = view.latestFrame;
        ASSERT_GE (frame.sequence, lastSequence);
        ASSERT_FLOAT_EQ (frame.topFrequencyHz, 20000.0f); // 0.48 x 44.1 kHz lies above 20 kHz

        for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
            ASSERT_TRUE (std::isfinite (frame.inputDb[j]) && std::isfinite (frame.reductionDb[j]));

        newFrames += frame.sequence != lastSequence ? 1 : 0;
        lastSequence = frame.sequence;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    audio.reset();
    view.setLookAndFeel (nullptr);

    EXPECT_GT (newFrames, 10);
    EXPECT_GT (blocks.load(), 10);
}

TEST (AnalyzerHandOver, GenerationStampedFramesArriveWholeAndInOrder)
{
    ViewFixture f;
    TripleBuffer<AnalyzerFrame> frames;
    // Each time the view reads, the source takes the newest published slot and copies all of it
    // into the view's frame.
    f.view->setFrameSource ([&frames] (AnalyzerFrame& destination)
    {
        frames.update();
        destination = frames.readSlot();
    });

    BackgroundLoop writer ([&frames] (const std::atomic<bool>& running)
    {
        // Generations start at 1, so a sequence of 0 means the view has not taken a written frame
        // yet.
        for (std::uint64_t generation = 1; running.load(); ++generation)
        {
            auto& slot = frames.writeSlot();
            // Every point of a frame carries the same generation-derived value, for example
            // generation 83 gives -3 and reductions of +3, so a frame mixed from two generations
            // shows unequal points.
            const auto value = -(float) (generation % 80);
            std::fill (std::begin (slot.inputDb), std::end (slot.inputDb), value);
            std::fill (std::begin (slot.outputDb), std::end (slot.outputDb), value);
            std::fill (std::begin (slot.reductionDb), std::end (slot.reductionDb), -value);
            // The stamp is written before publish(), so it travels with the data it labels.
            slot.sequence = generation;
            frames.publish();
        }
    });

    std::uint64_t last = 0;
    auto changes = 0;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

    // Read until many distinct frames were seen (a busy machine may start the writer late).
    while (changes < 300 && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        std::this_thread::sleep_for (std::chrono::microseconds (50));
        f.step (1000.0 / 120.0);
        const auto& frame = f.view->latestFrame;
        ASSERT_GE (frame.sequence, last);
        changes += frame.sequence != last ? 1 : 0;
        last = frame.sequence;

        // An unstamped frame has no expected value to compare against.
        if (frame.sequence == 0)
            continue;

        const auto value = -(float) (frame.sequence % 80);

        for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
        {
            ASSERT_EQ (frame.inputDb[j], value) << "torn frame at point " << j;
            ASSERT_EQ (frame.outputDb[j], value);
            ASSERT_EQ (frame.reductionDb[j], -value);
        }
    }

    EXPECT_GE (changes, 300);
}
