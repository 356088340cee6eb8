set(TULMARA_EDITOR_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/EditorLayout.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/EditorBackground.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/EditorReadouts.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/EditorButtons.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/EditorCommands.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/EditorFrameLoop.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/TulmaraAudioProcessorEditor.cpp")
