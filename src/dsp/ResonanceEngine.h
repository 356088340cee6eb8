#pragma once

#include "AnalyzerFrame.h"
#include "DspParameters.h"
#include "ResonanceFormulas.h"
#include "GainCurveSmoothing.h"
#include "FftTransform.h"
#include "TripleBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/** The resonance suppression engine.

    An overlapped short-time Fourier analysis (2048 points, hop 512, square-root Hann window at
    analysis and synthesis) on two channels, left and right or mid and side. Every hop it finds
    narrow resonances per bin, turns them into smoothed per-bin cuts, resynthesises the signal and
    publishes an analyser frame. The output is exactly 2048 samples behind the input.

    Threads: prepare and reset run on the host's preparing thread, never during process; process
    runs on the audio thread and takes no lock, allocates nothing and makes no system call. The
    meter atomics may be read and exchanged from any thread; copyNewestFrame belongs to one reader
    thread (the editor's message thread).

    Cost: all storage (about 480 KB) is inside the object, so keep it on the heap. One hop every 512
    samples does the heavy work: four real transforms of 2048 points and a few passes over 1023 bins.
*/
class ResonanceEngine
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int hopSize = 512;
    static constexpr int numBins = fftSize / 2;
    static constexpr int ringSize = 8192;

    ResonanceEngine();

    /** Recomputes the sample-rate tables (and, the first time, plans the transforms); a rate of 0 or
        below (or NaN) counts as 48000. */
    void prepare (double newSampleRate) noexcept;

    /** Returns all signal state to silence. */
    void reset() noexcept;

    /** Processes one block in place (channels beyond the second are left alone). */
    void process (juce::AudioBuffer<float>& buffer, const DspParameters& params) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    //==============================================================================
    /** Reader side of the analyser hand-over (one reader thread): copies the newest published frame
        into `destination` and returns true when it is newer than the one copied last time. */
    bool copyNewestFrame (AnalyzerFrame& destination) noexcept;

    //==============================================================================
    /** Meter values for the editor, raised by the engine and taken by exchanging them with 0.
        Input and output peaks are linear; reductions are in dB, positive = cut. */
    std::atomic<float> inputPeakL { 0.0f };
    std::atomic<float> inputPeakR { 0.0f };
    std::atomic<float> outputPeakL { 0.0f };
    std::atomic<float> outputPeakR { 0.0f };
    std::atomic<float> reductionPeakDb { 0.0f };
    std::atomic<float> reductionLatestDb { 0.0f };

    //==============================================================================
    /** Read-only views of the tables and of the latest hop, for tests and tools; not to be called
        while process runs on another thread. */
    struct BinRange
    {
        int lo;
        int hi;
    };

    float getBinFrequency (int bin) const noexcept { return binFrequency[bin]; }
    float getEarWeight (int bin) const noexcept { return earWeight[bin]; }
    float getWindow (int index) const noexcept { return window[index]; }
    int getDisplayBin (int point) const noexcept { return displayBins[point]; }
    BinRange getMarkerRange (int bin) const noexcept { return { markerLo[bin], markerHi[bin] }; }
    BinRange getNarrowRange (int bin) const noexcept { return { narrowLo[bin], narrowHi[bin] }; }
    BinRange getWideRange (int bin) const noexcept { return { wideLo[bin], wideHi[bin] }; }

    /** The latest hop's targets after the stereo link and the smoothing passes (before them when
        those are switched off by the controls). */
    float getTargetGainDb (int channel, int bin) const noexcept { return targetGainDb[channel][bin]; }
    /** The gain applied at the latest hop, after attack and release. */
    float getAppliedGainDb (int channel, int bin) const noexcept { return smoothGainDb[channel][bin]; }
    float getLevelDb (int channel, int bin) const noexcept { return levelDb[channel][bin]; }
    /** The transient envelope after the latest hop (0..1; above 0.12 a transient is under way). */
    float getTransientEnvelope() const noexcept { return transientEnvelope; }

private:
    //==============================================================================
    struct HopControls
    {
        bool midSide;
        float sharp;
        float curveSmooth;
        float attack;
        float release;
        int soloIndex;
        ResonanceFormulas::ChannelWeights weights;
    };

    void processBypassed (float* ch0, float* ch1, int numSamples, uint64_t& repaired) noexcept;
    void runHop (const DspParameters& params) noexcept;
    void analyseChannel (int channel, bool midSide) noexcept;
    void sumRows() noexcept;
    float measureTransient() noexcept;
    void updateNodeCurve (const DspParameters& params) noexcept;
    void computeTargets (int channel, float weight, const ResonanceFormulas::HopShape& shape) noexcept;
    float shapeAndApplyGains (int channel, const HopControls& hop, const DspParameters& params) noexcept;
    void publishFrame (float meterFactor) noexcept;
    void resynthesise (bool midSide) noexcept;
    void repairHopState() noexcept;
    void repairSampleState() noexcept;

    //==============================================================================
    double sampleRate = 48000.0;
    SpectralTransform transform;
    float window[fftSize] {};
    float synthesisWindow[fftSize] {}; // window x 0.5 / 2048: the overlap gain and the inverse's scale

    float binFrequency[numBins] {};
    float binLog2[numBins] {}; // log2 of the bin frequency, for the markers' octave distances
    float earWeight[numBins] {};
    int markerLo[numBins] {}, markerHi[numBins] {};
    int narrowLo[numBins] {}, narrowHi[numBins] {};
    int wideLo[numBins] {}, wideHi[numBins] {};
    int guardFrom[numBins] {}, guardTo[numBins] {};
    int narrowFrom[numBins] {}, narrowTo[numBins] {};
    int wideFrom[numBins] {}, wideTo[numBins] {};
    double narrowScale[numBins] {}, wideScale[numBins] {}; // 1 / bins in the window outside the guard
    int displayBins[AnalyzerFrame::numPoints] {};
    float displayTopHz = 20000.0f;

    float inputRing[2][ringSize] {};
    float wetRing[2][ringSize] {};
    float dryRing[2][ringSize] {};
    int writePos = 0;
    int hopCounter = 0;

    float synthFrame[2][fftSize] {};
    float spectrumRe[2][numBins] {};
    float spectrumIm[2][numBins] {};
    float power[2][numBins] {};
    float levelDb[2][numBins] {};
    float persistence[2][numBins] {};
    float binGain[numBins] {};
    double powerPrefix[2][numBins + 1] {}; // running sums of power, from bin 0
    float meanLevelDb[numBins] {};           // mean level of the two channels
    double meanLevelPrefix[numBins + 1] {};
    int candidateBins[numBins] {};           // marker candidates of the latest hop
    float targetGainDb[2][numBins] {};
    float smoothGainDb[2][numBins] {};
    float narrowRefDb[numBins] {};
    float wideRefDb[numBins] {};
    float previousLevelDb[2][numBins] {};

    // The node curve changes only when the nodes do, so it is kept between hops, with each node's
    // own row beside it.
    float nodeEqDb[numBins] {};
    float nodeProtectLow[numBins] {};
    float nodeCutDb[numBins] {}, nodeBoostDb[numBins] {}, nodeBoostKeep[numBins] {};
    float focusRow[numBins] {};
    std::array<std::array<float, numBins>, numEqNodes> nodeRows {};
    std::array<EqNode, numEqNodes> curveNodes {};
    bool curveSub500 = true;
    bool nodeCurveValid = false;

    GainCurveSmoothing::RaisedCosineTables raisedCosine;
    GainCurveSmoothing::Workspace smoothing {};

    float fastEnvelope = 0.0001f;
    float slowEnvelope = 0.0001f;
    float crestPeak = 0.0f;
    ResonanceFormulas::TransientBaseline transientBaseline;
    float transientEnvelope = 0.0f;
    int transientHold = 0;
    float dryPower = 0.0001f;
    float wetPower = 0.0001f;
    float autoGain = 1.0f;

    TripleBuffer<AnalyzerFrame> frames;
    std::uint64_t frameSequence = 0; // written only where frames are published
    DetectedResonance lastMarkers[AnalyzerFrame::numMarkers] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResonanceEngine)
};
