/*
 * Suppresses resonances in a stereo signal with short-time spectral gains. process() pushes each
 * sample into the input and dry rings, takes the wet sample that earlier hops overlap-added at the
 * write position, and every hopSize samples calls runHop. runHop transforms the newest fftSize
 * samples of each channel (or of mid and side), builds per-bin targets from reference windows,
 * node curves and transient state, smooths them and applies attack and release, scales the
 * spectrum, publishes an analyser frame, and adds the inverse transform into the wet ring ahead of
 * the write position. The rings, writePos and the per-bin rows are shared by the sample loop and
 * the hop. The constructor runs prepare (48000) and reset().
 */
#include "ResonanceEngine.h"

#include "HopRows.h"

#include "../diagnostics/Diagnostics.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>

using namespace ResonanceFormulas;
using namespace HopRows;

namespace
{
// Every ring index wraps with & ringMask, which equals a modulo only while ringSize is a power of
// two.
constexpr int ringMask = ResonanceEngine::ringSize - 1;
constexpr int numBins = ResonanceEngine::numBins;
constexpr int lastBin = numBins - 1;
// 1/sqrt(2), used both to encode and to decode mid and side, so the round trip returns L and R.
// Example: L = 1, R = 0 gives M = S = 0.707, and (M + S) * 0.707 = 1.
constexpr float msScale = 0.70710677f;

/** Inputs beyond +-1e5 (about +100 dBFS), infinities and NaNs share one test: the magnitude bits of
    all of them compare above those of 1e5. A bit test, so no optimisation flag can drop it. */
constexpr uint32_t largestValidInputBits = std::bit_cast<uint32_t> (1.0e5f);

// Clearing the sign bit leaves the magnitude. Positive floats order the same way as their bit
// patterns, so one unsigned compare catches large values, infinities and NaNs alike. Each catch
// adds one to `repaired`.
inline float repairInput (float x, uint64_t& repaired) noexcept
{
    if ((std::bit_cast<uint32_t> (x) & 0x7fffffffu) > largestValidInputBits)
    {
        ++repaired;
        return 0.0f;
    }

    return x;
}

// Only an all-ones exponent (infinity or NaN) is replaced; large finite outputs pass unchanged.
inline float repairOutput (float x, uint64_t& repaired) noexcept
{
    if ((std::bit_cast<uint32_t> (x) & 0x7f800000u) == 0x7f800000u)
    {
        ++repaired;
        return 0.0f;
    }

    return x;
}

inline bool isFiniteValue (float x) noexcept
{
    return (std::bit_cast<uint32_t> (x) & 0x7f800000u) != 0x7f800000u;
}

/** True when every value of the row is finite. */
bool isFiniteRow (const float* row, int size) noexcept
{
    // The flags are ORed with no early exit, so the loop has no data-dependent branch.
    uint32_t nonFinite = 0;

    for (int i = 0; i < size; ++i)
        nonFinite |= (uint32_t) ((std::bit_cast<uint32_t> (row[i]) & 0x7f800000u) == 0x7f800000u);

    return nonFinite == 0;
}

// compare_exchange_weak reloads `stored` when it fails, so the loop retries until the stored value
// is at least `candidate` or the store succeeds. A spurious failure just retries.
void raiseToMaximum (std::atomic<float>& value, float candidate) noexcept
{
    auto stored = value.load (std::memory_order_relaxed);

    while (candidate > stored && ! value.compare_exchange_weak (stored, candidate, std::memory_order_relaxed))
    {
    }
}

// solo is not compared, so soloing a node never rebuilds its curve row.
bool sameSteering (const EqNode& a, const EqNode& b) noexcept
{
    return a.active == b.active && a.bypassed == b.bypassed && a.type == b.type
           && a.freq == b.freq && a.gain == b.gain && a.q == b.q;
}

// -90 dB is the floor that publishFrame also clamps to.
AnalyzerFrame makeSilentFrame() noexcept
{
    AnalyzerFrame frame;
    std::fill (std::begin (frame.inputDb), std::end (frame.inputDb), -90.0f);
    std::fill (std::begin (frame.outputDb), std::end (frame.outputDb), -90.0f);
    return frame;
}
} // namespace

//==============================================================================
ResonanceEngine::ResonanceEngine()
    : frames (makeSilentFrame())
{
    for (int j = 0; j < fftSize; ++j)
    {
        window[j] = analysisWindow (j);
        // Folds in the 1/fftSize that the unscaled inverse transform (2048 times) needs, so
        // resynthesise needs no separate scaling step.
        synthesisWindow[j] = window[j] * (0.5f / (float) fftSize); // powers of two: exact
    }

    // The diagnostics record is built here, so the audio thread never builds it.
    Tulmara::getDiagnosticsState();

    // Calling both here makes a new engine usable at 48 kHz before any host call.
    prepare (48000.0);
    reset();
}

void ResonanceEngine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0; // NaN fails the test too
    // The transform's set-up may allocate or take a lock, so prepare() must run off the audio
    // thread.
    transform.prepare();

    // Bin spacing, sampleRate / 2048. Example: 48000 Hz gives 23.4375 Hz.
    const auto bw = (float) sampleRate * (1.0f / 2048.0f);

    for (int k = 0; k < numBins; ++k)
    {
        // Bin 0 is held at 1 Hz so that its log2 is 0 rather than -infinity.
        const auto f = std::max (1.0f, (float) k * bw);
        binFrequency[k] = f;
        binLog2[k] = std::log2 (f);
        earWeight[k] = ResonanceFormulas::earWeight (f);

        // The neighbourhoods are clamped to 1..lastBin and so never include the DC bin.
        const auto setRange = [k] (int halfWidth, int& lo, int& hi)
        {
            lo = std::max (k - halfWidth, 1);
            hi = std::min (k + halfWidth, lastBin);
        };

        setRange (neighbourhoodHalfWidth (f, bw, 1.15f, 2, 72), markerLo[k], markerHi[k]);
        setRange (neighbourhoodHalfWidth (f, bw, 0.34f, 1, 22), narrowLo[k], narrowHi[k]);
        setRange (neighbourhoodHalfWidth (f, bw, 2.4f, 4, 140), wideLo[k], wideHi[k]);

        // The reference windows reach at least 4 (narrow) and 6 (wide) bins each side and leave
        // out a guard band of 2 bins each side; a mean is taken over what is left.
        guardFrom[k] = std::max (k, 3) - 2;
        // The guard band is k-2..k+2, shifted to stay inside 1..lastBin. Example: k = 1 gives
        // 1..3, and k = 1023 gives 1021..1023.
        guardTo[k] = std::min (k, lastBin - 2) + 2;
        // Each reference window spans at least k-4..k+4 (narrow) or k-6..k+6 (wide), or the wider
        // neighbourhood when that reaches further, clipped to 1..lastBin.
        narrowFrom[k] = std::max (1, std::min (narrowLo[k], k - 4));
        narrowTo[k] = std::min (lastBin, std::max (narrowHi[k], k + 4));
        wideFrom[k] = std::max (1, std::min (wideLo[k], k - 6));
        wideTo[k] = std::min (lastBin, std::max (wideHi[k], k + 6));

        const auto guardCount = guardTo[k] - guardFrom[k] + 1;
        // The reciprocal of the number of bins outside the guard, at least 1 so it never divides
        // by zero. Example: window 96..104 with guard 98..102 leaves 4 bins, a scale of 0.25.
        narrowScale[k] = 1.0 / std::max (narrowTo[k] - narrowFrom[k] + 1 - guardCount, 1);
        wideScale[k] = 1.0 / std::max (wideTo[k] - wideFrom[k] + 1 - guardCount, 1);
    }

    // At 48 kHz, 0.48 * fs is 23040, so the display top is 20000 Hz. At 32 kHz it is 15360 Hz.
    const auto fmax = std::min ((float) (0.48 * sampleRate), 20000.0f);
    displayTopHz = fmax;
    const auto span = std::log10 (fmax) - 1.30103f;

    for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
    {
        // The points are log-spaced upwards from 20 Hz (10^1.30103), and each is rounded to the
        // nearest bin. Example at 48 kHz: 1000 Hz / 23.4375 = 42.67, which gives bin 43.
        const auto f = std::pow (10.0f, 1.30103f + ((float) j / 127.0f) * span);
        displayBins[j] = std::clamp (roundHalfAway (f / bw), 1, lastBin);
    }

    // binFrequency has changed, so the next hop rebuilds every node row.
    nodeCurveValid = false;
}

void ResonanceEngine::reset() noexcept
{
    // Clears the rings and the per-bin state. With previousLevelDb at -100, the first hop after a
    // reset counts every bin above -62 dB as rising.
    for (int c = 0; c < 2; ++c)
    {
        std::fill (std::begin (inputRing[c]), std::end (inputRing[c]), 0.0f);
        std::fill (std::begin (wetRing[c]), std::end (wetRing[c]), 0.0f);
        std::fill (std::begin (dryRing[c]), std::end (dryRing[c]), 0.0f);
        std::fill (std::begin (smoothGainDb[c]), std::end (smoothGainDb[c]), 0.0f);
        std::fill (std::begin (persistence[c]), std::end (persistence[c]), 0.0f);
        std::fill (std::begin (previousLevelDb[c]), std::end (previousLevelDb[c]), -100.0f);
    }

    // The first hop then runs after hopSize samples.
    writePos = 0;
    hopCounter = 0;
    fastEnvelope = 0.0001f;
    slowEnvelope = 0.0001f;
    crestPeak = 0.0f;
    transientBaseline = {};
    transientEnvelope = 0.0f;
    transientHold = 0;
    // These are the same values that repairSampleState restores.
    dryPower = 0.0001f;
    wetPower = 0.0001f;
    autoGain = 1.0f;

    // The displayed levels fall back to silence; the markers stay. Published through the hand-over
    // so that a reader copying at this moment never sees a half-cleared frame.
    auto& frame = frames.writeSlot();
    frame = makeSilentFrame();
    std::copy (std::begin (lastMarkers), std::end (lastMarkers), std::begin (frame.markers));
    frame.topFrequencyHz = displayTopHz;
    // The sequence number grows with every published frame, reset included.
    frame.sequence = ++frameSequence;
    frames.publish();
}

bool ResonanceEngine::copyNewestFrame (AnalyzerFrame& destination) noexcept
{
    // The read slot is copied whether or not it is fresh; the return value is whatever
    // frames.update() reports.
    const auto fresh = frames.update();
    destination = frames.readSlot();
    return fresh;
}

//==============================================================================
void ResonanceEngine::process (juce::AudioBuffer<float>& buffer, const DspParameters& params) noexcept
{
    // The block is timed from here for the CPU-overrun check at the end.
    const auto startTime = std::chrono::steady_clock::now();
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // An empty buffer returns before any state or diagnostics change.
    if (numChannels <= 0 || numSamples <= 0)
        return;

    auto* ch0 = buffer.getWritePointer (0);
    // In mono, ch1 is null: in1 repeats in0, so both rings carry the same signal and only channel
    // 0 is written back.
    auto* ch1 = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    uint64_t repaired = 0;

    // Bypass keeps the rings and writePos moving, so the delay stays the same when processing
    // resumes. The latest reduction reads 0.
    if (params.bypass)
    {
        processBypassed (ch0, ch1, numSamples, repaired);
        reductionLatestDb.store (0.0f);

        if (repaired != 0)
            Tulmara::noteNanInfFixes (repaired);

        return;
    }

    // One-pole coefficients exp(-1 / (tau * fs)) for tau of 250 ms, 0.7 ms and 28 ms. Example: at
    // 48 kHz, a250 = exp(-1/12000), about 0.99992.
    const auto a250 = std::exp (-1.0f / (float) (0.25 * sampleRate));
    const auto a07 = std::exp (-1.0f / (float) (0.0007 * sampleRate));
    const auto a28 = std::exp (-1.0f / (float) (0.028 * sampleRate));

    auto soloActive = false;

    for (const auto& node : params.nodes)
        soloActive = soloActive || (node.active && ! node.bypassed && node.solo);

    const auto mix = clampValue (params.mix, 0.0f, 1.0f);
    // When mixTelemetry is non-zero the delta signal is left unscaled; otherwise it is scaled by
    // mix.
    const auto deltaScale = params.mixTelemetry != 0 ? 1.0f : mix;
    // Auto gain only adapts in normal listening. Otherwise the else branch relaxes it towards 1.
    const auto autoGainFollows = params.autoGain && ! params.deltaListen && ! soloActive;

    auto peakIn0 = 0.0f, peakIn1 = 0.0f, peakOut0 = 0.0f, peakOut1 = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto in0 = repairInput (ch0[i], repaired);
        const auto in1 = ch1 != nullptr ? repairInput (ch1[i], repaired) : in0;
        const auto peak = std::max (std::abs (in0), std::abs (in1));

        // A rising peak moves the fast envelope 65 % of the way at once; a falling one decays with
        // the 0.7 ms coefficient.
        if (peak > fastEnvelope)
            fastEnvelope = 0.35f * fastEnvelope + 0.65f * peak;
        else
            fastEnvelope = a07 * fastEnvelope + (1.0f - a07) * peak;

        slowEnvelope = a28 * slowEnvelope + (1.0f - a28) * peak;

        // crestPeak keeps the largest fast/slow ratio of the hop while the fast envelope is above
        // crestGate. measureTransient resets it every hop.
        if (fastEnvelope > crestGate)
            crestPeak = std::max (crestPeak, fastEnvelope / std::max (slowEnvelope, crestSlowFloor));

        const auto w = writePos;
        inputRing[0][w] = in0;
        inputRing[1][w] = in1;
        dryRing[0][w] = in0;
        dryRing[1][w] = in1;
        // The wet sample is read before runHop, which only adds from the already advanced writePos
        // onwards, so this value is complete. Clearing the slot lets it build up afresh when the
        // ring comes round.
        const auto wet0 = wetRing[0][w];
        const auto wet1 = wetRing[1][w];
        wetRing[0][w] = 0.0f;
        wetRing[1][w] = 0.0f;
        // The dry sample comes from 6144 places ahead in the ring, which is the same offset
        // processBypassed uses.
        const auto dry0 = dryRing[0][(w + 6144) & ringMask];
        const auto dry1 = dryRing[1][(w + 6144) & ringMask];

        // writePos advances before runHop, so analyseChannel's frame ends at the sample just
        // written.
        writePos = (w + 1) & ringMask;

        if (++hopCounter == hopSize)
        {
            hopCounter = 0;
            runHop (params);
        }

        // Both powers track the mean square of the two channels with the 250 ms coefficient.
        dryPower = a250 * dryPower + (1.0f - a250) * (dry0 * dry0 + dry1 * dry1) / 2.0f;
        wetPower = a250 * wetPower + (1.0f - a250) * (wet0 * wet0 + wet1 * wet1) / 2.0f;

        if (autoGainFollows && wetPower > 0.0000001f)
        {
            // Written so that no power value can make the ratio NaN: a failed test picks 0.95.
            const auto ratio = std::sqrt (dryPower / wetPower);
            // The target ratio is held within 0.95..1.65 and approached by 0.0008 per sample.
            // Example: a ratio of 2 pulls autoGain towards 1.65.
            autoGain = 0.9992f * autoGain + 0.0008f * (ratio >= 0.95f ? std::min (ratio, 1.65f) : 0.95f);
        }
        else
        {
            // With no valid ratio, autoGain relaxes towards 1.
            autoGain = 0.9992f * autoGain + 0.0008f;
        }

        float out0, out1;

        // Solo plays the wet signal alone. Delta plays dry minus wet, which is what was removed.
        // The normal path crossfades dry into autoGain * wet by mix: for example mix 0.5, dry 1,
        // wet 0.8 and autoGain 1 give 0.9.
        if (soloActive)
        {
            out0 = wet0;
            out1 = wet1;
        }
        else if (params.deltaListen)
        {
            out0 = (dry0 - wet0) * deltaScale;
            out1 = (dry1 - wet1) * deltaScale;
        }
        else
        {
            out0 = dry0 + mix * (autoGain * wet0 - dry0);
            out1 = dry1 + mix * (autoGain * wet1 - dry1);
        }

        // Both outputs are still computed and repaired in mono, but only out0 is written back.
        out0 = repairOutput (out0, repaired);
        out1 = repairOutput (out1, repaired);

        ch0[i] = out0;

        if (ch1 != nullptr)
            ch1[i] = out1;

        peakIn0 = std::max (peakIn0, std::abs (in0));
        peakIn1 = std::max (peakIn1, std::abs (in1));
        peakOut0 = std::max (peakOut0, std::abs (out0));
        peakOut1 = std::max (peakOut1, std::abs (out1));
    }

    // The sample-rate state is checked once per block, not once per sample.
    repairSampleState();

    // Each block's peaks are merged into the shared atomics as maxima.
    raiseToMaximum (inputPeakL, peakIn0);
    raiseToMaximum (inputPeakR, peakIn1);
    raiseToMaximum (outputPeakL, peakOut0);
    raiseToMaximum (outputPeakR, peakOut1);

    const auto elapsedNs = std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - startTime).count();
    const auto elapsedUs = (uint64_t) std::max<int64_t> (0, elapsedNs / 1000);
    // The block's length in µs, with the rate floored at 8000 Hz. Example: 512 samples at 48 kHz
    // is 10667 µs, so more than 9067 µs of processing counts as an overrun.
    const auto blockUs = (double) numSamples / std::max (sampleRate, 8000.0) * 1000000.0;

    Tulmara::noteBlockRun();
    Tulmara::raisePeakDspTime (elapsedUs);

    if (blockUs > 0.0 && (double) elapsedUs > 0.85 * blockUs)
        Tulmara::noteCpuOverrun();

    if (repaired != 0)
        Tulmara::noteNanInfFixes (repaired);
}

// Feeds the rings as the active path does and returns the dry sample at the same 6144 offset, so
// bypass keeps the same delay. The wet ring is zeroed and no hop runs; hopCounter is not advanced.
void ResonanceEngine::processBypassed (float* ch0, float* ch1, int numSamples, uint64_t& repaired) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto in0 = repairInput (ch0[i], repaired);
        const auto in1 = ch1 != nullptr ? repairInput (ch1[i], repaired) : in0;
        const auto w = writePos;

        inputRing[0][w] = in0;
        inputRing[1][w] = in1;
        dryRing[0][w] = in0;
        dryRing[1][w] = in1;
        wetRing[0][w] = 0.0f;
        wetRing[1][w] = 0.0f;

        ch0[i] = dryRing[0][(w + 6144) & ringMask];

        if (ch1 != nullptr)
            ch1[i] = dryRing[1][(w + 6144) & ringMask];

        writePos = (w + 1) & ringMask;
    }
}

//==============================================================================
void ResonanceEngine::runHop (const DspParameters& params) noexcept
{
    // 1. Attack and release coefficients and the auditioned node.
    const auto hopRate = (float) sampleRate / (float) hopSize;

    // The coefficients come from the parameters and hopRate, which is hops per second.
    HopControls hop {};
    hop.sharp = clampValue (params.sharpness, 0.0f, 1.0f);
    hop.curveSmooth = clampValue (params.curveSmooth, 0.0f, 1.0f);
    hop.attack = attackCoefficient (params.attackMs, hopRate);
    hop.release = releaseCoefficient (params.releaseMs, hop.curveSmooth, hopRate);
    // The first soloed node in index order becomes the auditioned node. This is the same active,
    // unbypassed, solo test that process() uses.
    hop.soloIndex = -1;

    for (int i = 0; i < numEqNodes && hop.soloIndex < 0; ++i)
        if (params.nodes[(size_t) i].active && ! params.nodes[(size_t) i].bypassed && params.nodes[(size_t) i].solo)
            hop.soloIndex = i;

    // 2. Analysis of both channels.
    hop.midSide = isMidSide (params.msBalance);
    // Both channels are analysed before sumRows, which needs both power rows. The transform's
    // buffers are shared, so each channel copies its spectrum out before the next one runs.
    analyseChannel (0, hop.midSide);
    analyseChannel (1, hop.midSide);

    sumRows();

    // 3. Transient measure and its effect.
    const auto env = measureTransient();
    // The transient guard may change attack and release for this hop only.
    const auto guard = applyTransientGuard (hop.attack, hop.release, params.transientGuard, env);
    hop.attack = guard.attack;
    hop.release = guard.release;

    // 4. Depth, threshold, ceiling and channel weights.
    const auto shape = makeHopShape (params, guard.scoreBoost, guard.depthFactor);
    hop.weights = channelWeights (params.msBalance);

    // 5. Targets per channel.
    updateNodeCurve (params);
    // A channel whose weight is at most 0.0001 gets all-zero targets.
    computeTargets (0, hop.weights.w0, shape);
    computeTargets (1, hop.weights.w1, shape);

    // 6. Stereo link.
    GainCurveSmoothing::linkRows (targetGainDb[0], targetGainDb[1],
                                 effectiveStereoLink (params.stereoLink, hop.midSide, hop.weights));

    // 7. Smoothing, attack and release, gains.
    const auto maxReduction = std::max (shapeAndApplyGains (0, hop, params), shapeAndApplyGains (1, hop, params));

    // 8. Reduction meters.
    const auto meterFactor = params.mixTelemetry == 2 ? 1.0f : clampValue (params.mix, 0.0f, 1.0f);
    // With mixTelemetry 2 the meters show the full reduction; otherwise it is scaled by mix.
    const auto reduction = maxReduction * meterFactor;
    raiseToMaximum (reductionPeakDb, reduction);
    reductionLatestDb.store (reduction);

    // 9. Analyser frame.
    publishFrame (meterFactor);

    // 10. Resynthesis.
    resynthesise (hop.midSide);

    // The repair runs after resynthesis, so a non-finite value in the per-bin state lasts at most
    // one hop.
    repairHopState();
}

void ResonanceEngine::analyseChannel (int channel, bool midSide) noexcept
{
    // start can be negative; & ringMask still wraps it into the ring. Example: writePos 100 and
    // fftSize 2048 give start -1948, which lands at ringSize - 1948.
    const auto start = writePos - fftSize;
    const auto* left = inputRing[0];
    const auto* right = inputRing[1];
    auto* frame = transform.timeData();

    for (int j = 0; j < fftSize; ++j)
    {
        const auto p = (start + j) & ringMask;
        float x;

        // In mid/side mode channel 0 analyses (L + R) / sqrt(2) and channel 1 analyses (L - R) /
        // sqrt(2).
        if (midSide)
            x = (channel == 0 ? left[p] + right[p] : left[p] - right[p]) * msScale;
        else
            x = inputRing[channel][p];

        frame[j] = x * window[j];
    }

    transform.forward();
    const auto* spectrum = transform.spectrumData();

    auto* re = spectrumRe[channel];
    auto* im = spectrumIm[channel];
    auto* pw = power[channel];
    auto* level = levelDb[channel];

    // im[0] holds the Nyquist bin's real part, taken from spectrum[fftSize], and resynthesise puts
    // it back there. Bin 0 gets power 0 and level -100, so it adds nothing to the sums.
    re[0] = spectrum[0];
    im[0] = spectrum[fftSize];
    pw[0] = 0.0f;
    level[0] = -100.0f;

    for (int k = 1; k < numBins; ++k)
    {
        re[k] = spectrum[2 * k];
        im[k] = spectrum[2 * k + 1];
        pw[k] = 4.0f * (re[k] * re[k] + im[k] * im[k]);
    }

    levelsFromPowers (pw, level);
}

void ResonanceEngine::sumRows() noexcept
{
    // Running sums of both channels' powers (for the reference windows) and of the mean level (for
    // the markers), in double: strong bass tens of dB above the treble floor would otherwise cancel
    // away the small sums of the quiet windows. The three are independent, so one loop lets the
    // processor add them side by side.
    powerPrefix[0][0] = 0.0;
    // prefix[i + 1] holds the sum of bins 0..i, so bins a..b sum to prefix[b + 1] - prefix[a].
    powerPrefix[1][0] = 0.0;
    meanLevelPrefix[0] = 0.0;

    for (int i = 0; i < numBins; ++i)
    {
        // This is the average of the two channels' dB values, not of their powers.
        meanLevelDb[i] = 0.5f * (levelDb[0][i] + levelDb[1][i]);
        powerPrefix[0][i + 1] = powerPrefix[0][i] + (double) power[0][i];
        powerPrefix[1][i + 1] = powerPrefix[1][i] + (double) power[1][i];
        meanLevelPrefix[i + 1] = meanLevelPrefix[i] + (double) meanLevelDb[i];
    }
}

float ResonanceEngine::measureTransient() noexcept
{
    // Rising bins are counted over both channels together: one strength and one envelope step per hop.
    int active = 0, risers = 0;
    auto fluxSum = 0.0f;

    for (int c = 0; c < 2; ++c)
    {
        // Branch-free: on noise these tests go either way at random. Adding 0 for the bins that
        // do not rise leaves the flux sum exactly as summing the risers alone.
        for (int k = 10; k <= 1007; ++k)
        {
            const auto level = levelDb[c][k];
            const auto rise = level - previousLevelDb[c][k];
            const auto isActive = level > -62.0f;
            const auto isRiser = isActive && rise > 2.2f;
            active += isActive ? 1 : 0;
            risers += isRiser ? 1 : 0;
            fluxSum += isRiser ? rise : 0.0f;
        }

        // The levels are kept so that the next hop can measure the rises.
        std::copy (std::begin (levelDb[c]), std::end (levelDb[c]), std::begin (previousLevelDb[c]));
    }

    const auto hopRate = (float) sampleRate / (float) hopSize;
    const auto strength = transientStrength (risers, active, fluxSum, crestPeak, hopRate, transientBaseline);
    // crestPeak restarts every hop.
    crestPeak = 0.0f;

    // The decay has a 42 ms time constant expressed in hops, and is never shorter than one hop.
    const auto decay = std::exp (-1.0f / std::max (0.042f * hopRate, 1.0f));

    // A strength above 0.12 and at least 85 % of the envelope retriggers it and holds it for 5
    // hops. After the hold the envelope decays each hop.
    if (strength > 0.12f && strength >= 0.85f * transientEnvelope)
    {
        transientEnvelope = std::max (strength, transientEnvelope);
        transientHold = 5;
    }
    else if (transientHold > 0)
    {
        --transientHold;
    }
    else
    {
        transientEnvelope *= decay;
    }

    return transientEnvelope;
}

void ResonanceEngine::updateNodeCurve (const DspParameters& params) noexcept
{
    // Each node's own curve is kept until that node changes (dragging one node rebuilds one row);
    // the rows are then combined in node order exactly as nodeSteering does per bin.
    auto changed = ! nodeCurveValid || curveSub500 != params.sub500AdaptiveFocus;

    // A change of the sub-500 focus setting rebuilds the focus row and forces the rows to be
    // combined again.
    if (changed)
    {
        curveSub500 = params.sub500AdaptiveFocus;

        for (int k = 1; k < numBins; ++k)
            focusRow[k] = lowFrequencyFocus (binFrequency[k], curveSub500);
    }

    for (size_t i = 0; i < curveNodes.size(); ++i)
    {
        const auto& node = params.nodes[i];

        // A node whose steering fields are unchanged keeps its row.
        if (nodeCurveValid && sameSteering (curveNodes[i], node))
            continue;

        curveNodes[i] = node;
        changed = true;

        // Rows of nodes with no role are not rebuilt, and the combining switch skips them.
        if (nodeRole (node) != NodeRole::none)
            nodeCurveRow (binFrequency, 1, lastBin, node, nodeRows[i].data());
    }

    // The flag is set here, so the next hop compares each node against curveNodes.
    nodeCurveValid = true;

    if (! changed)
        return;

    // The combination starts from the focus row. Low-cut nodes multiply the protection row and EQ
    // nodes add their dB.
    std::copy (std::begin (focusRow), std::end (focusRow), std::begin (nodeProtectLow));
    std::fill (std::begin (nodeEqDb), std::end (nodeEqDb), 0.0f);

    for (size_t i = 0; i < curveNodes.size(); ++i)
    {
        const auto* row = nodeRows[i].data();

        switch (nodeRole (curveNodes[i]))
        {
            case NodeRole::lowCutFactor:
                for (int k = 1; k < numBins; ++k)
                    nodeProtectLow[k] *= row[k];
                break;

            case NodeRole::eqTerm:
                for (int k = 1; k < numBins; ++k)
                    nodeEqDb[k] += row[k];
                break;

            case NodeRole::none:
                break;
        }
    }

    for (int k = 1; k < numBins; ++k)
    {
        // The EQ sum is clamped to -18..14 dB before nodeTerms splits it into cut and boost terms.
        nodeEqDb[k] = clampValue (nodeEqDb[k], -18.0f, 14.0f);
        const auto terms = nodeTerms (nodeEqDb[k]);
        nodeCutDb[k] = terms.cut;
        nodeBoostDb[k] = terms.boost;
        nodeBoostKeep[k] = terms.boostKeep;
    }
}

void ResonanceEngine::computeTargets (int channel, float weight, const HopShape& shape) noexcept
{
    auto* target = targetGainDb[channel];
    // Bin 0's target is always 0 dB.
    target[0] = 0.0f;

    // Persistence is left as it was on this path.
    if (weight <= 0.0001f)
    {
        std::fill (target + 1, target + numBins, 0.0f);
        return;
    }

    const auto* level = levelDb[channel];
    auto* persist = persistence[channel];

    const auto* prefixSum = powerPrefix[channel];

    // Reference levels of every bin first (window means, then their levels in one vectorised row),
    // then the per-bin decisions, also a whole row at a time.
    for (int k = 1; k < numBins; ++k)
    {
        // Guard-band power is removed from both window sums. max(0.0, ...) keeps rounding from
        // giving a negative mean. Example: narrow window 96..104 with guard 98..102 sums bins 96,
        // 97, 103 and 104.
        const auto guardSum = prefixSum[guardTo[k] + 1] - prefixSum[guardFrom[k]];
        const auto narrowSum = prefixSum[narrowTo[k] + 1] - prefixSum[narrowFrom[k]] - guardSum;
        const auto wideSum = prefixSum[wideTo[k] + 1] - prefixSum[wideFrom[k]] - guardSum;
        narrowRefDb[k] = (float) (std::max (0.0, narrowSum) * narrowScale[k]);
        wideRefDb[k] = (float) (std::max (0.0, wideSum) * wideScale[k]);
    }

    // The mean powers are converted to dB in place.
    levelsFromPowers (narrowRefDb, narrowRefDb);
    levelsFromPowers (wideRefDb, wideRefDb);

    const BinRows rows { level, wideRefDb, narrowRefDb, nodeCutDb, nodeBoostDb, nodeBoostKeep, nodeProtectLow, earWeight };
    // With first = 1, levelAbove[k - 1] is level[k + 1]. Example: bin 5 reads level[6].
    decideRow (rows, 1, lastBin - 1, level + 2, target, persist, weight, shape);
    decideRow (rows, lastBin, lastBin, level + lastBin, target, persist, weight, shape); // its own upper neighbour
}

float ResonanceEngine::shapeAndApplyGains (int channel, const HopControls& hop, const DspParameters& params) noexcept
{
    auto* t = targetGainDb[channel];

    // The order is fixed: width, shoulder, three-tap, then attack and release into smoothGainDb.
    GainCurveSmoothing::widthPass (t, hop.sharp, raisedCosine, smoothing);
    GainCurveSmoothing::shoulderPass (t, hop.curveSmooth, raisedCosine, smoothing);
    GainCurveSmoothing::threeTapPasses (t, hop.curveSmooth, smoothing);

    auto* s = smoothGainDb[channel];
    const auto maxReduction = followTargets (t, s, hop.attack, hop.release);

    // A gain of 1 leaves bin 0 unchanged, and with it the Nyquist value held in im[0].
    binGain[0] = 1.0f;

    // Soloing replaces the applied gains with the audition row, but smoothGainDb still advances
    // every hop.
    if (hop.soloIndex >= 0)
    {
        const auto& node = params.nodes[(size_t) hop.soloIndex];

        auditionGainRow (binFrequency, 1, lastBin, node, params.auditionBlendGain, params.notchAuditionInvert, binGain);
    }
    else
    {
        gainsFromDb (s, binGain);
    }

    auto* re = spectrumRe[channel];
    auto* im = spectrumIm[channel];

    // The loop includes k = 0, which is why binGain[0] is set above.
    for (int k = 0; k < numBins; ++k)
    {
        re[k] *= binGain[k];
        im[k] *= binGain[k];
    }

    return maxReduction;
}

void ResonanceEngine::publishFrame (float meterFactor) noexcept
{
    auto& frame = frames.writeSlot();

    for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
    {
        const auto b = displayBins[j];
        const auto in = 0.5f * (levelDb[0][b] + levelDb[1][b]);
        // The reduction is the mean of minus both smoothed gains, times meterFactor. Example: -6
        // and -4 dB give 5 dB.
        const auto red = -0.5f * (smoothGainDb[0][b] + smoothGainDb[1][b]) * meterFactor;
        frame.inputDb[j] = clampValue (in, -90.0f, 0.0f);
        frame.outputDb[j] = clampValue (in - red, -90.0f, 0.0f);
        frame.reductionDb[j] = clampValue (red, 0.0f, 36.0f);
    }

    for (auto& marker : frame.markers)
        marker = DetectedResonance {};

    // Holds the log2 frequency of each marker slot filled in this hop.
    float markerLog2[AnalyzerFrame::numMarkers] {};

    // Candidates first, without a branch per bin (on noise the local-peak test goes either way at
    // random): a bin of 95..16500 Hz at -56 dB or more that no neighbour exceeds.
    const auto* meanLevel = meanLevelDb;
    int numCandidates = 0;

    // k is written unconditionally and the count advances only when the bin is accepted, so a
    // rejected bin is overwritten by the next one.
    for (int k = 4; k <= 1019; ++k)
    {
        const auto f = binFrequency[k];
        const auto m = meanLevel[k];
        const auto rejected = (f < 95.0f) | (f > 16500.0f) | (m < -56.0f) | (m < meanLevel[k - 1]) | (m < meanLevel[k + 1]);
        candidateBins[numCandidates] = k;
        numCandidates += rejected ? 0 : 1;
    }

    for (int c = 0; c < numCandidates; ++c)
    {
        const auto k = candidateBins[c];
        const auto f = binFrequency[k];
        const auto m = meanLevel[k];
        const auto* prefixSum = meanLevelPrefix;
        const auto lo = markerLo[k];
        const auto hi = markerHi[k];
        // The mean level over the marker neighbourhood comes from the prefix sums.
        const auto mean = (float) ((prefixSum[hi + 1] - prefixSum[lo]) / std::max (hi - lo + 1, 1));
        const auto score = (m - mean) + 0.65f * earWeight[k] + 2.2f * 0.5f * (persistence[0][k] + persistence[1][k]);

        // ! (score >= 5.2) also rejects a NaN score.
        if (! (score >= 5.2f))
            continue;

        // Strength maps scores above 5.2 onto 0.15..1. Example: a score of 10.95 gives 0.5.
        const DetectedResonance candidate { true, f, clampValue (m, -90.0f, 0.0f),
                                            clampValue ((score - 5.2f) / 11.5f, 0.15f, 1.0f) };
        auto* markers = frame.markers;
        int target = -1;
        auto merged = false;

        // A candidate within 0.28 octave of an active marker merges with the first such marker. It
        // replaces that marker only if it is stronger; otherwise it is dropped.
        for (int i = 0; i < AnalyzerFrame::numMarkers && ! merged; ++i)
        {
            // Marker frequencies are bin frequencies (95 Hz and up): their distance in octaves is the
            // difference of the bins' tabled logarithms.
            if (markers[i].active && std::abs (binLog2[k] - markerLog2[i]) < 0.28f)
            {
                merged = true;

                if (candidate.strength > markers[i].strength)
                    target = i;
            }
        }

        if (! merged)
        {
            // An unmerged candidate takes the first free slot, or else replaces the weakest marker
            // if that one is weaker.
            for (int i = 0; i < AnalyzerFrame::numMarkers && target < 0; ++i)
                if (! markers[i].active)
                    target = i;

            if (target < 0)
            {
                auto weakest = 0;

                for (int i = 1; i < AnalyzerFrame::numMarkers; ++i)
                    if (markers[i].strength < markers[weakest].strength)
                        weakest = i;

                if (markers[weakest].strength < candidate.strength)
                    target = weakest;
            }
        }

        if (target >= 0)
        {
            markers[target] = candidate;
            markerLog2[target] = binLog2[k];
        }
    }

    // lastMarkers keeps these markers so that reset() can publish them again.
    std::copy (std::begin (frame.markers), std::end (frame.markers), std::begin (lastMarkers));
    frame.topFrequencyHz = displayTopHz;
    frame.sequence = ++frameSequence;
    frames.publish();
}

void ResonanceEngine::resynthesise (bool midSide) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        // The spectrum is rebuilt for each channel because the inverse transform may overwrite its
        // input. DC goes at 0, and the Nyquist real part from im[0] goes at fftSize, both with
        // zero imaginary parts.
        auto* spectrum = transform.spectrumData();
        spectrum[0] = spectrumRe[c][0];
        spectrum[1] = 0.0f;

        for (int k = 1; k < numBins; ++k)
        {
            spectrum[2 * k] = spectrumRe[c][k];
            spectrum[2 * k + 1] = spectrumIm[c][k];
        }

        spectrum[fftSize] = spectrumIm[c][0];
        spectrum[fftSize + 1] = 0.0f;

        transform.inverse();
        const auto* samples = transform.timeData();

        for (int j = 0; j < fftSize; ++j)
            synthFrame[c][j] = samples[j] * synthesisWindow[j];
    }

    // A frame that went non-finite would sound as silence for a whole ring turn; drop it instead.
    if (! isFiniteRow (synthFrame[0], fftSize) || ! isFiniteRow (synthFrame[1], fftSize))
        return;

    const auto* s0 = synthFrame[0];
    const auto* s1 = synthFrame[1];

    for (int j = 0; j < fftSize; ++j)
    {
        // The overlap-add starts at writePos, the slot that the next incoming sample will read and
        // clear.
        const auto p = (writePos + j) & ringMask;

        if (midSide)
        {
            // Decodes mid and side back to left and right with the same 1/sqrt(2) factor.
            wetRing[0][p] += (s0[j] + s1[j]) * msScale;
            wetRing[1][p] += (s0[j] - s1[j]) * msScale;
        }
        else
        {
            wetRing[0][p] += s0[j];
            wetRing[1][p] += s1[j];
        }
    }
}

//==============================================================================
void ResonanceEngine::repairHopState() noexcept
{
    // Any row that has gone non-finite is reset to the values reset() gives it.
    for (int c = 0; c < 2; ++c)
    {
        if (! isFiniteRow (smoothGainDb[c], numBins))
            std::fill (std::begin (smoothGainDb[c]), std::end (smoothGainDb[c]), 0.0f);

        if (! isFiniteRow (persistence[c], numBins))
            std::fill (std::begin (persistence[c]), std::end (persistence[c]), 0.0f);

        if (! isFiniteRow (previousLevelDb[c], numBins))
            std::fill (std::begin (previousLevelDb[c]), std::end (previousLevelDb[c]), -100.0f);
    }

    // The transient envelope, its hold and its baseline are reset together.
    if (! isFiniteValue (transientEnvelope) || ! isFiniteValue (transientBaseline.crestPeak)
        || ! isFiniteValue (transientBaseline.riserShare))
    {
        transientEnvelope = 0.0f;
        transientHold = 0;
        transientBaseline = {};
    }
}

void ResonanceEngine::repairSampleState() noexcept
{
    // The envelopes and crest peak, and separately the power trackers and auto gain, are reset as
    // groups to their reset() values.
    if (! isFiniteValue (fastEnvelope) || ! isFiniteValue (slowEnvelope) || ! isFiniteValue (crestPeak))
    {
        fastEnvelope = 0.0001f;
        slowEnvelope = 0.0001f;
        crestPeak = 0.0f;
    }

    if (! isFiniteValue (dryPower) || ! isFiniteValue (wetPower) || ! isFiniteValue (autoGain))
    {
        dryPower = 0.0001f;
        wetPower = 0.0001f;
        autoGain = 1.0f;
    }
}
