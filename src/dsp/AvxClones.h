#pragma once

/** Marks a hot row loop to be built twice, for AVX2 and for the x86-64 baseline; the loader picks
    the one this processor runs (GCC function multi-versioning), so the program still runs on any
    x86-64 processor. Neither version uses fused multiply-add, so both give the same result to the
    bit. */
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_ADDRESS__) \
    && ! defined(__SANITIZE_THREAD__)
 #define TULMARA_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define TULMARA_AVX2_CLONES
#endif
