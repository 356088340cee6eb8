tulmara_add_test_program(tulmara_dsp_tests
    SOURCES
        dsp/EngineFormulaTests.cpp
        dsp/EngineProcessingTests.cpp
        dsp/EngineRowFormTests.cpp
        dsp/EngineTransientTests.cpp
        dsp/FftTransformTests.cpp)
# The transform tests set FFTW's wisdom aside to plan without it; the program's own copy of FFTW is
# linked in with the engine, so they need its header only.
if(TULMARA_USE_FFTW)
    target_include_directories(tulmara_dsp_tests PRIVATE "${TULMARA_FFTW3_INCLUDE_DIR}")
endif()

list(APPEND TULMARA_CONCURRENCY_TEST_SOURCES dsp/FrameHandOverTests.cpp)
