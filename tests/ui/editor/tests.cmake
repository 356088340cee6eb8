# Tests of src/ui/editor: the window built on a real processor, headless (commands and keys called
# directly, frames advanced with a hand-driven clock, painting into images).
tulmara_add_test_program(tulmara_editor_tests
    SOURCES
        ui/editor/EditorLayoutTests.cpp
        ui/editor/EditorConstructionTests.cpp
        ui/editor/EditorCommandTests.cpp
        ui/editor/EditorFrameLoopTests.cpp
        ui/editor/EditorPaintingTests.cpp)
