set(TULMARA_PROCESSOR_SOURCES
    src/processor/FactoryPrograms.cpp
    src/processor/NumberText.cpp
    src/processor/ParameterLayout.cpp
    src/processor/PluginEntry.cpp
    src/processor/StateFormat.cpp
    src/processor/StateSnapshot.cpp
    src/processor/TulmaraAudioProcessor.cpp
    src/processor/UserPresets.cpp)
list(TRANSFORM TULMARA_PROCESSOR_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
