/*
 * Checks setEqNode on the processor's node table. Node values are clamped and non-finite ones
 * replaced, and the stored node reaches the next makeDspParameters. Only a tied slot holding its
 * own type, active and with sync on writes its parameters back. Each case starts from a fresh
 * processor and snapshots every parameter first, so any write that a row does not name fails the
 * test. Further tests cover bypassed nodes, a slot that becomes a shelf again, out-of-range
 * indices and exclusive solo.
 */
#include "processor/ParameterLayout.h"
#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Reads the parameter in its own units, not the normalized 0..1 value the host sees.
float parameterValue (TulmaraAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Starts from makeActiveEqNode and then overrides active, so rows can describe inactive nodes with
// the same call.
EqNode eqNode (EqNodeType type, float freq, float gain, float q, bool active = true)
{
    auto node = makeActiveEqNode (type, freq, gain, q);
    node.active = active;
    return node;
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// One row: the call's arguments, the node the slot must hold afterwards, and which parameters may
// change.
struct SetNodeCase
{
    // Shown in the failure trace.
    const char* name;
    int index;
    // Passed to setEqNode as given; its type and active flag must also come back unchanged.
    EqNode node;
    // The sync argument of setEqNode; false must leave every parameter alone.
    bool sync;
    // What the slot should hold afterwards.
    float storedFreq, storedGain, storedQ;
    // Parameters that must have been written (nullptr: none) and their values.
    const char* freqParam;
    // Expected in parameter units; ignored when freqParam is nullptr.
    float freqParamValue;
    const char* gainParam;
    // Expected in parameter units; ignored when gainParam is nullptr.
    float gainParamValue;
};

// The node keeps values the parameter cannot hold. The low cut stores 800 while lowCutHz is
// written as 500, and its gain is stored as 0. Node clamping maps 50000, 40 and 20 to 20000, 12
// and 8, and maps 1, -40 and 0.01 to 20, -12 and 0.3. NaN and infinity become 1000, 0 and 1.2.
TEST (EqNodeTable, SetEqNodeClampsStoresAndWritesBackOnlyForItsOwnSlotType)
{
    using T = EqNodeType;

    // clang-format off
    const SetNodeCase cases[] = {
        { "low cut above its parameter range",  0, eqNode (T::lowCut, 800.0f, -6.0f, 1.0f),     true,  800.0f,   0.0f,   1.0f, "lowCutHz",    500.0f,   nullptr, 0 },
        { "bell 1 above its parameter range",   1, eqNode (T::bell, 3000.0f, -4.0f, 2.0f),      true,  3000.0f, -4.0f,   2.0f, "bell1Freq",   2500.0f,  "bell1Gain", -4.0f },
        { "bell 2 below its parameter range",   2, eqNode (T::bell, 200.0f, 5.0f, 1.0f),        true,  200.0f,   5.0f,   1.0f, "bell2Freq",   1000.0f,  "bell2Gain", 5.0f },
        { "shelf in range",                     3, eqNode (T::highShelf, 12000.0f, -3.0f, 1.0f),true,  12000.0f,-3.0f,   1.0f, "highShelfHz", 12000.0f, "highShelfGain", -3.0f },
        { "out-of-range node values clamped",   1, eqNode (T::bell, 50000.0f, 40.0f, 20.0f),    true,  20000.0f, 12.0f,  8.0f, "bell1Freq",   2500.0f,  "bell1Gain", 12.0f },
        { "low values clamped",                 5, eqNode (T::bell, 1.0f, -40.0f, 0.01f),       true,  20.0f,   -12.0f,  0.3f, nullptr, 0, nullptr, 0 },
        { "non-finite values never stored",     6, eqNode (T::bell, nan, inf, nan),             true,  1000.0f,  0.0f,   1.2f, nullptr, 0, nullptr, 0 },
        { "shelf slot holding a bell",          3, eqNode (T::bell, 5000.0f, -6.0f, 1.0f),      true,  5000.0f, -6.0f,   1.0f, nullptr, 0, nullptr, 0 },
        { "bell slot holding a low cut",        1, eqNode (T::lowCut, 300.0f, -6.0f, 1.0f),     true,  300.0f,   0.0f,   1.0f, nullptr, 0, nullptr, 0 },
        { "inactive tied node",                 2, eqNode (T::bell, 4000.0f, -2.0f, 1.0f, false), true, 4000.0f, -2.0f,  1.0f, nullptr, 0, nullptr, 0 },
        { "sync switched off",                  1, eqNode (T::bell, 900.0f, 2.0f, 1.0f),        false, 900.0f,   2.0f,   1.0f, nullptr, 0, nullptr, 0 },
        { "free slot",                          8, eqNode (T::bell, 700.0f, 3.0f, 1.0f),        true,  700.0f,   3.0f,   1.0f, nullptr, 0, nullptr, 0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Labels the failing row.
        SCOPED_TRACE (c.name);
        // A fresh processor per row, so one row's writes cannot show up in the next.
        TulmaraAudioProcessor processor;

        // Normalized values before the call, compared exactly afterwards for every parameter a row
        // does not name.
        float before[Tulmara::numParameters];
        for (int i = 0; i < Tulmara::numParameters; ++i)
            before[i] = processor.getParameters()[i]->getValue();

        // The call under test: clamping, storing, publishing and any write-back all happen in
        // here.
        processor.setEqNode (c.index, c.node, c.sync);

        // The cast to size_t is safe here because every row uses a valid index.
        const auto& stored = processor.eqNodes[(size_t) c.index];
        EXPECT_FLOAT_EQ (stored.freq, c.storedFreq);
        EXPECT_FLOAT_EQ (stored.gain, c.storedGain);
        EXPECT_FLOAT_EQ (stored.q, c.storedQ);
        // Type and active are stored as given, even when the type does not match the slot.
        EXPECT_EQ (stored.type, c.node.type);
        EXPECT_EQ (stored.active, c.node.active);

        // The audio thread's next block sees the stored node.
        const auto published = processor.makeDspParameters().nodes[(size_t) c.index];
        EXPECT_FLOAT_EQ (published.freq, c.storedFreq);
        EXPECT_FLOAT_EQ (published.gain, c.storedGain);

        for (int i = 0; i < Tulmara::numParameters; ++i)
        {
            // Assumes every parameter of the layout is ranged, since getParameterID is needed to
            // match ids.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]);
            const auto id = parameter->getParameterID();

            // Named parameters are compared within 1e-3 in their own units, because normalization
            // can round.
            if (c.freqParam != nullptr && id == c.freqParam)
                EXPECT_NEAR (parameterValue (processor, c.freqParam), c.freqParamValue, 1.0e-3f);
            else if (c.gainParam != nullptr && id == c.gainParam)
                EXPECT_NEAR (parameterValue (processor, c.gainParam), c.gainParamValue, 1.0e-3f);
            else
                EXPECT_EQ (parameter->getValue(), before[i]) << id << " must not be written";
        }
    }
}

// bypassed does not stop write-back; it is only stored on the node.
TEST (EqNodeTable, BypassedTiedNodeStillWritesItsParameters)
{
    TulmaraAudioProcessor processor;
    auto node = eqNode (EqNodeType::highShelf, 6000.0f, -5.0f, 1.0f);
    node.bypassed = true;

    // Slot 3 holds a high shelf, so with sync on, both frequency and gain are written.
    processor.setEqNode (3, node, true);

    EXPECT_NEAR (parameterValue (processor, "highShelfHz"), 6000.0f, 1.0e-3f);
    EXPECT_NEAR (parameterValue (processor, "highShelfGain"), -5.0f, 1.0e-3f);
    EXPECT_TRUE (processor.eqNodes[3].bypassed);
}

// A slot whose type no longer matches stops writing, then writes again once it holds its own type.
TEST (EqNodeTable, ShelfSlotWritesAgainOnceItIsAShelfAgain)
{
    TulmaraAudioProcessor processor;

    processor.setEqNode (3, eqNode (EqNodeType::bell, 5000.0f, -6.0f, 1.0f), true);
    // 9500 is unchanged from construction, because a bell in the shelf slot writes nothing.
    EXPECT_FLOAT_EQ (parameterValue (processor, "highShelfHz"), 9500.0f);

    processor.setEqNode (3, eqNode (EqNodeType::highShelf, 5000.0f, -6.0f, 1.0f), true);
    EXPECT_NEAR (parameterValue (processor, "highShelfHz"), 5000.0f, 1.0e-3f);
    EXPECT_NEAR (parameterValue (processor, "highShelfGain"), -6.0f, 1.0e-3f);
}

// Each of these indices must be ignored entirely: the table, the published copy and the parameters
// all stay as they were.
TEST (EqNodeTable, OutOfRangeIndexChangesAndPublishesNothing)
{
    for (const int index : { 12, -1, 1000 })
    {
        TulmaraAudioProcessor processor;
        // A copy of the table, compared byte for byte because EqNode is compared with memcmp
        // rather than a field-wise operator.
        const auto tableBefore = processor.eqNodes;
        (void) processor.makeDspParameters(); // the audio side takes the current table

        processor.setEqNode (index, eqNode (EqNodeType::bell, 700.0f, -3.0f, 1.0f), true);

        // A byte-wise comparison, so any field changed anywhere in the table is caught.
        EXPECT_EQ (std::memcmp (processor.eqNodes.data(), tableBefore.data(), sizeof (tableBefore)), 0) << index;
        const auto published = processor.makeDspParameters().nodes;
        // The published table must still match, so a rejected call must not publish either.
        EXPECT_EQ (std::memcmp (published.data(), tableBefore.data(), sizeof (tableBefore)), 0) << index;
        // bell1Freq keeps its value from construction, 500, so no write-back happened.
        EXPECT_FLOAT_EQ (parameterValue (processor, "bell1Freq"), 500.0f);
    }
}

// Setting solo on node 5 must clear the solo set earlier on node 2, both in the table and in what
// the audio side receives.
TEST (EqNodeTable, SoloIsExclusiveInTheTableAndThePublishedSlot)
{
    TulmaraAudioProcessor processor;

    auto two = processor.eqNodes[2];
    two.solo = true;
    // sync is false, so only the table and the published copy are involved.
    processor.setEqNode (2, two, false);

    auto five = eqNode (EqNodeType::bell, 2000.0f, 0.0f, 1.0f);
    five.solo = true;
    processor.setEqNode (5, five, false);

    const auto published = processor.makeDspParameters().nodes;

    // Only slot 5 may be soloed after both calls.
    for (size_t i = 0; i < (size_t) numEqNodes; ++i)
    {
        EXPECT_EQ (processor.eqNodes[i].solo, i == 5) << i;
        EXPECT_EQ (published[i].solo, i == 5) << i;
    }
}
} // namespace
