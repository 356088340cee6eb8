# Tests of src/ui/analyzer: the display model, geometry, gestures, hover help and drawing of the
# analyser view on a real processor, headless.
tulmara_add_test_program(tulmara_analyzer_tests
    SOURCES
        ui/analyzer/AnalyzerModelTests.cpp
        ui/analyzer/AnalyzerGeometryTests.cpp
        ui/analyzer/AnalyzerGestureTests.cpp)
