// Measures FFTW plans for the engine's two transforms on this machine and prints them as FFTW
// wisdom, the text that src/dsp/FftTransform.cpp keeps as its measured plans:
//
//   build/bench/tulmara_fftw_wisdom
//
// The problems are the engine's: 2048-point real-to-complex and complex-to-real transforms, out of
// place, on 64-byte aligned buffers, without buffered solvers. The program links the same static
// FFTW as the plug-in, so the wisdom names the codelets of that build.

#include <fftw3.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    constexpr int size = 2048;
    alignas (64) static float time[size];
    alignas (64) static float spectrum[size + 16];
    auto* complexSpectrum = reinterpret_cast<fftwf_complex*> (spectrum);

    constexpr unsigned flags = FFTW_MEASURE | FFTW_NO_BUFFERING;
    auto* forward = fftwf_plan_dft_r2c_1d (size, time, complexSpectrum, flags);
    auto* inverse = fftwf_plan_dft_c2r_1d (size, complexSpectrum, time, flags);

    if (forward == nullptr || inverse == nullptr)
        return 1;

    auto* wisdom = fftwf_export_wisdom_to_string();
    std::fputs (wisdom, stdout);
    std::free (wisdom);
    fftwf_destroy_plan (forward);
    fftwf_destroy_plan (inverse);
    return 0;
}
