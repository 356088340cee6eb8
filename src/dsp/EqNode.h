#pragma once

#include <cstdint>

/** Shape of one resonance-EQ node. Stored as a 32-bit integer in the node table and in saved state. */
enum class EqNodeType : int32_t
{
    lowCut = 0,
    bell = 1,
    highShelf = 2
};

/** One of the twelve resonance-EQ slots. The nodes never filter audio: they steer how deeply the
    engine suppresses in their band. A plain value, copied freely between threads' own buffers. */
struct EqNode
{
    bool active = false;
    bool bypassed = false;
    bool solo = false;
    EqNodeType type = EqNodeType::bell;
    float freq = 1000.0f; // Hz, 20..20000
    float gain = 0.0f;    // dB, -12..12
    float q = 1.2f;       // 0.3..8
};

constexpr int numEqNodes = 12;

/** An active, unbypassed, unsoloed node. */
inline EqNode makeActiveEqNode (EqNodeType type, float freq, float gain, float q) noexcept
{
    EqNode node;
    node.active = true;
    node.type = type;
    node.freq = freq;
    node.gain = gain;
    node.q = q;
    return node;
}
