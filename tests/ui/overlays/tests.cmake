# Tests of src/ui/overlays: geometry and texts as tables, the panels on a real processor, and
# headless renders into images with pixel probes where the geometry fixes a colour.
tulmara_add_test_program(tulmara_overlay_tests
    SOURCES
        ui/overlays/SettingsOverlayTests.cpp
        ui/overlays/HoverHelpTests.cpp
        ui/overlays/PopupDrawingTests.cpp
        ui/overlays/ManualAboutTests.cpp)

# Popups in real call-out boxes: each test runs in its own virtual X display.
set(CMAKE_CROSSCOMPILING_EMULATOR xvfb-run -a)
tulmara_add_test_program(tulmara_overlay_popup_tests
    SOURCES
        ui/overlays/PopupTests.cpp)
unset(CMAKE_CROSSCOMPILING_EMULATOR)

