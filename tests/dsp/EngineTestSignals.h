#pragma once

#include "dsp/ResonanceEngine.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

/** Test signals and a block-wise runner for the engine. Signals are made here; no files. */
namespace EngineTestSignals
{
constexpr double sampleRate = 48000.0;
constexpr int latency = ResonanceEngine::fftSize;

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    size_t size() const { return left.size(); }
};

inline void addNoise (std::vector<float>& x, float rms, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> dist (0.0f, rms);

    for (auto& v : x)
        v += dist (rng);
}

/** Pink noise (-3 dB per octave, a sum of seven one-pole filtered white noises) at `rms` over x. */
inline void addPinkNoise (std::vector<float>& x, float rms, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> white (0.0f, 1.0f);
    std::vector<float> pink (x.size());
    float b[7] {};
    double sum = 0.0;

    for (auto& p : pink)
    {
        const auto w = white (rng);
        b[0] = 0.99886f * b[0] + w * 0.0555179f;
        b[1] = 0.99332f * b[1] + w * 0.0750759f;
        b[2] = 0.96900f * b[2] + w * 0.1538520f;
        b[3] = 0.86650f * b[3] + w * 0.3104856f;
        b[4] = 0.55000f * b[4] + w * 0.5329522f;
        b[5] = -0.7616f * b[5] - w * 0.0168980f;
        p = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362f;
        b[6] = w * 0.115926f;
        sum += (double) p * p;
    }

    const auto gain = (float) (rms / std::sqrt (sum / (double) pink.size()));

    for (size_t i = 0; i < x.size(); ++i)
        x[i] += gain * pink[i];
}

/** Drum-like bursts on both channels: white noise starting at `rms` and decaying with an 8 ms
    time constant over 50 ms, the first at sample `first` and then every `every` samples. */
inline void addDecayingBursts (Stereo& s, float rms, size_t first, size_t every, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> white (0.0f, rms);
    const auto length = (size_t) (0.05 * sampleRate);

    for (auto start = first; start < s.size(); start += every)
        for (size_t i = 0; i < length && start + i < s.size(); ++i)
        {
            const auto envelope = (float) std::exp (-(double) i / (0.008 * sampleRate));
            s.left[start + i] += envelope * white (rng);
            s.right[start + i] += envelope * white (rng);
        }
}

inline void addSine (std::vector<float>& x, double freq, float amplitude, double phase = 0.0)
{
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += amplitude * (float) std::sin (phase + 2.0 * 3.141592653589793 * freq * (double) i / sampleRate);
}

/** Tone(s) in noise on both channels (independent noise per channel). */
inline Stereo tonesInNoise (size_t n, std::initializer_list<double> freqs, float toneAmplitude, float noiseRms, uint32_t seed)
{
    Stereo s (n);
    addNoise (s.left, noiseRms, seed);
    addNoise (s.right, noiseRms, seed + 1000);

    for (auto f : freqs)
    {
        addSine (s.left, f, toneAmplitude);
        addSine (s.right, f, toneAmplitude, 0.3);
    }

    return s;
}

inline std::unique_ptr<ResonanceEngine> makeEngine (double rate = sampleRate)
{
    auto engine = std::make_unique<ResonanceEngine>();
    engine->prepare (rate);
    engine->reset();
    return engine;
}

/** Runs the engine over the signal in blocks whose sizes cycle through `blockSizes`. */
inline Stereo run (ResonanceEngine& engine, const Stereo& input, const DspParameters& params,
                   std::vector<int> blockSizes = { 512 }, int numChannels = 2)
{
    juce::ScopedNoDenormals noDenormals;
    Stereo out = input;
    size_t pos = 0, which = 0;
    juce::AudioBuffer<float> buffer (numChannels, 8192);

    while (pos < input.size())
    {
        const auto n = (int) std::min<size_t> ((size_t) blockSizes[which++ % blockSizes.size()], input.size() - pos);
        buffer.setSize (numChannels, n, false, false, true);
        std::copy_n (input.left.begin() + (long) pos, n, buffer.getWritePointer (0));

        if (numChannels > 1)
            std::copy_n (input.right.begin() + (long) pos, n, buffer.getWritePointer (1));

        engine.process (buffer, params);
        std::copy_n (buffer.getReadPointer (0), n, out.left.begin() + (long) pos);
        std::copy_n (buffer.getReadPointer (numChannels > 1 ? 1 : 0), n, out.right.begin() + (long) pos);
        pos += (size_t) n;
    }

    return out;
}

/** Amplitude of the component at `freq` in x[from..to), by projection onto a complex exponential. */
inline double toneAmplitude (const std::vector<float>& x, size_t from, size_t to, double freq, size_t offset = 0)
{
    double re = 0.0, im = 0.0;

    for (size_t i = from; i < to; ++i)
    {
        const auto phase = 2.0 * 3.141592653589793 * freq * (double) (i - offset) / sampleRate;
        re += x[i] * std::cos (phase);
        im += x[i] * std::sin (phase);
    }

    return 2.0 * std::sqrt (re * re + im * im) / (double) (to - from);
}

/** Cut in dB of the 3 kHz tone of `in` in `out` (the engine's output, `latency` late), over the
    input samples from..to. */
inline double toneCutDb (const Stereo& in, const Stereo& out, size_t from, size_t to)
{
    return -20.0 * std::log10 (toneAmplitude (out.left, from + latency, to + latency, 3000.0, latency)
                               / toneAmplitude (in.left, from, to, 3000.0));
}

inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;

    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];

    return std::sqrt (sum / (double) (to - from));
}

/** Parameters with no suppression at all: depth 0, no node, auto gain off, mix 1. */
inline DspParameters neutralParameters()
{
    DspParameters p;
    p.depth = 0.0f;
    p.autoGain = false;
    p.mix = 1.0f;
    return p;
}

/** The plug-in's initial settings (every parameter at its default) with the given depth and
    transient control. */
inline DspParameters initParameters (float depth, float transientGuard)
{
    DspParameters p;
    p.depth = depth;
    p.sharpness = 0.5f;
    p.selectivity = 0.5f;
    p.curveSmooth = 0.0f;
    p.transientGuard = transientGuard;
    p.autoGain = false;
    return p;
}

/** Parameters under which the stored targets are the raw per-bin targets: no link, no smoothing. */
inline DspParameters rawTargetParameters()
{
    DspParameters p;
    p.stereoLink = 0.0f;
    p.sharpness = 1.0f;
    p.curveSmooth = 0.0f;
    p.autoGain = false;
    return p;
}

inline EqNode makeNode (EqNodeType type, float freq, float gain, float q)
{
    return makeActiveEqNode (type, freq, gain, q);
}
} // namespace EngineTestSignals
