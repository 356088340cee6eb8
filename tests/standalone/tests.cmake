# The standalone program's settings file. Every test points HOME at its own temporary folder.
tulmara_add_test_program(tulmara_standalone_tests
    SOURCES
        standalone/SettingsFileTests.cpp)
