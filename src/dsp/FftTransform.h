#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** The engine's 2048-point real transforms, on engine-owned buffers.

    Write a frame into timeData() and call forward() to get bins 0..1024 as interleaved complex
    values in spectrumData() (DC first, Nyquist last; no scaling). Write bins 0..1024 into
    spectrumData() and call inverse() to get 2048 real samples in timeData(), 2048 times the inverse
    transform (no 1/2048 scaling). The two buffers may be the same memory, so treat the input of a
    transform as lost once it has run.

    prepare() does all the set-up that can allocate or take a lock and runs off the audio thread;
    forward() and inverse() then allocate nothing, take no lock and make no system call. */
#if TULMARA_USE_FFTW
struct fftwf_plan_s;

/** FFTW's real-to-complex and complex-to-real plans, out of place, on 64-byte aligned buffers.
    The plans are never timed in the running process: they are the measured plans kept with the
    engine (or, where this FFTW refuses those, FFTW's estimate), so every process and every
    instance computes the same bits. */
class FftwSpectralTransform
{
public:
    static constexpr int size = 2048;

    FftwSpectralTransform() noexcept = default;
    ~FftwSpectralTransform();

    /** Makes the plans, once per instance. Any thread but the audio thread; instances on several
        threads may prepare at the same time (planning is serialised inside). */
    void prepare();

    float* timeData() noexcept { return time; }
    float* spectrumData() noexcept { return spectrum; }

    void forward() noexcept;
    void inverse() noexcept;

    /** True once prepare() has taken both plans from the measured plans kept with the engine. */
    bool usesMeasuredPlans() const noexcept { return measuredPlans; }

private:
    alignas (64) float time[size] {};
    alignas (64) float spectrum[size + 16] {}; // bins 0..1024, padded to whole cache lines
    fftwf_plan_s* forwardPlan = nullptr;
    fftwf_plan_s* inversePlan = nullptr;
    bool measuredPlans = false;

    JUCE_DECLARE_NON_COPYABLE (FftwSpectralTransform)
};
#endif

/** The same transforms through juce::dsp::FFT, for builds without FFTW. In place, in one buffer;
    JUCE's transform keeps its scratch space on the stack at this size. */
class JuceSpectralTransform
{
public:
    static constexpr int size = 2048;

    JuceSpectralTransform() = default;

    void prepare();

    float* timeData() noexcept { return buffer; }
    float* spectrumData() noexcept { return buffer; }

    void forward() noexcept;
    void inverse() noexcept;

private:
    std::unique_ptr<juce::dsp::FFT> fft;
    alignas (64) float buffer[2 * size] {};

    JUCE_DECLARE_NON_COPYABLE (JuceSpectralTransform)
};

#if TULMARA_USE_FFTW
using SpectralTransform = FftwSpectralTransform;
#else
using SpectralTransform = JuceSpectralTransform;
#endif
