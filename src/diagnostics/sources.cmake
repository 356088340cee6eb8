set(TULMARA_DIAGNOSTICS_SOURCES
    src/diagnostics/CrashHandler.cpp
    src/diagnostics/Diagnostics.cpp)
list(TRANSFORM TULMARA_DIAGNOSTICS_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
