set(TULMARA_DSP_SOURCES
    src/dsp/ResonanceEngine.cpp
    src/dsp/ResonanceFormulas.cpp
    src/dsp/GainCurveSmoothing.cpp
    src/dsp/FftTransform.cpp
    src/dsp/HopRows.cpp)
list(TRANSFORM TULMARA_DSP_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")

# The engine's per-hop loops are written to vectorise; -O2 in GCC 12 keeps most of them scalar.
# No floating-point trap is ever enabled here, so the compiler may evaluate both sides of a
# select in the branch-free row loops (the results are the same to the bit).
set_source_files_properties(${TULMARA_DSP_SOURCES} PROPERTIES
    COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>;-fno-trapping-math")
