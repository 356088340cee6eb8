#include "FftTransform.h"

#include <algorithm>

#if TULMARA_USE_FFTW
#include <fftw3.h>

#include <mutex>

namespace
{
/** FFTW's planner and plan destruction share global state and are not thread-safe; every planning
    call in this program goes through this lock. Execution needs no lock. */
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

/** Plans chosen by FFTW's estimate of their cost, never by timing them: timed plans win by the
    machine's load at that moment, and each algorithm rounds differently, so the same render would
    differ from one process to the next. The estimate depends only on the size, the processor's
    SIMD support and the buffers' alignment (always 64 bytes here). The FFTW linked in is the
    program's own private copy, so no wisdom that a host gathered with its own FFTW reaches these
    plans. Out of place, and without the buffered solvers that take heap memory while executing. */
constexpr unsigned planningFlags = FFTW_ESTIMATE | FFTW_NO_BUFFERING;
} // namespace

FftwSpectralTransform::~FftwSpectralTransform()
{
    const std::lock_guard<std::mutex> lock (plannerLock());

    if (forwardPlan != nullptr)
        fftwf_destroy_plan (forwardPlan);

    if (inversePlan != nullptr)
        fftwf_destroy_plan (inversePlan);
}

void FftwSpectralTransform::prepare()
{
    if (forwardPlan != nullptr && inversePlan != nullptr)
        return;

    const std::lock_guard<std::mutex> lock (plannerLock());
    auto* complexSpectrum = reinterpret_cast<fftwf_complex*> (spectrum);

    if (forwardPlan == nullptr)
        forwardPlan = fftwf_plan_dft_r2c_1d (size, time, complexSpectrum, planningFlags);

    if (inversePlan == nullptr)
        inversePlan = fftwf_plan_dft_c2r_1d (size, complexSpectrum, time, planningFlags);

    std::fill (std::begin (time), std::end (time), 0.0f);
    std::fill (std::begin (spectrum), std::end (spectrum), 0.0f);
}

void FftwSpectralTransform::forward() noexcept
{
    if (forwardPlan != nullptr)
        fftwf_execute (forwardPlan);
    else
        std::fill (std::begin (spectrum), std::end (spectrum), 0.0f);
}

void FftwSpectralTransform::inverse() noexcept
{
    if (inversePlan != nullptr)
        fftwf_execute (inversePlan);
    else
        std::fill (std::begin (time), std::end (time), 0.0f);
}
#endif

//==============================================================================
void JuceSpectralTransform::prepare()
{
    if (fft == nullptr)
        fft = std::make_unique<juce::dsp::FFT> (11);
}

void JuceSpectralTransform::forward() noexcept
{
    if (fft != nullptr)
        fft->performRealOnlyForwardTransform (buffer, true);
    else
        std::fill (std::begin (buffer), std::end (buffer), 0.0f);
}

void JuceSpectralTransform::inverse() noexcept
{
    if (fft == nullptr)
    {
        std::fill (std::begin (buffer), std::end (buffer), 0.0f);
        return;
    }

    // JUCE scales its inverse by 1 / size; undo it (exactly, a power of two) to match FFTW's.
    fft->performRealOnlyInverseTransform (buffer);
    juce::FloatVectorOperations::multiply (buffer, (float) size, size);
}
