set(TULMARA_THEME_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/ThemeTable.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/FontTable.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/ThemeDrawing.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/TextWrap.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/HardwareLookAndFeel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/PaintTarget.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/RotaryKnobPainter.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/LedMeterPainter.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/LedMeterCache.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/LedMeterCanvas.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VerticalLedMeter.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/TulmaraWordmark.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/LogoButton.cpp")

# The meter canvas's pixel loops are written to vectorise; -O2 in GCC 12 keeps them scalar. Its
# gradient positions and distances must round as in JUCE's renderer, never fused into one
# multiply-add; its square roots never see a negative number, so they need not set errno.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/LedMeterCanvas.cpp" PROPERTIES
    COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>;-fno-math-errno;-fno-trapping-math;-ffp-contract=off")
