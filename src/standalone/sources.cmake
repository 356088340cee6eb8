# The standalone program's settings file and its audio device's keeper, in the shared library so
# that the tests reach them.
set(TULMARA_STANDALONE_LIBRARY_SOURCES
    src/standalone/JackDeviceType.cpp
    src/standalone/KeptDevices.cpp
    src/standalone/SettingsFile.cpp
    src/standalone/StandaloneAudio.cpp)
list(TRANSFORM TULMARA_STANDALONE_LIBRARY_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")

# Compiled into the standalone program only: its application object, its display connection and
# its settings.
set(TULMARA_STANDALONE_SOURCES
    src/platform/DisplayConnection.cpp
    src/standalone/StandaloneApp.cpp
    src/standalone/StandaloneSettings.cpp)
list(TRANSFORM TULMARA_STANDALONE_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
