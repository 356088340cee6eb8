# libFuzzer targets. They need clang and belong in a tree of their own, configured with
#   -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTULMARA_SANITIZER=address,undefined
#   -DTULMARA_BUILD_FUZZERS=ON -DTULMARA_BUILD_TESTS=OFF -DTULMARA_BUILD_BENCHMARKS=OFF
# (scripts/test.sh does this in build-fuzz).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang's libFuzzer: configure with CMAKE_CXX_COMPILER=clang++")
endif()

# Coverage feedback from all of the shared code, the JUCE modules it compiles included, so the
# fuzzer also finds its way through the XML reader and the value conversions.
target_compile_options(Tulmara PRIVATE -fsanitize=fuzzer-no-link)

# The JUCE modules that draw, play or decode sound are linked in with the shared code but lie off
# every path a saved state or a preset takes: here they are compiled unoptimised, without coverage
# and without the sanitizers' checks, in about a quarter of the time. (The AddressSanitizer tree
# checks them in every test.)
foreach(module juce_graphics/juce_graphics juce_gui_basics/juce_gui_basics juce_gui_extra/juce_gui_extra
        juce_audio_utils/juce_audio_utils juce_audio_devices/juce_audio_devices
        juce_audio_formats/juce_audio_formats juce_dsp/juce_dsp
        juce_audio_plugin_client/juce_audio_plugin_client_utils)
    set_property(SOURCE "${JUCE_MODULES_DIR}/${module}.cpp" APPEND PROPERTY COMPILE_OPTIONS
        -O0 -fno-sanitize=fuzzer-no-link -fno-sanitize=address,undefined)
endforeach()

# setStateInformation fed any byte string.
add_executable(tulmara_state_fuzzer "${PROJECT_SOURCE_DIR}/tests/fuzz/StateFuzzer.cpp")
target_link_libraries(tulmara_state_fuzzer PRIVATE TulmaraShared)
target_compile_options(tulmara_state_fuzzer PRIVATE -fsanitize=fuzzer)
target_link_options(tulmara_state_fuzzer PRIVATE -fsanitize=fuzzer)

# The user preset loader fed any file content.
add_executable(tulmara_preset_fuzzer "${PROJECT_SOURCE_DIR}/tests/fuzz/PresetFuzzer.cpp")
target_link_libraries(tulmara_preset_fuzzer PRIVATE TulmaraShared)
target_compile_options(tulmara_preset_fuzzer PRIVATE -fsanitize=fuzzer)
target_link_options(tulmara_preset_fuzzer PRIVATE -fsanitize=fuzzer)

# Writes the seed corpora: real states and presets saved by the processor, and documents that
# must be refused or repaired.
add_executable(tulmara_state_seeds "${PROJECT_SOURCE_DIR}/tests/fuzz/StateSeeds.cpp")
target_link_libraries(tulmara_state_seeds PRIVATE TulmaraShared)
target_link_options(tulmara_state_seeds PRIVATE -fsanitize=fuzzer-no-link)

# The standalone program's settings file fed any file content: the start's load, one change, the
# save and a second load.
add_executable(tulmara_settings_fuzzer "${PROJECT_SOURCE_DIR}/tests/fuzz/SettingsFuzzer.cpp")
target_link_libraries(tulmara_settings_fuzzer PRIVATE TulmaraShared)
target_compile_options(tulmara_settings_fuzzer PRIVATE -fsanitize=fuzzer)
target_link_options(tulmara_settings_fuzzer PRIVATE -fsanitize=fuzzer)
