#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Every node of one publication carries the same generation stamp, so a copy that mixes two
// publications shows up as nodes with different stamps.
void stampTable (TulmaraAudioProcessor::NodeTable& table, int generation)
{
    for (size_t i = 0; i < table.size(); ++i)
    {
        table[i].active = true;
        table[i].freq = 20.0f + (float) (generation % 10000);
        table[i].gain = (float) (generation % 7);
        table[i].q = 0.3f + (float) (generation % 50) * 0.01f;
    }
}

TEST (EqNodeHandOver, AudioThreadNeverSeesAMixedTable)
{
    TulmaraAudioProcessor processor;
    std::atomic<bool> done { false };
    std::atomic<int> mixedTables { 0 };
    std::atomic<int> reads { 0 };

    // The table built at construction holds different nodes on purpose; start from a stamped one.
    stampTable (processor.eqNodes, 0);
    processor.publishEqNodes();

    std::thread audioThread ([&]
    {
        // At least one read even when this thread starts after the last publication.
        while (! done.load() || reads.load() == 0)
        {
            const auto p = processor.makeDspParameters();
            const auto& first = p.nodes[0];

            for (const auto& node : p.nodes)
                if (node.freq != first.freq || node.gain != first.gain || node.q != first.q)
                {
                    mixedTables.fetch_add (1);
                    break;
                }

            reads.fetch_add (1);
        }
    });

    // Back-to-back publications, written directly into the table as the analyser's gestures do.
    for (int generation = 1; generation < 200000; ++generation)
    {
        stampTable (processor.eqNodes, generation);
        processor.publishEqNodes();
    }

    done = true;
    audioThread.join();

    EXPECT_EQ (mixedTables.load(), 0);
    EXPECT_GT (reads.load(), 0);

    // After the last publication the reader ends on it.
    const auto last = processor.makeDspParameters();
    EXPECT_FLOAT_EQ (last.nodes[11].freq, 20.0f + (float) (199999 % 10000));
}
} // namespace
