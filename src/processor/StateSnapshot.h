#pragma once

#include "../dsp/EqNode.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/** One whole-state entry of the undo history or an A/B slot: the parameter tree, the node table,
    the program index and the A/B slot the state was in. Message thread only; each snapshot owns
    its tree, shared with nothing. */
struct StateSnapshot
{
    juce::ValueTree state;
    std::array<EqNode, numEqNodes> nodes {};
    int programIndex = 6;
    int abSlot = 0;
};

namespace Tulmara
{
/** True when a candidate snapshot holds nothing worth a new undo entry compared with an entry:
    the same node flags and types, the positions of active nodes within 0.05 Hz, 0.01 dB and Q 0.005,
    and every parameter value within 0.0001, the host bypass aside. The program index, the A/B slot,
    the tree's other attributes and the solo flags are not compared. */
bool snapshotsMatch (const StateSnapshot& entry, const StateSnapshot& candidate);
} // namespace Tulmara
