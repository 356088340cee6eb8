# Tests of src/ui/overlays: geometry and texts as tables, the panels on a real processor, and
# headless renders into images with pixel probes where the geometry fixes a colour.
tulmara_add_test_program(tulmara_overlay_tests
    SOURCES
        ui/overlays/SettingsOverlayTests.cpp
        ui/overlays/HoverHelpTests.cpp)
