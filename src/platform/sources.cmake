set(TULMARA_PLATFORM_SOURCES
    src/platform/Desktop.cpp
    src/platform/FatalSignals.cpp
    src/platform/FileReading.cpp
    src/platform/FileWriting.cpp
    src/platform/JackLibrary.cpp
    src/platform/OutsideXml.cpp
    src/platform/QuitSignals.cpp
    src/platform/ReadingMarker.cpp
    src/platform/SystemInfo.cpp
    src/platform/WindowSystemErrors.cpp
    src/platform/WindowViewability.cpp)
list(TRANSFORM TULMARA_PLATFORM_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
