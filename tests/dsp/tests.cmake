list(APPEND TULMARA_UNIT_TEST_SOURCES
    dsp/EngineFormulaTests.cpp
    dsp/EngineProcessingTests.cpp
    dsp/EngineRowFormTests.cpp
    dsp/EngineTransientTests.cpp
    dsp/FftTransformTests.cpp)

list(APPEND TULMARA_CONCURRENCY_TEST_SOURCES dsp/FrameHandOverTests.cpp)
