#include "EngineTestSignals.h"

#include <gtest/gtest.h>

#include <thread>

using namespace EngineTestSignals;

// The audio thread publishes eight frames per 4096-sample block while a reader copies without
// pause. Within one published frame the output level is always the input level minus the
// reduction, and the input levels change from frame to frame, so a copy that mixed two frames
// would break the relation. Under ThreadSanitizer the test also proves the hand-over race-free.
TEST (EngineFrameHandOver, ReaderNeverSeesATornFrame)
{
    auto engine = makeEngine();
    Stereo in (4096 * 8);
    addNoise (in.left, 0.1f, 90);
    addNoise (in.right, 0.1f, 91);
    addSine (in.left, 3000.0, 0.25f);

    DspParameters p;
    p.depth = 1.5f;

    std::atomic<bool> done { false };
    int framesRead = 0, tornFrames = 0;

    std::thread reader ([&]
    {
        AnalyzerFrame frame;

        while (! done.load())
        {
            engine->outputPeakL.exchange (0.0f);
            engine->reductionPeakDb.exchange (0.0f);

            // Every copy is checked, fresh or not: the one the reader holds must stay whole too.
            if (engine->copyNewestFrame (frame))
                ++framesRead;

            for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
            {
                if (frame.outputDb[j] != std::max (-90.0f, frame.inputDb[j] - frame.reductionDb[j]))
                {
                    ++tornFrames;
                    break;
                }
            }
        }
    });

    juce::AudioBuffer<float> buffer (2, 4096);

    for (int block = 0; block < 48; ++block)
    {
        const auto offset = (size_t) (block % 8) * 4096;
        std::copy_n (in.left.begin() + (long) offset, 4096, buffer.getWritePointer (0));
        std::copy_n (in.right.begin() + (long) offset, 4096, buffer.getWritePointer (1));
        engine->process (buffer, p);
    }

    done = true;
    reader.join();

    EXPECT_GT (framesRead, 0);
    EXPECT_EQ (tornFrames, 0);
}
