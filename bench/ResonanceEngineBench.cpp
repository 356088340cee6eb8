// Cost of the resonance engine on one core, as a real-time factor (audio seconds per CPU second,
// stereo, 512-sample blocks) at a typical, a worst and a loud setting and at 48, 96 and 192 kHz,
// beside the cost of the engine's own four transforms per hop in the same run; the time prepare
// takes; and the slowest small host block against its real-time budget over 30 s of audio.
//
//   build/bench/tulmara_engine_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "dsp/ResonanceEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <utility>

namespace
{
constexpr int signalLength = 1 << 17;

enum class Signal
{
    noiseWithResonance, // -20 dBFS noise with a -12 dBFS resonance at 3 kHz
    loudWhiteNoise      // white noise at -6 dBFS RMS
};

/** The looped test signal at a sample rate, independent noise per channel. */
const juce::AudioBuffer<float>& testSignal (Signal kind, double rate)
{
    static std::map<std::pair<Signal, double>, juce::AudioBuffer<float>> signals;
    auto& b = signals[{ kind, rate }];

    if (b.getNumSamples() == 0)
    {
        b.setSize (2, signalLength);
        std::mt19937 rng (1);
        std::normal_distribution<float> noise (0.0f, kind == Signal::loudWhiteNoise ? 0.5f : 0.1f);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < signalLength; ++i)
                b.setSample (c, i, noise (rng) + (kind == Signal::loudWhiteNoise ? 0.0f : 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * i / rate)));
    }

    return b;
}

EqNode node (EqNodeType type, float freq, float gain, float q)
{
    return makeActiveEqNode (type, freq, gain, q);
}

/** Depth 1, sharpness 0.5, curve smooth 0.35 and the four nodes that the parameters drive. */
DspParameters typicalSetting()
{
    DspParameters p;
    p.depth = 1.0f;
    p.sharpness = 0.5f;
    p.curveSmooth = 0.35f;
    p.nodes[0] = node (EqNodeType::lowCut, 40.0f, 0.0f, 1.0f);
    p.nodes[1] = node (EqNodeType::bell, 500.0f, -3.0f, 1.2f);
    p.nodes[2] = node (EqNodeType::bell, 3400.0f, 2.0f, 1.1f);
    p.nodes[3] = node (EqNodeType::highShelf, 9500.0f, -2.0f, 1.0f);
    return p;
}

/** Depth 2, sharpness 0, curve smooth 1, twelve active nodes, mid/side. */
DspParameters worstSetting()
{
    DspParameters p;
    p.depth = 2.0f;
    p.sharpness = 0.0f;
    p.curveSmooth = 1.0f;
    p.msBalance = 0.3f;
    p.nodes[0] = node (EqNodeType::lowCut, 60.0f, 0.0f, 1.0f);
    p.nodes[11] = node (EqNodeType::highShelf, 9500.0f, -4.0f, 1.0f);

    for (int i = 1; i < 11; ++i)
        p.nodes[(size_t) i] = node (EqNodeType::bell, 150.0f * std::pow (1.45f, (float) i), i % 2 == 0 ? -6.0f : 3.0f, 0.5f + 0.4f * (float) i);

    return p;
}

/** The worst setting with its fifth node soloed (the audition path). */
DspParameters soloSetting()
{
    auto p = worstSetting();
    p.nodes[5].solo = true;
    return p;
}

enum class Motion
{
    none,
    oneNode,   // one node dragged on every block: its row of the node curve is rebuilt at every hop
    allNodes   // all twelve dragged on every block: the whole node curve is rebuilt at every hop
};

/** Runs the engine block by block over a looped test signal. */
struct EngineRun
{
    EngineRun (double rateToUse, int blockSizeToUse, Signal kind)
        : rate (rateToUse), blockSize (blockSizeToUse), block (2, blockSizeToUse), signal (testSignal (kind, rateToUse))
    {
        engine->prepare (rate);
        engine->reset();
    }

    void processNext (DspParameters& p, Motion motion)
    {
        const auto odd = (position / blockSize) % 2 != 0;

        if (motion == Motion::oneNode)
            p.nodes[1].freq = odd ? 510.0f : 500.0f;
        else if (motion == Motion::allNodes)
            for (auto& n : p.nodes)
                n.freq *= odd ? 1.01f : 1.0f / 1.01f;

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, signal, c, position, blockSize);

        engine->process (block, p);
        position = (position + blockSize) % (signalLength - blockSize);
    }

    void warmUp (DspParameters& p, Motion motion)
    {
        for (int i = 0; i < (int) rate / blockSize; ++i)
            processNext (p, motion);
    }

    std::unique_ptr<ResonanceEngine> engine = std::make_unique<ResonanceEngine>();
    double rate;
    int blockSize;
    juce::AudioBuffer<float> block;
    const juce::AudioBuffer<float>& signal;
    int position = 0;
};

//==============================================================================
void runRealTimeFactor (benchmark::State& state, DspParameters p, Motion motion, Signal kind, double rate)
{
    juce::ScopedNoDenormals noDenormals;
    EngineRun run (rate, 512, kind);
    run.warmUp (p, motion);
    int64_t blocks = 0;

    for (auto _ : state)
    {
        run.processNext (p, motion);
        ++blocks;
    }

    // Every 512-sample block holds exactly one hop, so the time per iteration is the cost per hop.
    state.counters["realTimeFactor"] = benchmark::Counter ((double) blocks * 512.0 / rate, benchmark::Counter::kIsRate);
}

void BM_EngineTypical (benchmark::State& state, double rate)
{
    runRealTimeFactor (state, typicalSetting(), Motion::none, Signal::noiseWithResonance, rate);
}

void BM_EngineWorst (benchmark::State& state, double rate)
{
    runRealTimeFactor (state, worstSetting(), Motion::none, Signal::noiseWithResonance, rate);
}

void BM_EngineWorstMovingNode (benchmark::State& state)
{
    runRealTimeFactor (state, worstSetting(), Motion::oneNode, Signal::noiseWithResonance, 48000.0);
}

/** Loud white noise, all twelve nodes moving and one of them soloed. */
void BM_EngineLoudMovingSoloed (benchmark::State& state, double rate)
{
    runRealTimeFactor (state, soloSetting(), Motion::allNodes, Signal::loudWhiteNoise, rate);
}

/** The engine's own transforms at one hop: two forward and two inverse real transforms of 2048,
    on the transform the engine uses (FFTW when the build has it). */
void BM_EngineTransformsPerHop (benchmark::State& state)
{
    auto transform = std::make_unique<SpectralTransform>();
    transform->prepare();
    const auto& signal = testSignal (Signal::noiseWithResonance, 48000.0);

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
        {
            std::copy_n (signal.getReadPointer (c), SpectralTransform::size, transform->timeData());
            transform->forward();
            benchmark::DoNotOptimize (transform->spectrumData());
            transform->inverse();
            benchmark::ClobberMemory();
        }
    }
}

/** prepare at a new sample rate, on an engine whose transforms are planned; the first engine of
    the process (made here, before any other benchmark when this one runs first) plans them and
    reports the time as firstPrepareMs. */
void BM_EnginePrepare (benchmark::State& state)
{
    static const auto firstPrepareMs = []
    {
        const auto start = std::chrono::steady_clock::now();
        auto engine = std::make_unique<ResonanceEngine>(); // the constructor prepares for 48 kHz
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }();

    auto engine = std::make_unique<ResonanceEngine>();
    auto rate = 44100.0;

    for (auto _ : state)
    {
        engine->prepare (rate);
        rate = rate == 44100.0 ? 48000.0 : 44100.0;
    }

    state.counters["firstPrepareMs"] = firstPrepareMs;
}

/** Small host blocks over 30 s of audio: the slowest block (one that completes a hop) and the
    99.9th percentile against the block's real-time length, in thread CPU time.

    On a shared or virtual machine a block now and then takes milliseconds that are not the
    engine's: the thread is descheduled or its processor stolen while its clock runs on. So the
    same 30 s (same signal, settings and fresh engine, so the same work block for block) run three
    times, and each block counts with the least of its three times: only a block that is slow every
    time it runs is slow for the engine. The largest single time is reported too
    (slowestRawBlockOfBudget). */
void runSmallBlocks (benchmark::State& state, DspParameters settings, Motion motion, Signal kind, double rate, int blockSize)
{
    juce::ScopedNoDenormals noDenormals;

    const auto threadMicroseconds = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec * 1.0e-3;
    };

    constexpr int passes = 3;
    const auto blocksIn30s = (size_t) (30.0 * rate / blockSize);
    std::vector<double> leastTimes (blocksIn30s);
    auto slowestRawUs = 0.0;

    for (auto _ : state)
    {
        std::fill (leastTimes.begin(), leastTimes.end(), 1.0e30);

        for (int pass = 0; pass < passes; ++pass)
        {
            auto p = settings;
            EngineRun run (rate, blockSize, kind);
            run.warmUp (p, motion);

            for (size_t i = 0; i < blocksIn30s; ++i)
            {
                const auto start = threadMicroseconds();
                run.processNext (p, motion);
                const auto us = threadMicroseconds() - start;
                leastTimes[i] = std::min (leastTimes[i], us);
                slowestRawUs = std::max (slowestRawUs, us);
            }
        }
    }

    std::sort (leastTimes.begin(), leastTimes.end());
    const auto budgetUs = (double) blockSize / rate * 1.0e6;
    state.counters["slowestBlockOfBudget"] = leastTimes.back() / budgetUs;
    state.counters["p999BlockOfBudget"] = leastTimes[(size_t) ((double) (leastTimes.size() - 1) * 0.999)] / budgetUs;
    state.counters["slowestBlockUs"] = leastTimes.back();
    state.counters["slowestRawBlockOfBudget"] = slowestRawUs / budgetUs;
}

void BM_EngineWorstSmallBlocks (benchmark::State& state, double rate, int blockSize)
{
    runSmallBlocks (state, worstSetting(), Motion::none, Signal::noiseWithResonance, rate, blockSize);
}

void BM_EngineLoudMovingSoloedSmallBlocks (benchmark::State& state, double rate, int blockSize)
{
    runSmallBlocks (state, soloSetting(), Motion::allNodes, Signal::loudWhiteNoise, rate, blockSize);
}
} // namespace

BENCHMARK (BM_EnginePrepare);
BENCHMARK (BM_EngineTransformsPerHop);
BENCHMARK_CAPTURE (BM_EngineTypical, 48k, 48000.0);
BENCHMARK_CAPTURE (BM_EngineWorst, 48k, 48000.0);
BENCHMARK (BM_EngineWorstMovingNode);
BENCHMARK_CAPTURE (BM_EngineLoudMovingSoloed, 48k, 48000.0);
BENCHMARK_CAPTURE (BM_EngineTypical, 96k, 96000.0);
BENCHMARK_CAPTURE (BM_EngineWorst, 96k, 96000.0);
BENCHMARK_CAPTURE (BM_EngineLoudMovingSoloed, 96k, 96000.0);
BENCHMARK_CAPTURE (BM_EngineTypical, 192k, 192000.0);
BENCHMARK_CAPTURE (BM_EngineWorst, 192k, 192000.0);
BENCHMARK_CAPTURE (BM_EngineLoudMovingSoloed, 192k, 192000.0);
BENCHMARK_CAPTURE (BM_EngineWorstSmallBlocks, 96k_32, 96000.0, 32)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_EngineWorstSmallBlocks, 192k_64, 192000.0, 64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_EngineLoudMovingSoloedSmallBlocks, 96k_32, 96000.0, 32)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_EngineLoudMovingSoloedSmallBlocks, 192k_64, 192000.0, 64)->Iterations (1)->Unit (benchmark::kMillisecond);
