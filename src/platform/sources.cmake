set(TULMARA_PLATFORM_SOURCES
    src/platform/Desktop.cpp
    src/platform/FatalSignals.cpp
    src/platform/SystemInfo.cpp
    src/platform/WindowViewability.cpp)
list(TRANSFORM TULMARA_PLATFORM_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
