set(TULMARA_ANALYZER_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGeometry.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerPaths.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGlowHalo.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerLayerCache.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerCanvas.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerRadialGlow.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerView.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGestures.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerPainting.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerNodePainting.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/MandalaBackdrop.cpp")

# The canvas's pixel loops, the halo's distance loop and the radial glow's row loop are written to
# vectorise; -O2 in GCC 12 keeps them scalar.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/AnalyzerCanvas.cpp" "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGlowHalo.cpp"
                            "${CMAKE_CURRENT_LIST_DIR}/AnalyzerRadialGlow.cpp" PROPERTIES
    COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>")
# The glow's square roots are vectorised only when they need not set errno (they never see a
# negative number), and its distances must be rounded step by step as in JUCE's renderer, never
# fused into one multiply-add.
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/AnalyzerRadialGlow.cpp" APPEND PROPERTY
    COMPILE_OPTIONS "-fno-math-errno;-fno-trapping-math;-ffp-contract=off")
# The halo's distance loop clamps a position to its segment with comparisons, which GCC turns into
# selects across the vector only when a comparison need not trap.
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGlowHalo.cpp" APPEND PROPERTY COMPILE_OPTIONS "-fno-trapping-math")
