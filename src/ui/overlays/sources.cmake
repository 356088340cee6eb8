set(TULMARA_OVERLAYS_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/HelpTexts.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/FloatingInfoPopover.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/SettingsLayout.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/DiagnosticsActions.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/SettingsOverlay.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/SettingsDrawing.cpp")
