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

/** Plans are never chosen by timing them in the running process: timed plans win by the machine's
    load at that moment, and each algorithm rounds differently, so the same render would differ
    from one process to the next. The FFTW linked in is the program's own private copy, so no
    wisdom that a host gathered with its own FFTW reaches these plans either. Out of place, and
    without the buffered solvers that take heap memory while executing. */
constexpr unsigned planningFlags = FFTW_ESTIMATE | FFTW_NO_BUFFERING;

/** The fastest plans FFTW found by timing these two transforms on 64-byte aligned buffers, once,
    kept as FFTW's wisdom (bench/FftwWisdom.cpp measures them anew). Every process takes the same
    plans from it. An FFTW that does not know these codelets refuses the text, and the transforms
    then run on the plans FFTW estimates to be fastest, the same in every process too. */
constexpr const char* measuredPlansWisdom = R"((fftw-3.3.10 fftwf_wisdom #x9e7d4dee #xdb14fed1 #x34bf76a4 #xeb6e8fdf
  (fftwf_codelet_hc2cbdftv_2_sse2 0 #x10fdd #x10fdd #x0 #x1f5f22d9 #xed218381 #x10c9c094 #xe9e7bb90)
  (fftwf_codelet_r2cf_2 2 #x11fdd #x11fdd #x0 #xc4589152 #x2c904887 #x3df0c9d3 #x054d1070)
  (fftwf_codelet_n2bv_16_avx 0 #x10fdd #x10fdd #x0 #x09828f7b #x31d0c35d #xa617d809 #x4ccb96bd)
  (fftwf_codelet_r2cfII_2 2 #x11fdd #x11fdd #x0 #xf4706e13 #x6e8bbca0 #x9c704b36 #x8e8181fc)
  (fftwf_codelet_t2bv_64_avx 0 #x10fdd #x10fdd #x0 #xd86f0fcc #x804581bb #x5ccfdfba #x14108c49)
  (fftwf_codelet_hc2cfdftv_2_sse2 0 #x11fdd #x11fdd #x0 #xc447d79d #x3bb36c12 #x2e7c8386 #xc241521c)
  (fftwf_codelet_t2fv_32_avx 0 #x11fdd #x11fdd #x0 #xc6ca45ce #xf08c5f4a #x61a53ade #xe5e374c8)
  (fftwf_codelet_r2cb_2 2 #x10fdd #x10fdd #x0 #xbf76898c #x7d78c8ce #x8377740c #x9d79896b)
  (fftwf_codelet_r2cbIII_2 2 #x10fdd #x10fdd #x0 #xc266d7ae #xcc604c28 #xabefc5b9 #x5c765009)
  (fftwf_codelet_n2fv_32_avx 0 #x11fdd #x11fdd #x0 #x407181dc #x8a77cb1e #xa88df8c5 #xa32373b5)
))";

/** Call with the planner lock held. */
void takeMeasuredPlansOnce()
{
    static const bool taken = fftwf_import_wisdom_from_string (measuredPlansWisdom) != 0;
    juce::ignoreUnused (taken);
}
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
    takeMeasuredPlansOnce();
    auto* complexSpectrum = reinterpret_cast<fftwf_complex*> (spectrum);

    const auto plan = [&] (unsigned flags)
    {
        if (forwardPlan == nullptr)
            forwardPlan = fftwf_plan_dft_r2c_1d (size, time, complexSpectrum, flags);

        if (inversePlan == nullptr)
            inversePlan = fftwf_plan_dft_c2r_1d (size, complexSpectrum, time, flags);
    };

    plan (planningFlags | FFTW_WISDOM_ONLY);
    measuredPlans = forwardPlan != nullptr && inversePlan != nullptr;
    plan (planningFlags);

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
