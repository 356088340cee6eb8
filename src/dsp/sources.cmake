set(TULMARA_DSP_SOURCES
    src/dsp/ResonanceEngine.cpp
    src/dsp/ResonanceFormulas.cpp
    src/dsp/GainCurveSmoothing.cpp
    src/dsp/SpectralTransform.cpp)
list(TRANSFORM TULMARA_DSP_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")

# The engine's per-hop loops are written to vectorise; -O2 in GCC 12 keeps most of them scalar.
set_source_files_properties(${TULMARA_DSP_SOURCES} PROPERTIES
    COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>")
