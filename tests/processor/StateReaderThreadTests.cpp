#include "processor/StateFormat.h"
#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Every node and every settings field of one edit is derived from the same generation, so a saved
// state that mixes two edits shows up as fields that disagree.
void stampNodes (TulmaraAudioProcessor::NodeTable& nodes, int generation)
{
    for (auto& node : nodes)
    {
        node.active = true;
        node.type = EqNodeType::bell;
        node.freq = 20.0f + (float) (generation % 10000);
        node.gain = (float) (generation % 7);
        node.q = 0.3f + (float) (generation % 50) * 0.01f;
    }
}

Tulmara::Settings stampedSettings (int generation)
{
    const auto k = generation % 100;
    Tulmara::Settings s;
    s.fontIndex = k;
    s.ballistics = k % 3;
    s.visualLoad = (k / 3) % 3;
    s.auditionBlend = (k / 9) % 3;
    s.precisionScrollQ = (k & 1) != 0;
    s.outputPeakTrace = (k & 2) != 0;
    s.adaptiveCeilingDb = -18.0f + 0.5f * (float) (k % 30);
    return s;
}

bool settingsAgree (const Tulmara::Settings& s)
{
    const auto expected = stampedSettings (s.fontIndex);
    return s.ballistics == expected.ballistics && s.visualLoad == expected.visualLoad
        && s.auditionBlend == expected.auditionBlend && s.precisionScrollQ == expected.precisionScrollQ
        && s.outputPeakTrace == expected.outputPeakTrace && s.adaptiveCeilingDb == expected.adaptiveCeilingDb;
}

TEST (StateReaderThread, SavedStateIsConsistentWhileTheMessageThreadEdits)
{
    TulmaraAudioProcessor processor;
    stampNodes (processor.eqNodes, 0);
    processor.publishEqNodes();
    processor.applySettings (stampedSettings (0));

    std::atomic<bool> done { false };
    std::atomic<int> mixedNodeTables { 0 }, mixedSettings { 0 }, reads { 0 };

    // A host asking for the state on a thread of its own, as some do.
    std::thread hostThread ([&]
    {
        while (! done.load() || reads.load() == 0)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            const auto tree = Tulmara::parseStateBlock (block.getData(), (int) block.getSize());

            TulmaraAudioProcessor::NodeTable nodes;

            if (! tree.isValid() || ! Tulmara::readEqNodes (tree, nodes))
            {
                mixedNodeTables.fetch_add (1);
                continue;
            }

            for (const auto& node : nodes)
            {
                if (node.freq != nodes[0].freq || node.gain != nodes[0].gain || node.q != nodes[0].q)
                {
                    mixedNodeTables.fetch_add (1);
                    break;
                }
            }

            if (! settingsAgree (Tulmara::readUserSettings (tree.getChildWithName ("UserSettings"))))
                mixedSettings.fetch_add (1);

            reads.fetch_add (1);
        }
    });

    // The message thread: node tables written in place and published, as the analyser view
    // does, and settings handed over.
    for (int generation = 1; generation < 3000; ++generation)
    {
        stampNodes (processor.eqNodes, generation);
        processor.publishEqNodes();
        processor.applySettings (stampedSettings (generation));
    }

    done = true;
    hostThread.join();

    EXPECT_EQ (mixedNodeTables.load(), 0);
    EXPECT_EQ (mixedSettings.load(), 0);
    EXPECT_GT (reads.load(), 0);
}
} // namespace
