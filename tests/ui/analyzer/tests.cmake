# Tests of src/ui/analyzer: the display model, geometry, gestures, hover help and drawing of the
# analyser view on a real processor, headless.
tulmara_add_test_program(tulmara_analyzer_tests
    SOURCES
        ui/analyzer/AnalyzerModelTests.cpp
        ui/analyzer/AnalyzerGeometryTests.cpp
        ui/analyzer/AnalyzerGestureTests.cpp
        ui/analyzer/AnalyzerPaintingTests.cpp
        ui/analyzer/AnalyzerLayerCacheTests.cpp
        ui/analyzer/AnalyzerGlowHaloTests.cpp
        ui/analyzer/AnalyzerCanvasTests.cpp
        ui/analyzer/AnalyzerRadialGlowTests.cpp
        ui/analyzer/AnalyzerTextFitTests.cpp)

# The hand-over between the engine's thread and the view runs in the threaded tests' program, in
# every build tree.
list(APPEND TULMARA_CONCURRENCY_TEST_SOURCES ui/analyzer/AnalyzerHandOverTests.cpp)

# The analyser picture: the view fed by the real engine, analyzer.png in the build folder.
add_executable(tulmara_analyzer_picture "${CMAKE_CURRENT_SOURCE_DIR}/ui/analyzer/AnalyzerPicture.cpp")
tulmara_compile_as_test(tulmara_analyzer_picture)
add_test(NAME analyzer_picture COMMAND tulmara_analyzer_picture "${CMAKE_BINARY_DIR}/analyzer.png")
set_tests_properties(analyzer_picture PROPERTIES LABELS "gallery" TIMEOUT 120)
