# Tests of src/ui/theme: pure table and font-resolution checks and headless drawing into images.
tulmara_add_test_program(tulmara_theme_tests
    SOURCES
        ui/theme/ThemeTableTests.cpp
        ui/theme/FontTableTests.cpp
        ui/theme/LookAndFeelTests.cpp
        ui/theme/KnobDrawingTests.cpp
        ui/theme/ControlDrawingTests.cpp
        ui/theme/LedMeterTests.cpp
        ui/theme/BrandWidgetTests.cpp)
