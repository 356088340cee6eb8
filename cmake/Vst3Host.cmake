# The JUCE build the VST3 hosts share (vst3host/CMakeLists.txt), in a directory of its own.
add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/vst3host" "${CMAKE_BINARY_DIR}/vst3host")
