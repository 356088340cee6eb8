/*
 * Checks the seven programs (six factory programs and INIT) against a table of expected parameter
 * values. Before each load the processor is scrambled, the host bypass is set, and an undo
 * snapshot is pushed. The load must then set every listed value and leave the host bypass and the
 * history alone. It must also rebuild the node table with four active tied slots matching their
 * parameters and the rest inactive, and publish that table. Further tests cover clamped program
 * indices and automation, which moves parameters but not nodes until a sync.
 */
#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One column per program: 0..5 factory, 6 INIT. The order of rows is the parameter layout's,
// without hostBypass, which no program touches.
struct ProgramRow
{
    // A parameter id as used by apvts.
    const char* id;
    // Expected values in the parameter's own units, one per program; index 6 is INIT.
    float values[7];
};

// clang-format off
const ProgramRow expectedPrograms[] = {
    //                        0       1       2       3       4       5       INIT
    { "depth",          {  0.36f,  0.54f,  0.62f,  0.58f,  0.56f,  0.48f,  0.0f   } },
    { "sharpness",      {  0.52f,  0.68f,  0.62f,  0.72f,  0.46f,  0.78f,  0.5f   } },
    { "selectivity",    {  0.58f,  0.52f,  0.44f,  0.48f,  0.5f,   0.64f,  0.5f   } },
    { "curveSmooth",    {  0.35f,  0.35f,  0.35f,  0.35f,  0.35f,  0.35f,  0.0f   } },
    { "transientGuard", {  0.18f,  0.58f,  0.52f,  0.2f,   0.25f,  0.16f,  0.0f   } },
    { "attackMs",       {  8.0f,   2.5f,   4.0f,   5.0f,   12.0f,  6.5f,   6.0f   } },
    { "releaseMs",      {  95.0f,  60.0f,  80.0f,  110.0f, 125.0f, 90.0f,  85.0f  } },
    { "stereoLink",     {  0.85f,  1.0f,   0.6f,   0.45f,  0.9f,   0.7f,   0.75f  } },
    { "msBalance",      {  0.0f,  -0.35f,  0.25f,  0.3f,  -0.2f,   0.0f,   0.0f   } },
    { "mix",            {  1.0f,   1.0f,   1.0f,   1.0f,   1.0f,   1.0f,   1.0f   } },
    { "hardMode",       {  0.0f,   0.0f,   1.0f,   0.0f,   0.0f,   0.0f,   0.0f   } },
    { "deltaListen",    {  0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f   } },
    { "autoGain",       {  1.0f,   1.0f,   1.0f,   1.0f,   1.0f,   1.0f,   0.0f   } },
    { "bypass",         {  0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f   } },
    { "lowCutHz",       {  130.0f, 190.0f, 150.0f, 420.0f, 85.0f,  95.0f,  20.0f  } },
    { "bell1Freq",      {  480.0f, 680.0f, 900.0f, 1200.0f,340.0f, 260.0f, 500.0f } },
    { "bell1Gain",      { -0.5f,   1.5f,  -1.5f,   3.0f,  -6.0f,  -3.5f,   0.0f   } },
    { "bell2Freq",      {  3400.0f,3100.0f,3800.0f,5200.0f,3200.0f,2900.0f,3400.0f } },
    { "bell2Gain",      { -2.5f,  -3.5f,  -4.5f,  -4.0f,   3.5f,  -2.8f,   0.0f   } },
    { "highShelfHz",    {  9500.0f,6800.0f,9000.0f,9800.0f,9500.0f,8500.0f,9500.0f } },
    { "highShelfGain",  { -1.5f,  -4.5f,  -3.0f,  -5.0f,   4.0f,  -1.0f,   0.0f   } },
};

// Names indexed like the value columns; getProgramName must return these exactly.
const char* const expectedNames[] = {
    "Master Tulm", "Vocal Velvet", "Harsh Synth", "Cymbal Smooth", "Mud Cleaner", "Acoustic Polish", "Init (Transparent)",
};
// clang-format on

float valueOf (TulmaraAudioProcessor& processor, const char* id)
{
    // Reads the value in parameter units, as the table holds them.
    return processor.apvts.getRawParameterValue (id)->load();
}

// Moves every parameter and node away from what any program sets, so a program that forgets a
// write shows up.
void scramble (TulmaraAudioProcessor& processor)
{
    // 0.93 is normalized and matches no table value, so any parameter a program leaves unwritten
    // fails its row.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.93f);

    // An active node in slot 7, a slot no program ties to a parameter, so a rebuild that only
    // rewrites slots 0 to 3 would leave it active.
    EqNode freeNode;
    freeNode.active = true;
    freeNode.freq = 5000.0f;
    // sync is false, so this call leaves the scrambled parameters as they are.
    processor.setEqNode (7, freeNode, false);
}

// Steps through every program on one processor, scrambling before each, so leftovers from the
// previous program cannot make a row pass.
TEST (FactoryPrograms, EachProgramSetsItsValuesKeepsHostBypassAndRebuildsNodes)
{
    TulmaraAudioProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 7);

    for (int program = 0; program < 7; ++program)
    {
        SCOPED_TRACE (expectedNames[program]);
        scramble (processor);
        // Turned on so the test can show that a program load leaves the host bypass alone.
        processor.setParameterValue ("hostBypass", 1.0f);
        // Records the scrambled state, so the history size afterwards shows whether the load added
        // an entry.
        processor.pushUndoSnapshot();
        const auto entries = processor.history.size();

        processor.setCurrentProgram (program);

        // A program change from the host is no user edit: the history stays as it was.
        EXPECT_EQ (processor.history.size(), entries);
        // The history position still points at the last entry, as it did before the load.
        EXPECT_EQ (processor.historyPos, (int) entries - 1);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_EQ (processor.getProgramName (program), expectedNames[program]);
        EXPECT_EQ (valueOf (processor, "hostBypass"), 1.0f);

        // Rows are compared within 1e-4 in parameter units, because values pass through
        // normalization.
        for (const auto& row : expectedPrograms)
            EXPECT_NEAR (valueOf (processor, row.id), row.values[program], 1.0e-4f) << row.id;

        const auto& nodes = processor.eqNodes;
        // The type, tied parameter ids and fixed q that slots 0 to 3 must hold after a rebuild;
        // the low cut has no gain parameter, so its gain must be 0.
        const struct
        {
            EqNodeType type;
            const char* freqId;
            const char* gainId;
            float q;
        } tied[] = {
            { EqNodeType::lowCut, "lowCutHz", nullptr, 1.0f },
            { EqNodeType::bell, "bell1Freq", "bell1Gain", 1.2f },
            { EqNodeType::bell, "bell2Freq", "bell2Gain", 1.1f },
            { EqNodeType::highShelf, "highShelfHz", "highShelfGain", 1.0f },
        };

        // Tied slots must be active, with bypass and solo cleared, even though scrambling ran
        // first.
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_TRUE (nodes[i].active) << i;
            EXPECT_FALSE (nodes[i].bypassed || nodes[i].solo) << i;
            EXPECT_EQ (nodes[i].type, tied[i].type) << i;
            // Exact equality, since the node is rebuilt from the parameter's current value.
            EXPECT_FLOAT_EQ (nodes[i].freq, valueOf (processor, tied[i].freqId)) << i;
            EXPECT_FLOAT_EQ (nodes[i].gain, tied[i].gainId != nullptr ? valueOf (processor, tied[i].gainId) : 0.0f) << i;
            EXPECT_FLOAT_EQ (nodes[i].q, tied[i].q) << i;
        }

        // This catches the node that scramble set active in slot 7.
        for (size_t i = 4; i < nodes.size(); ++i)
            EXPECT_FALSE (nodes[i].active) << i;

        // The audio thread receives the rebuilt table too.
        const auto published = processor.makeDspParameters().nodes;
        // The published copy must match the table byte for byte.
        EXPECT_EQ (std::memcmp (published.data(), nodes.data(), sizeof (nodes)), 0);
    }
}

// Out-of-range requests load the nearest program. Per the rows, 7 and 100 load program 5 and
// negatives load program 0, and depth is checked in that program's column.
TEST (FactoryPrograms, IndicesOutsideTheTableAreClamped)
{
    struct Case
    {
        int requested, loaded;
    };

    // Each pair is the requested index and the program that must end up loaded.
    const Case cases[] = { { 7, 5 }, { 100, 5 }, { -1, 0 }, { -50, 0 } };

    TulmaraAudioProcessor processor;

    for (const auto& c : cases)
    {
        // All rows share one processor; each row checks only depth and the current program index.
        processor.setCurrentProgram (c.requested);
        EXPECT_EQ (processor.getCurrentProgram(), c.loaded) << c.requested;
        EXPECT_NEAR (valueOf (processor, "depth"), expectedPrograms[0].values[c.loaded], 1.0e-4f) << c.requested;
    }

    // getProgramName also clamps: -3 gives the first name, and 9 gives the INIT name.
    EXPECT_EQ (processor.getProgramName (-3), "Master Tulm");
    EXPECT_EQ (processor.getProgramName (9), "Init (Transparent)");
}

// Host automation changes only parameters. The node table follows them only after
// syncEqNodesFromParameters, and loadInitPreset resets both.
TEST (FactoryPrograms, HostAutomationMovesParametersButNotNodesUntilRebuilt)
{
    TulmaraAudioProcessor processor;

    // The normalized value 0.25 corresponds to -6 dB, as the assert below confirms.
    processor.apvts.getParameter ("bell1Gain")->setValueNotifyingHost (0.25f);
    const auto automated = valueOf (processor, "bell1Gain");
    ASSERT_NEAR (automated, -6.0f, 1.0e-4f);
    // The node is unchanged, because automation does not touch the table.
    EXPECT_FLOAT_EQ (processor.eqNodes[1].gain, 0.0f);

    // Copies the parameters into the tied nodes.
    processor.syncEqNodesFromParameters();
    EXPECT_FLOAT_EQ (processor.eqNodes[1].gain, automated);

    // INIT sets bell1Gain to 0 and rebuilds the node, so both read 0.
    processor.loadInitPreset();
    EXPECT_FLOAT_EQ (valueOf (processor, "bell1Gain"), 0.0f);
    EXPECT_FLOAT_EQ (processor.eqNodes[1].gain, 0.0f);
}
} // namespace
