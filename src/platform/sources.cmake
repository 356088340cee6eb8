set(TULMARA_PLATFORM_SOURCES
    src/platform/Desktop.cpp
    src/platform/FatalSignals.cpp
    src/platform/FileReading.cpp
    src/platform/FileWriting.cpp
    src/platform/QuitSignals.cpp
    src/platform/SettingsFile.cpp
    src/platform/SystemInfo.cpp
    src/platform/WindowSystemErrors.cpp
    src/platform/WindowViewability.cpp)
list(TRANSFORM TULMARA_PLATFORM_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")

# Compiled into the standalone program only: its application object, its display connection and
# its settings.
set(TULMARA_STANDALONE_SOURCES
    src/platform/DisplayConnection.cpp
    src/platform/StandaloneApp.cpp
    src/platform/StandaloneSettings.cpp)
list(TRANSFORM TULMARA_STANDALONE_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
