/*
 * Tests of the processor's undo history and A/B slots. pushUndoSnapshot adds an entry only when
 * the live state differs from the entry at historyPos by more than small tolerances, and it drops
 * any redo entries beyond that position. undo and redo move historyPos and apply the entry found
 * there. toggleABSlot and copyActiveSlotToOther keep one stored snapshot per slot, and a switch
 * that changes the state adds an entry of its own. The tests also check that entries never share a
 * tree with the live state, that solo and host bypass are never restored, and that each step
 * returns to the slot of its entry.
 */
#include "StateTestSupport.h"

namespace
{
using namespace StateTest;

TEST (UndoHistory, PushesOnlyRealChangesAndTruncatesRedo)
{
    TulmaraAudioProcessor processor;
    // A fresh processor already holds one entry, its initial state, so there is nothing to undo or
    // redo.
    ASSERT_EQ (processor.history.size(), 1u);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());

    // The state still equals entry 0, so this push adds nothing.
    processor.pushUndoSnapshot();
    EXPECT_EQ (processor.history.size(), 1u);

    // Each value is pushed twice, and the second push matches the entry just made: three values
    // give 1 + 3 = 4 entries, with historyPos at index 3.
    for (auto depth : { 0.5f, 1.0f, 1.5f })
    {
        processor.setParameterValue ("depth", depth);
        processor.pushUndoSnapshot();
        processor.pushUndoSnapshot();
    }

    ASSERT_EQ (processor.history.size(), 4u);
    EXPECT_EQ (processor.historyPos, 3);

    // From index 3, two undos land on index 1, the entry holding depth 0.5.
    EXPECT_TRUE (processor.undo());
    EXPECT_TRUE (processor.undo());
    EXPECT_EQ (processor.historyPos, 1);
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 0.5f);
    EXPECT_TRUE (processor.canRedo());

    EXPECT_TRUE (processor.redo());
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 1.0f);
    // The redo reaches index 2 (depth 1.0), and this undo brings the position back to index 1.
    EXPECT_TRUE (processor.undo());

    // A push at index 1 discards index 2 and appends the new state: entries 0 and 1 plus the new
    // one make 3, at index 2, with nothing left to redo.
    processor.setParameterValue ("mix", 0.2f);
    processor.pushUndoSnapshot();
    EXPECT_EQ (processor.history.size(), 3u);
    EXPECT_EQ (processor.historyPos, 2);
    EXPECT_FALSE (processor.canRedo());
    EXPECT_FALSE (processor.redo());

    // Undo reaches entry 0, which holds the defaults depth 0 and mix 1. The third undo then fails
    // and leaves the position at 0.
    EXPECT_TRUE (processor.undo());
    EXPECT_TRUE (processor.undo());
    EXPECT_FALSE (processor.undo());
    EXPECT_EQ (processor.historyPos, 0);
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 0.0f);
    EXPECT_FLOAT_EQ (parameter (processor, "mix"), 1.0f);

    // A push made while a snapshot is being applied is ignored.
    processor.restoringSnapshot = true;
    processor.setParameterValue ("depth", 2.0f);
    processor.pushUndoSnapshot();
    // The flag is cleared again so later pushes in other code are not swallowed.
    processor.restoringSnapshot = false;
    EXPECT_EQ (processor.history.size(), 3u);
}

TEST (UndoHistory, EqualityTolerances)
{
    // One tolerance case: a label for the trace, the edit to make, and whether the following push
    // should add an entry.
    struct Case
    {
        const char* name;
        std::function<void (TulmaraAudioProcessor&)> edit;
        bool makesEntry;
    };

    // Builds an edit that nudges one node by the given deltas and then publishes the table. The
    // baseline makes node 4 active and leaves node 5 inactive.
    const auto moveNode = [] (int index, float df, float dg, float dq)
    {
        return [=] (TulmaraAudioProcessor& p)
        {
            auto& n = p.eqNodes[(size_t) index];
            n.freq += df;
            n.gain += dg;
            n.q += dq;
            p.publishEqNodes();
        };
    };

    // clang-format off
    const Case cases[] = {
        { "active freq +0.04 Hz",   moveNode (4, 0.04f, 0, 0),    false },
        { "active freq +0.06 Hz",   moveNode (4, 0.06f, 0, 0),    true },
        { "active gain +0.009 dB",  moveNode (4, 0, 0.009f, 0),   false },
        { "active gain +0.011 dB",  moveNode (4, 0, 0.011f, 0),   true },
        { "active q +0.004",        moveNode (4, 0, 0, 0.004f),   false },
        { "active q +0.006",        moveNode (4, 0, 0, 0.006f),   true },
        { "inactive freq +500 Hz",  moveNode (5, 500.0f, 3, 1),   false },
        { "node bypassed",          [] (auto& p) { p.eqNodes[4].bypassed = true; p.publishEqNodes(); }, true },
        { "node type",              [] (auto& p) { p.eqNodes[4].type = EqNodeType::highShelf; p.publishEqNodes(); }, true },
        { "inactive node added",    [] (auto& p) { p.eqNodes[5].active = true; p.publishEqNodes(); }, true },
        { "solo only",              [] (auto& p) { p.eqNodes[4].solo = true; p.publishEqNodes(); }, false },
        { "program index only",     [] (auto& p) { p.activePresetIdx = 2; }, false },
        { "host bypass only",       [] (auto& p) { setHostBypass (p, true); }, false },
        { "root attribute only",    [] (auto& p) { p.apvts.state.setProperty ("presetName", "X", nullptr); }, false },
        { "parameter one step",     [] (auto& p) { p.setParameterValue ("depth", 0.005f); }, true },
        { "child added",            [] (auto& p) { p.apvts.state.appendChild (juce::ValueTree ("Extra"), nullptr); }, true },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // The cases put the thresholds between 0.04 and 0.06 Hz for frequency, 0.009 and 0.011 dB
        // for gain, and 0.004 and 0.006 for q. Changes to an inactive node, solo, the program
        // index, host bypass or a root attribute never count, while bypass, type, activation, any
        // parameter step or an extra child do.
        SCOPED_TRACE (c.name);
        TulmaraAudioProcessor processor;
        EqNode free;
        free.active = true;
        free.freq = 1000.0f;
        processor.eqNodes[4] = free;
        processor.publishEqNodes();
        // The baseline, with node 4 an active node at 1000 Hz, is pushed first, so each edit is
        // compared against it rather than against the initial state.
        processor.pushUndoSnapshot();
        const auto before = processor.history.size();

        c.edit (processor);
        processor.pushUndoSnapshot();
        EXPECT_EQ (processor.history.size(), before + (c.makesEntry ? 1 : 0));
    }
}

TEST (UndoHistory, EntriesAreNeverSharedWithTheLiveState)
{
    TulmaraAudioProcessor processor;
    processor.setParameterValue ("depth", 0.5f);
    processor.pushUndoSnapshot();
    processor.setParameterValue ("depth", 1.0f);
    processor.pushUndoSnapshot();

    ASSERT_TRUE (processor.undo());
    ASSERT_TRUE (processor.undo());

    // Editing after an undo must not reach back into the entry that was applied.
    processor.setParameterValue ("depth", 1.8f);
    // The snapshot is taken and thrown away here, and the edits that follow must still leave the
    // stored entries untouched.
    processor.captureSnapshot();
    processor.setParameterValue ("sharpness", 0.9f);
    // A root property on the live tree must not appear in entry 0, which shows that the entry
    // holds its own tree.
    processor.apvts.state.setProperty ("marker", 1, nullptr);

    // Entry 0 still holds the defaults, depth 0 and sharpness 0.5, despite the live edits to 1.8
    // and 0.9.
    EXPECT_FLOAT_EQ ((float) paramChild (processor.history[0].state, "depth")["value"], 0.0f);
    EXPECT_FLOAT_EQ ((float) paramChild (processor.history[0].state, "sharpness")["value"], 0.5f);
    EXPECT_FALSE (processor.history[0].state.hasProperty ("marker"));
    EXPECT_FLOAT_EQ ((float) paramChild (processor.history[1].state, "depth")["value"], 0.5f);

    // Redo applies entry 1, so sharpness returns to that entry's 0.5 instead of keeping the live
    // 0.9.
    ASSERT_TRUE (processor.redo());
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 0.5f);
    EXPECT_FLOAT_EQ (parameter (processor, "sharpness"), 0.5f);
}

TEST (UndoHistory, SnapshotsRestoreNodesUnsoloedAndTheProgramIndex)
{
    TulmaraAudioProcessor processor;
    processor.loadFactoryPreset (2);
    processor.eqNodes[7].active = true;
    processor.eqNodes[7].solo = true;
    processor.eqNodes[7].freq = 4321.0f;
    processor.publishEqNodes();
    const auto snapshot = processor.captureSnapshot();
    // The snapshot clears solo even though the live node is soloed.
    EXPECT_FALSE (snapshot.nodes[7].solo);

    processor.loadInitPreset();
    // loadInitPreset first moves everything away, so that each restored value below must come from
    // the snapshot.
    processor.applySnapshot (snapshot);

    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_TRUE (processor.eqNodes[7].active);
    EXPECT_FALSE (processor.eqNodes[7].solo);
    EXPECT_EQ (processor.eqNodes[7].freq, 4321.0f);
    // The engine-side copy from makeDspParameters must also carry the restored node, not only the
    // eqNodes table.
    EXPECT_EQ (processor.makeDspParameters().nodes[7].freq, 4321.0f);
    EXPECT_FALSE (processor.makeDspParameters().nodes[7].solo);
    EXPECT_FLOAT_EQ (parameter (processor, "hardMode"), 1.0f);
    // The flag set during the apply must be cleared again afterwards.
    EXPECT_FALSE (processor.restoringSnapshot);
}

TEST (UndoHistory, RestoresNeverTouchTheHostBypass)
{
    // Both bypass values are tried, so that a restore cannot pass just by happening to write the
    // value already present.
    for (const bool hostBypassOn : { true, false })
    {
        SCOPED_TRACE (hostBypassOn ? "host bypass on" : "host bypass off");

        // Every entry and slot is captured with the opposite host bypass.
        TulmaraAudioProcessor processor;
        // Every history entry, both slots and the snapshot below are made while the bypass has the
        // opposite value.
        setHostBypass (processor, ! hostBypassOn);
        processor.pushUndoSnapshot();
        processor.setParameterValue ("depth", 0.5f);
        processor.pushUndoSnapshot();
        processor.toggleABSlot();
        processor.setParameterValue ("depth", 1.5f);
        const auto opposite = processor.captureSnapshot();
        setHostBypass (processor, hostBypassOn);

        // The counter starts only after the final bypass is set, so it counts only notifications
        // caused by the restores below.
        ParameterChangeCounter counter (hostBypassParameter (processor));

        // Each route that applies a stored state is exercised: a direct apply, undo, redo, two
        // switches and a copy.
        processor.applySnapshot (opposite);
        EXPECT_TRUE (processor.undo());
        EXPECT_TRUE (processor.redo());
        processor.toggleABSlot();
        processor.toggleABSlot();
        processor.copyActiveSlotToOther();

        EXPECT_EQ (counter.changes, 0);
        EXPECT_FLOAT_EQ (parameter (processor, Tulmara::ParamIds::hostBypass), hostBypassOn ? 1.0f : 0.0f);
        EXPECT_EQ (processor.makeDspParameters().bypass, hostBypassOn);
    }
}

TEST (UndoHistory, UnfilledSnapshotIsNeverApplied)
{
    TulmaraAudioProcessor processor;
    processor.setParameterValue ("depth", 1.0f);
    const auto before = stateBlock (processor);

    // Neither a default snapshot nor slot B, which no switch has filled yet, may be applied. The
    // saved block must stay byte for byte the same.
    processor.applySnapshot (StateSnapshot {});
    processor.applySnapshot (processor.abSlots[1]);

    EXPECT_TRUE (processor.apvts.state.isValid());
    EXPECT_EQ (stateBlock (processor), before);
    // 6 is the program index a fresh processor reports throughout these tests.
    EXPECT_EQ (processor.getCurrentProgram(), 6);

    // The parameters are still connected to the tree that gets saved.
    processor.setParameterValue ("depth", 1.5f);
    // A later edit still reaches the saved tree, so the rejected applies did not swap apvts.state
    // for another tree.
    EXPECT_FLOAT_EQ ((float) paramChild (savedTree (processor), "depth")["value"], 1.5f);
}

//==============================================================================
TEST (ABSlots, FirstSwitchCopiesTheStateIntoBothSlots)
{
    TulmaraAudioProcessor processor;
    processor.setParameterValue ("depth", 0.8f);
    processor.pushUndoSnapshot();
    const auto entries = processor.history.size();

    // On the first switch both slots are filled from the live state and the slot becomes B. No
    // entry is added because the state does not change.
    processor.toggleABSlot();

    EXPECT_EQ (processor.abSlot, 1);
    EXPECT_TRUE (processor.abSlotFilled[0] && processor.abSlotFilled[1]);
    EXPECT_TRUE (Tulmara::snapshotsMatch (processor.abSlots[0], processor.abSlots[1]));
    // ValueTree's == compares identity, not content, so this shows the two slots hold separate
    // copies that only match by value.
    EXPECT_FALSE (processor.abSlots[0].state == processor.abSlots[1].state);
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 0.8f);
    EXPECT_EQ (processor.history.size(), entries);
}

TEST (ABSlots, SwitchingKeepsEachSlotsEditsAndIsUndoable)
{
    TulmaraAudioProcessor processor;
    processor.setParameterValue ("depth", 0.4f);
    processor.toggleABSlot(); // now in B, identical to A

    processor.setParameterValue ("depth", 1.6f);
    processor.eqNodes[9].active = true;
    processor.publishEqNodes();
    // B's edit is pushed, so the switch below must add exactly one further entry.
    processor.pushUndoSnapshot();
    const auto entries = processor.history.size();

    // The switch stores B's live state in slot B and then applies slot A.
    processor.toggleABSlot(); // back to A

    EXPECT_EQ (processor.abSlot, 0);
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 0.4f);
    EXPECT_FALSE (processor.eqNodes[9].active);
    // Slot B keeps its edits, both the parameter and node 9.
    EXPECT_FLOAT_EQ ((float) paramChild (processor.abSlots[1].state, "depth")["value"], 1.6f);
    EXPECT_TRUE (processor.abSlots[1].nodes[9].active);
    EXPECT_EQ (processor.history.size(), entries + 1);

    // Undoing the switch brings B's state back, in slot B; redoing it returns to A.
    ASSERT_TRUE (processor.undo());
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 1.6f);
    EXPECT_TRUE (processor.eqNodes[9].active);
    EXPECT_EQ (processor.abSlot, 1);
    ASSERT_TRUE (processor.redo());
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 0.4f);
    EXPECT_EQ (processor.abSlot, 0);

    // Back in B by undo, a switch stores B's state in B and A's own state returns.
    ASSERT_TRUE (processor.undo());
    // The live state, reached in B by undo, is saved into slot B before slot A is applied.
    processor.toggleABSlot();
    EXPECT_EQ (processor.abSlot, 0);
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 0.4f);
    EXPECT_FLOAT_EQ ((float) paramChild (processor.abSlots[0].state, "depth")["value"], 0.4f);
    EXPECT_FLOAT_EQ ((float) paramChild (processor.abSlots[1].state, "depth")["value"], 1.6f);
}

TEST (ABSlots, EveryStepThroughTheHistoryReturnsToTheSlotOfItsEntry)
{
    TulmaraAudioProcessor processor;
    processor.setParameterValue ("depth", 0.4f);
    processor.pushUndoSnapshot(); // an edit in A
    processor.toggleABSlot();     // B starts as A's copy: the entry now stands for B as well
    processor.setParameterValue ("depth", 1.6f);
    processor.pushUndoSnapshot(); // B's own edit
    processor.toggleABSlot();     // back to A's state, in A
    processor.setParameterValue ("depth", 0.8f);
    processor.pushUndoSnapshot(); // another edit in A
    // The entries are: 0, the initial state; 1, depth 0.4 in A; 2, B's 1.6; 3, the switch back to
    // A with 0.4; 4, A's 0.8. The first switch adds none.
    ASSERT_EQ (processor.history.size(), 5u);

    // A pointer to undo or redo, paired with the slot and depth expected after that move.
    struct Step
    {
        bool (TulmaraAudioProcessor::*move)();
        int slot;
        float depth;
    };

    // Entry 1 was made in A before the first switch, yet it comes back in slot B whether it is
    // reached from entry 2 or from entry 0.
    const Step walk[] = {
        { &TulmaraAudioProcessor::undo, 0, 0.4f },
        { &TulmaraAudioProcessor::undo, 1, 1.6f },
        { &TulmaraAudioProcessor::undo, 1, 0.4f }, // before B's edit, still in B
        { &TulmaraAudioProcessor::undo, 0, 0.0f },
        { &TulmaraAudioProcessor::redo, 1, 0.4f },
        { &TulmaraAudioProcessor::redo, 1, 1.6f },
        { &TulmaraAudioProcessor::redo, 0, 0.4f },
        { &TulmaraAudioProcessor::redo, 0, 0.8f },
        { &TulmaraAudioProcessor::undo, 0, 0.4f },
        { &TulmaraAudioProcessor::undo, 1, 1.6f },
    };

    for (const auto& step : walk)
    {
        const auto position = processor.historyPos;
        // A fatal assert here, because a failed move would leave the position behind and put every
        // later step out of step.
        ASSERT_TRUE ((processor.*step.move)());
        EXPECT_EQ (processor.abSlot, step.slot) << "from entry " << position << " to " << processor.historyPos;
        EXPECT_FLOAT_EQ (parameter (processor, "depth"), step.depth) << "entry " << processor.historyPos;
    }

    // Back in B by undo, a switch keeps B's state in B and brings A's back.
    processor.toggleABSlot();
    // The switch from B applies A's own 0.4, not the 1.6 reached by the walk.
    EXPECT_EQ (processor.abSlot, 0);
    EXPECT_FLOAT_EQ (parameter (processor, "depth"), 0.4f);
    EXPECT_FLOAT_EQ ((float) paramChild (processor.abSlots[1].state, "depth")["value"], 1.6f);
}

TEST (ABSlots, CopyMakesBothSlotsTheCurrentStateWithoutAnEntry)
{
    TulmaraAudioProcessor processor;
    // The first switch only copies the state into both slots, which makes B active.
    processor.toggleABSlot();
    processor.setParameterValue ("mix", 0.3f);
    processor.pushUndoSnapshot();
    const auto entries = processor.history.size();

    // Both slots take the live state, with mix at 0.3, and no history entry is added.
    processor.copyActiveSlotToOther();

    EXPECT_EQ (processor.history.size(), entries);
    EXPECT_FLOAT_EQ (parameter (processor, "mix"), 0.3f);
    EXPECT_FLOAT_EQ ((float) paramChild (processor.abSlots[0].state, "mix")["value"], 0.3f);
    EXPECT_FLOAT_EQ ((float) paramChild (processor.abSlots[1].state, "mix")["value"], 0.3f);

    // Switching between two equal slots changes nothing and adds no entry.
    processor.toggleABSlot();
    // Both slots are equal, so the switch leaves the parameters as they are and adds no entry.
    EXPECT_FLOAT_EQ (parameter (processor, "mix"), 0.3f);
    EXPECT_EQ (processor.history.size(), entries);
    EXPECT_EQ (processor.abSlot, 0);
}
} // namespace
