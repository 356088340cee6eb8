// Real-time factor of the resonance engine (audio seconds per CPU second, 48 kHz stereo, 512-sample
// blocks) at a typical and a worst setting, the cost of the engine's own four transforms per hop as
// the in-run baseline, and the slowest 64-sample block against its real-time budget.
//
//   build-dsp/bench/tulmara_engine_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "dsp/ResonanceEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int signalLength = 1 << 17;

/** -20 dBFS noise with a -12 dBFS resonance at 3 kHz, independent noise per channel. */
const juce::AudioBuffer<float>& testSignal()
{
    static const auto signal = []
    {
        juce::AudioBuffer<float> b (2, signalLength);
        std::mt19937 rng (1);
        std::normal_distribution<float> noise (0.0f, 0.1f);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < signalLength; ++i)
                b.setSample (c, i, noise (rng) + 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * i / sampleRate));

        return b;
    }();

    return signal;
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

/** prepare at a new sample rate, on an engine whose transforms are planned; the first engine of
    the process (made here before any other benchmark runs, when this one runs first) plans them
    and reports the time as firstPrepareMs. */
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

/** Runs the engine block by block over the looped test signal. */
struct EngineRun
{
    explicit EngineRun (int blockSizeToUse) : blockSize (blockSizeToUse), block (2, blockSizeToUse)
    {
        engine->prepare (sampleRate);
        engine->reset();
    }

    void processNext (const DspParameters& p)
    {
        const auto& signal = testSignal();

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, signal, c, position, blockSize);

        engine->process (block, p);
        position = (position + blockSize) % (signalLength - blockSize);
    }

    void warmUp (const DspParameters& p)
    {
        for (int i = 0; i < (int) sampleRate / blockSize; ++i)
            processNext (p);
    }

    std::unique_ptr<ResonanceEngine> engine = std::make_unique<ResonanceEngine>();
    int blockSize;
    juce::AudioBuffer<float> block;
    int position = 0;
};

void runRealTimeFactor (benchmark::State& state, DspParameters p, bool moveNodes)
{
    juce::ScopedNoDenormals noDenormals;
    EngineRun run (512);
    run.warmUp (p);
    int64_t blocks = 0;

    for (auto _ : state)
    {
        if (moveNodes) // a node dragged on every block: the node curve is rebuilt at every hop
            p.nodes[1].freq = blocks % 2 == 0 ? 500.0f : 510.0f;

        run.processNext (p);
        ++blocks;
    }

    // Every 512-sample block holds exactly one hop, so the time per iteration is the cost per hop.
    state.counters["realTimeFactor"] = benchmark::Counter ((double) blocks * 512.0 / sampleRate, benchmark::Counter::kIsRate);
}

void BM_EngineTypical (benchmark::State& state) { runRealTimeFactor (state, typicalSetting(), false); }
void BM_EngineWorst (benchmark::State& state) { runRealTimeFactor (state, worstSetting(), false); }
void BM_EngineWorstMovingNodes (benchmark::State& state) { runRealTimeFactor (state, worstSetting(), true); }

/** The engine's own transforms at one hop: two forward and two inverse real transforms of 2048,
    on the transform the engine uses (FFTW when the build has it). */
void BM_EngineTransformsPerHop (benchmark::State& state)
{
    auto transform = std::make_unique<SpectralTransform>();
    transform->prepare();
    const auto& signal = testSignal();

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

/** Host blocks of 64 samples at the worst setting: the slowest block (one that runs a hop) and the
    99.9th percentile against the block's real-time length (1333 us). One block in eight runs a hop,
    so the percentile is a typical hop block and the maximum its worst case on this machine. */
void BM_EngineWorst64SampleBlocks (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto p = worstSetting();
    EngineRun run (64);
    run.warmUp (p);
    double slowestUs = 0.0;

    // Thread CPU time, so that the figure is the engine's own work and not the machine's other load.
    const auto threadMicroseconds = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec * 1.0e-3;
    };

    std::vector<double> times;
    times.reserve ((size_t) state.max_iterations);

    for (auto _ : state)
    {
        const auto start = threadMicroseconds();
        run.processNext (p);
        times.push_back (threadMicroseconds() - start);
    }

    std::sort (times.begin(), times.end());
    slowestUs = times.back();
    const auto p999Us = times[(size_t) ((double) (times.size() - 1) * 0.999)];

    const auto budgetUs = 64.0 / sampleRate * 1.0e6;
    state.counters["slowestBlockOfBudget"] = slowestUs / budgetUs;
    state.counters["p999BlockOfBudget"] = p999Us / budgetUs;
    state.counters["slowestBlockUs"] = slowestUs;
}
} // namespace

BENCHMARK (BM_EnginePrepare);
BENCHMARK (BM_EngineTransformsPerHop);
BENCHMARK (BM_EngineTypical);
BENCHMARK (BM_EngineWorst);
BENCHMARK (BM_EngineWorstMovingNodes);
BENCHMARK (BM_EngineWorst64SampleBlocks)->Iterations (48000);
