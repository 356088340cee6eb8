tulmara_add_test_program(tulmara_diagnostics_tests
    SOURCES
        diagnostics/BreadcrumbTests.cpp)

list(APPEND TULMARA_CONCURRENCY_TEST_SOURCES diagnostics/DiagnosticsCounterTests.cpp)
