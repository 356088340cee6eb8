tulmara_add_test_program(tulmara_dsp_tests
    SOURCES
        dsp/EngineFormulaTests.cpp
        dsp/EngineProcessingTests.cpp
        dsp/EngineRowFormTests.cpp
        dsp/EngineTransientTests.cpp
        dsp/FftTransformTests.cpp)

list(APPEND TULMARA_CONCURRENCY_TEST_SOURCES dsp/FrameHandOverTests.cpp)
