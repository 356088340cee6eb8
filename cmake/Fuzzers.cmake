# libFuzzer targets. They need clang, and are built in the AddressSanitizer tree beside the tests,
# configured with
#   -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTULMARA_SANITIZER=address,undefined
#   -DTULMARA_BUILD_FUZZERS=ON
# (scripts/test.sh does this in build-asan).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang's libFuzzer: configure with CMAKE_CXX_COMPILER=clang++")
endif()

# Coverage feedback only from the code a saved state, a preset or a settings file goes through:
# the processor's state and preset code, the file reading and writing beneath it, the settings file,
# and the JUCE modules that read XML and keep the parameters and their trees. The rest of the
# library (the editor, the engine, the modules that draw or play) is compiled as in any
# AddressSanitizer tree, so the tests that run it are not slowed by counters no fuzzer reads. The
# sanitizer runtimes provide the counters' callbacks, so the tests link as before.
# (The VST3 host's JUCE build compiles the same module sources, and gets no coverage.)
foreach(module juce_core/juce_core juce_data_structures/juce_data_structures
        juce_audio_processors/juce_audio_processors)
    set_property(SOURCE "${JUCE_MODULES_DIR}/${module}.cpp" APPEND PROPERTY COMPILE_OPTIONS
        "$<$<STREQUAL:$<TARGET_PROPERTY:NAME>,Tulmara>:-fsanitize=fuzzer-no-link>")
endforeach()

# A source with options of its own is left out of the library's batches, so the library's own
# fuzzed sources are compiled in two batches of their own (each one compilation, as the library's
# other batches are) in place of one compilation each.
function(tulmara_add_fuzzed_batch name)
    set(includes "")
    foreach(source ${ARGN})
        string(APPEND includes "#include \"${source}\"\n")
    endforeach()
    set(batchSource "${CMAKE_BINARY_DIR}/FuzzedSources/${name}.cpp")
    file(CONFIGURE OUTPUT "${batchSource}" CONTENT "${includes}")
    set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(Tulmara PRIVATE "${batchSource}")
    set_source_files_properties("${batchSource}" PROPERTIES COMPILE_OPTIONS -fsanitize=fuzzer-no-link
        SKIP_PRECOMPILE_HEADERS ON)
endfunction()

tulmara_add_fuzzed_batch(processor ${TULMARA_PROCESSOR_SOURCES})
set(tulmara_fuzzed_file_sources src/platform/FileReading.cpp src/platform/FileWriting.cpp
    src/platform/OutsideXml.cpp src/standalone/SettingsFile.cpp)
list(TRANSFORM tulmara_fuzzed_file_sources PREPEND "${PROJECT_SOURCE_DIR}/")
tulmara_add_fuzzed_batch(files ${tulmara_fuzzed_file_sources})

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

# The standalone program's settings file fed any file content: the start's load, one change, the
# save and a second load.
add_executable(tulmara_settings_fuzzer "${PROJECT_SOURCE_DIR}/tests/fuzz/SettingsFuzzer.cpp")
target_link_libraries(tulmara_settings_fuzzer PRIVATE TulmaraShared)
target_compile_options(tulmara_settings_fuzzer PRIVATE -fsanitize=fuzzer)
target_link_options(tulmara_settings_fuzzer PRIVATE -fsanitize=fuzzer)
