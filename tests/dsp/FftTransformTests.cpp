#include "dsp/FftTransform.h"

#include <gtest/gtest.h>

#if TULMARA_USE_FFTW
#include <fftw3.h>
#endif

#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace
{
template <typename Transform>
class SpectralTransformTest : public ::testing::Test
{
};

#if TULMARA_USE_FFTW
using TransformTypes = ::testing::Types<FftwSpectralTransform, JuceSpectralTransform>;
#else
using TransformTypes = ::testing::Types<JuceSpectralTransform>;
#endif
TYPED_TEST_SUITE (SpectralTransformTest, TransformTypes);

/** Both transforms give the unscaled DFT of bins 0..1024 (checked against a plain DFT in double
    precision) and an inverse that returns 2048 times the frame. */
TYPED_TEST (SpectralTransformTest, ForwardIsTheDftAndInverseReturnsSizeTimesTheFrame)
{
    constexpr int n = TypeParam::size;
    auto transform = std::make_unique<TypeParam>();
    transform->prepare();

    std::vector<float> frame (n);
    std::mt19937 rng (3);
    std::normal_distribution<float> noise (0.0f, 0.2f);

    for (int j = 0; j < n; ++j)
        frame[(size_t) j] = noise (rng) + 0.5f * (float) std::sin (0.37 * j) + 0.25f;

    std::copy (frame.begin(), frame.end(), transform->timeData());
    transform->forward();

    const auto* spectrum = transform->spectrumData();
    std::vector<float> kept (spectrum, spectrum + n + 2);
    auto worst = 0.0;

    std::vector<double> cosine (n), sine (n);

    for (int j = 0; j < n; ++j)
    {
        cosine[(size_t) j] = std::cos (2.0 * 3.141592653589793 * j / n);
        sine[(size_t) j] = -std::sin (2.0 * 3.141592653589793 * j / n);
    }

    for (int k = 0; k <= n / 2; ++k)
    {
        double re = 0.0, im = 0.0;

        for (int j = 0; j < n; ++j)
        {
            const auto phase = (size_t) (k * j % n);
            re += frame[(size_t) j] * cosine[phase];
            im += frame[(size_t) j] * sine[phase];
        }

        worst = std::max (worst, std::hypot (spectrum[2 * k] - re, spectrum[2 * k + 1] - im));
    }

    // Single-precision rounding over 2048 terms of about unit size.
    EXPECT_LT (worst, 2.0e-3);
    EXPECT_EQ (spectrum[1], 0.0f);   // DC is real
    EXPECT_EQ (spectrum[n + 1], 0.0f); // and so is the Nyquist bin

    std::copy (kept.begin(), kept.end(), transform->spectrumData());
    transform->inverse();
    auto worstSample = 0.0f;

    for (int j = 0; j < n; ++j)
        worstSample = std::max (worstSample, std::abs (transform->timeData()[j] / (float) n - frame[(size_t) j]));

    EXPECT_LT (worstSample, 1.0e-5f);
}

#if TULMARA_USE_FFTW
/** The measured plans kept with the engine fit the FFTW the program is built with and the engine's
    transforms as they are planned: otherwise FFTW refuses them and the engine runs on slower
    estimated plans. Measure them anew with tulmara_fftw_wisdom after FFTW or the transforms
    change. The kept plans use AVX codelets, which a processor without AVX cannot run. */
TEST (FftwSpectralTransformPlans, AreTheMeasuredPlansKeptWithTheEngine)
{
    if (! __builtin_cpu_supports ("avx"))
        GTEST_SKIP() << "this processor has no AVX, so FFTW rightly refuses the kept plans";

    auto transform = std::make_unique<FftwSpectralTransform>();
    transform->prepare();
    EXPECT_TRUE (transform->usesMeasuredPlans());
}

/** Where FFTW refuses the kept plans (a processor without AVX, another FFTW), the transforms run on
    the plans FFTW estimates, and say so. The kept plans are set aside here, on any processor, by
    forgetting FFTW's wisdom, and put back afterwards. */
TEST (FftwSpectralTransformPlans, WithoutTheKeptPlansFftwsEstimateTransforms)
{
    // The first transform prepared in the process hands the kept plans to FFTW, once.
    std::make_unique<FftwSpectralTransform>()->prepare();
    char* wisdom = fftwf_export_wisdom_to_string();
    ASSERT_NE (wisdom, nullptr);
    fftwf_forget_wisdom();

    constexpr int n = FftwSpectralTransform::size;
    auto transform = std::make_unique<FftwSpectralTransform>();
    transform->prepare();
    const auto measured = transform->usesMeasuredPlans();

    std::vector<float> frame (n);
    std::mt19937 rng (5);
    std::normal_distribution<float> noise (0.0f, 0.3f);

    for (auto& x : frame)
        x = noise (rng);

    std::copy (frame.begin(), frame.end(), transform->timeData());
    transform->forward();
    const auto dc = std::accumulate (frame.begin(), frame.end(), 0.0);
    const auto forwardDc = transform->spectrumData()[0];
    transform->inverse();
    auto worst = 0.0f;

    for (int j = 0; j < n; ++j)
        worst = std::max (worst, std::abs (transform->timeData()[j] / (float) n - frame[(size_t) j]));

    fftwf_forget_wisdom();
    const auto restored = fftwf_import_wisdom_from_string (wisdom) != 0;
    fftwf_free (wisdom);

    EXPECT_FALSE (measured);
    EXPECT_NEAR (forwardDc, dc, 1.0e-3);
    EXPECT_LT (worst, 1.0e-5f);
    EXPECT_TRUE (restored);
}
#endif
} // namespace
