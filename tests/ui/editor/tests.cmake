# Tests of src/ui/editor: the window built on a real processor, headless (commands and keys called
# directly, frames advanced with a hand-driven clock, painting into images).
tulmara_add_test_program(tulmara_editor_tests
    SOURCES
        ui/editor/EditorLayoutTests.cpp
        ui/editor/EditorConstructionTests.cpp
        ui/editor/EditorCommandTests.cpp
        ui/editor/EditorFrameLoopTests.cpp
        ui/editor/EditorPaintingTests.cpp
        ui/editor/EditorOverlayTests.cpp
        ui/editor/EditorTextTests.cpp
        ui/editor/ProgramMessageTests.cpp)

# The hover dispatch, the presets box's menu and clicks around a program message with a window on
# screen, each suite in its own virtual X display.
tulmara_add_test_program(tulmara_editor_window_tests
    WINDOW
    SOURCES
        ui/editor/EditorHoverTests.cpp
        ui/editor/EditorPresetBoxTests.cpp
        ui/editor/ProgramMessageClickTests.cpp)

# The window picture: the window with the engine running on noise with resonances, as a PNG in the
# build folder (docs/window.png is made by this program).
add_executable(tulmara_window_picture "${CMAKE_CURRENT_SOURCE_DIR}/ui/editor/WindowPicture.cpp")
tulmara_compile_as_test(tulmara_window_picture)
add_test(NAME window_picture COMMAND tulmara_window_picture "${CMAKE_BINARY_DIR}/window.png")
set_tests_properties(window_picture PROPERTIES LABELS "gallery" TIMEOUT 120)
