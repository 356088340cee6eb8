set(TULMARA_DIAGNOSTICS_SOURCES
    src/diagnostics/CrashHandler.cpp
    src/diagnostics/Diagnostics.cpp
    src/diagnostics/TelemetryReport.cpp)
list(TRANSFORM TULMARA_DIAGNOSTICS_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
