# Tests of src/ui/theme: pure table and font-resolution checks and headless drawing into images.
tulmara_add_test_program(tulmara_theme_tests
    SOURCES
        ui/theme/ThemeTableTests.cpp
        ui/theme/FontTableTests.cpp
        ui/theme/LookAndFeelTests.cpp
        ui/theme/KnobDrawingTests.cpp
        ui/theme/ControlDrawingTests.cpp
        ui/theme/LedMeterTests.cpp
        ui/theme/BrandWidgetTests.cpp
        ui/theme/LiveFrameTests.cpp)

# The theme gallery: every theme's widgets in one picture, theme-gallery.png in the build folder.
add_executable(tulmara_theme_gallery "${CMAKE_CURRENT_SOURCE_DIR}/ui/theme/ThemeGallery.cpp")
tulmara_compile_as_test(tulmara_theme_gallery)
add_test(NAME theme_gallery COMMAND tulmara_theme_gallery "${CMAKE_BINARY_DIR}/theme-gallery.png")
set_tests_properties(theme_gallery PROPERTIES LABELS "gallery" TIMEOUT 120)
