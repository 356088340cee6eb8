list(APPEND TULMARA_UNIT_TEST_SOURCES
    diagnostics/BreadcrumbTests.cpp)

list(APPEND TULMARA_CONCURRENCY_TEST_SOURCES diagnostics/DiagnosticsCounterTests.cpp)

# Crash log, telemetry report and their platform layer, and the quit signals. The death tests start
# fresh copies of the program, and every test points HOME at its own temporary folder.
list(APPEND TULMARA_UNIT_TEST_SOURCES
    diagnostics/CrashHandlerTests.cpp
    diagnostics/TelemetryReportTests.cpp
    diagnostics/PlatformTests.cpp
    diagnostics/QuitSignalTests.cpp)
