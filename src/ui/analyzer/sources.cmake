set(TULMARA_ANALYZER_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGeometry.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerPaths.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGlowHalo.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerLayerCache.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerCanvas.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerView.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGestures.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerPainting.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AnalyzerNodePainting.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/MandalaBackdrop.cpp")

# The canvas's pixel loops and the halo's distance loop are written to vectorise; -O2 in GCC 12
# keeps them scalar.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/AnalyzerCanvas.cpp" "${CMAKE_CURRENT_LIST_DIR}/AnalyzerGlowHalo.cpp" PROPERTIES
    COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>")
