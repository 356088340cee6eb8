list(APPEND TULMARA_UNIT_TEST_SOURCES
    processor/ProcessorCoreTests.cpp
    processor/ParameterLayoutTests.cpp
    processor/FactoryProgramTests.cpp
    processor/EqNodeTests.cpp
    processor/SettingsTests.cpp)

list(APPEND TULMARA_CONCURRENCY_TEST_SOURCES
    processor/EqNodeHandOverTests.cpp
    processor/StateReaderThreadTests.cpp)

# Everything read from outside: the state, the presets, and the guarded XML reader below them.
list(APPEND TULMARA_UNIT_TEST_SOURCES
    platform/OutsideXmlTests.cpp
    processor/StateFormatTests.cpp
    processor/HostileStateTests.cpp
    processor/RestoredValueTests.cpp
    processor/UndoHistoryTests.cpp
    processor/UserPresetTests.cpp)
