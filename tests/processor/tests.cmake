tulmara_add_test_program(tulmara_processor_tests
    SOURCES
        processor/ProcessorCoreTests.cpp
        processor/ParameterLayoutTests.cpp
        processor/FactoryProgramTests.cpp
        processor/EqNodeTests.cpp
        processor/SettingsTests.cpp)

list(APPEND TULMARA_CONCURRENCY_TEST_SOURCES
    processor/EqNodeHandOverTests.cpp
    processor/StateReaderThreadTests.cpp)

tulmara_add_test_program(tulmara_state_tests
    SOURCES
        processor/StateFormatTests.cpp
        processor/HostileStateTests.cpp
        processor/RestoredValueTests.cpp
        processor/UndoHistoryTests.cpp
        processor/UserPresetTests.cpp)
