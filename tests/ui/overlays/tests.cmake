# Tests of src/ui/overlays: geometry and texts as tables, the panels on a real processor, and
# headless renders into images with pixel probes where the geometry fixes a colour.
tulmara_add_test_program(tulmara_overlay_tests
    SOURCES
        ui/overlays/SettingsOverlayTests.cpp
        ui/overlays/HoverHelpTests.cpp
        ui/overlays/PopupDrawingTests.cpp
        ui/overlays/ManualAboutTests.cpp
        ui/overlays/TextFitTests.cpp)

# Popups in real call-out boxes: each suite (and the listing of the tests) runs in its own virtual
# X display, which the wrapper starts and stops around it.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_SOURCE_DIR}/support/run_in_xvfb.sh")
tulmara_add_test_program(tulmara_overlay_popup_tests
    SOURCES
        ui/overlays/PopupTests.cpp)
unset(CMAKE_CROSSCOMPILING_EMULATOR)

# The overlay gallery: the settings panel and the manual over a plain window in two themes,
# overlays.png in the build folder (docs/overlays.png is a copy).
add_executable(tulmara_overlay_gallery "${CMAKE_CURRENT_SOURCE_DIR}/ui/overlays/OverlayGallery.cpp")
tulmara_compile_as_test(tulmara_overlay_gallery)
add_test(NAME overlay_gallery COMMAND tulmara_overlay_gallery "${CMAKE_BINARY_DIR}/overlays.png")
set_tests_properties(overlay_gallery PROPERTIES LABELS "gallery" TIMEOUT 120)
