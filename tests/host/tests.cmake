# What a DAW sees: the built VST3 module loaded through JUCE's own VST3 hosting, and the standalone
# program started in a virtual X display and closed as a user would close it.

juce_add_console_app(tulmara_vst3_host_tests PRODUCT_NAME "TulmaraVst3HostTests")
target_sources(tulmara_vst3_host_tests PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/host/Vst3HostTests.cpp")
get_target_property(tulmara_vst3_bundle Tulmara_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
target_compile_definitions(tulmara_vst3_host_tests PRIVATE
    "TULMARA_VST3_BUNDLE=\"${tulmara_vst3_bundle}\"")
target_link_libraries(tulmara_vst3_host_tests PRIVATE TulmaraVst3Host GTest::gtest)
# One of its renders plans transforms with the system's own FFTW first, loaded at run time as a
# host's would be; it needs FFTW's header only.
find_path(TULMARA_FFTW3_INCLUDE_DIR fftw3.h REQUIRED)
target_include_directories(tulmara_vst3_host_tests PRIVATE "${TULMARA_FFTW3_INCLUDE_DIR}")
add_dependencies(tulmara_vst3_host_tests Tulmara_VST3)
# Its speed does not matter (what it loads is the module under test): unoptimised, it compiles
# faster.
target_compile_options(tulmara_vst3_host_tests PRIVATE -O0)
tulmara_add_suite_tests(tulmara_vst3_host_tests LABEL host TIMEOUT 300)

add_executable(tulmara_x11_close_window "${CMAKE_CURRENT_SOURCE_DIR}/host/X11CloseWindow.cpp")
find_package(X11 REQUIRED)
target_link_libraries(tulmara_x11_close_window PRIVATE X11::X11)

add_test(NAME StandaloneStartsAndClosesCleanly
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/standalone_smoke.sh"
            "$<TARGET_FILE:Tulmara_Standalone>"
            "$<TARGET_FILE:tulmara_x11_close_window>")
set_tests_properties(StandaloneStartsAndClosesCleanly PROPERTIES LABELS "host" TIMEOUT 120)

# The program on a JACK server of the test's own (jackd's dummy driver, no sound card): its ports
# connect and pass sound, a server that ends is said in the window's title, and the program comes
# back to the server when it starts again. Skipped where jackd is not installed.
add_test(NAME StandaloneOnJack
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/standalone_jack.sh"
            "$<TARGET_FILE:Tulmara_Standalone>"
            "$<TARGET_FILE:tulmara_x11_close_window>")
set_tests_properties(StandaloneOnJack PROPERTIES LABELS "host" TIMEOUT 240 SKIP_RETURN_CODE 77)

# JUCE loads the JACK library only when it looks for JACK devices: the program does not need it to
# start.
add_test(NAME StandaloneNeedsNoJackLibrary
    COMMAND sh -c "readelf -d \"$1\" >/dev/null && ! readelf -d \"$1\" | grep -i 'NEEDED.*libjack'" sh
            "$<TARGET_FILE:Tulmara_Standalone>")
set_tests_properties(StandaloneNeedsNoJackLibrary PROPERTIES LABELS "host" TIMEOUT 60)

# ---- The standalone on sound servers that crash, restart and hang ----
# The program on ALSA's default device routed to a PipeWire of the test's own (PipeWire, WirePlumber
# and PipeWire's ALSA plug-in; no sound card), and on a JACK server of the test's own: a tone passes,
# the server is killed and started again, then stopped with SIGSTOP for 15 s; the window's title says
# each stop, the program's memory and processor use stay bounded while no audio passes, the tone
# passes again once the server is back, and the program quits cleanly while the server hangs.
# Skipped where the servers are not installed.
add_test(NAME StandaloneOnPipeWire
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/standalone_pipewire.sh"
            "$<TARGET_FILE:Tulmara_Standalone>"
            "$<TARGET_FILE:tulmara_x11_close_window>")
set_tests_properties(StandaloneOnPipeWire PROPERTIES LABELS "host" TIMEOUT 300 SKIP_RETURN_CODE 77)
set_tests_properties(StandaloneOnJack PROPERTIES TIMEOUT 300)
# ---- end of the sound server tests ----

# The standalone's leak report needs full call chains: libX11, built without frame pointers, hides
# its callers from the fast unwinder, and the suppressions in tests/sanitizers name those callers.
if(TULMARA_SANITIZER MATCHES "address")
    set_property(TEST StandaloneStartsAndClosesCleanly APPEND PROPERTY
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
    # The sound server tests bound the program's memory: what the sanitizer keeps of freed memory
    # to catch its later use (256 MB by default) is held to less, so that it is not read as the
    # program's growth.
    set_property(TEST StandaloneOnJack StandaloneOnPipeWire APPEND PROPERTY
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0:quarantine_size_mb=16")
endif()

# With DISPLAY naming no X server the program says so and ends with an error status, no crash.
add_test(NAME StandaloneWithoutDisplay
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/standalone_no_display.sh"
            "$<TARGET_FILE:Tulmara_Standalone>")
set_tests_properties(StandaloneWithoutDisplay PROPERTIES LABELS "host" TIMEOUT 120)

# SIGTERM, SIGINT and SIGHUP from the program's first moments on, before its window exists and
# after: a clean exit that writes nothing, as nothing was changed.
add_test(NAME StandaloneQuitsCleanlyFromItsFirstMoment
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/standalone_early_quit.sh"
            "$<TARGET_FILE:Tulmara_Standalone>"
            "$<TARGET_FILE:tulmara_x11_close_window>")
set_tests_properties(StandaloneQuitsCleanlyFromItsFirstMoment PROPERTIES LABELS "host" TIMEOUT 600)

# Reads the saved state with JUCE's own classes only; it takes them from the shared code library
# rather than compiling the JUCE modules once more.
add_executable(tulmara_state_probe "${CMAKE_CURRENT_SOURCE_DIR}/host/StandaloneStateProbe.cpp")
tulmara_compile_as_test(tulmara_state_probe)

# The same work, kept through each way out of the program: the close button, SIGTERM, SIGINT,
# SIGHUP, SIGTERM while JUCE's Options menu or its audio settings dialog is open, the display server
# ending, and a kill once the program has written it down by itself; through the close button
# after a start from a settings file cut short, which is kept aside; and under a file-size limit
# that refuses the settings until it is lifted for a while; and the window's place, moved, kept
# through a kill and found again at the next start. One at a time: the drags are
# timed by a user's pace, and several windowed programs at once (under the sanitizers) can fall
# behind it.
foreach(way close TERM INT HUP menu dialog display KILL aside full place)
    add_test(NAME StandaloneWindowEndToEnd.${way}
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/standalone_window_e2e.sh"
                "$<TARGET_FILE:Tulmara_Standalone>"
                "$<TARGET_FILE:tulmara_x11_close_window>"
                "$<TARGET_FILE:tulmara_state_probe>"
                ${way})
    set_tests_properties(StandaloneWindowEndToEnd.${way} PROPERTIES
        LABELS "host" TIMEOUT 180 RESOURCE_LOCK standalone_window)
endforeach()

# The frame loop in real X windows: an unmapped window (or an unmapped parent, as a host hides a
# plug-in's window) runs no frames and paints nothing; frames are timed with their paints; what the
# window shows of the analyser is what JUCE draws. The frame timing case measures paints against
# the X server's pace, which an instrumented build on a busy machine does not keep; it runs in the
# main build only.
set(tulmara_visibility_filter)
if(TULMARA_SANITIZER)
    set(tulmara_visibility_filter "-EditorInRealWindow.FramesAreTimedWithTheirPaintsAndSpacedByTheirCost")
endif()

# Real X windows for the tests, compiled once for the programs below. JUCE's X headers are switched
# on before this source includes JUCE, and X's macros must not reach other sources: it is compiled
# on its own, out of any batch, and without the precompiled headers.
add_library(tulmara_x11_test_windows OBJECT "${CMAKE_CURRENT_SOURCE_DIR}/host/X11TestWindows.cpp")
tulmara_compile_as_test(tulmara_x11_test_windows)
set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/host/X11TestWindows.cpp" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
target_link_libraries(tulmara_x11_test_windows PUBLIC X11::X11)

tulmara_add_test_program(tulmara_editor_visibility_tests
    WINDOW
    LABEL host
    TEST_FILTER "${tulmara_visibility_filter}"
    SOURCES
        host/EditorVisibilityTests.cpp)
target_link_libraries(tulmara_editor_visibility_tests PRIVATE tulmara_x11_test_windows)

# Drags in a real X window embedded in a host's window, made with xdotool: a gesture the window
# reads at one go still moves what it drags. JUCE draws its dragging-hand cursor, which shows while
# the pointer rests on a node, from a GIF; its decoder reads two bytes before its own buffer, where
# UndefinedBehaviorSanitizer stops. The node drags run in the other builds only.
set(tulmara_pointer_filter)
if(TULMARA_SANITIZER MATCHES "undefined")
    set(tulmara_pointer_filter "-EditorPointer.AQuickDragMovesANode:EditorPointer.AfterADragHelpShowsOnlyOnceThePointerRestsAndForWhatIsUnderIt")
endif()

tulmara_add_test_program(tulmara_editor_pointer_tests
    WINDOW
    LABEL host
    TEST_FILTER "${tulmara_pointer_filter}"
    SOURCES
        host/EditorPointerTests.cpp)
target_link_libraries(tulmara_editor_pointer_tests PRIVATE tulmara_x11_test_windows)

# ---- The sound devices the tested programs see ----
# Every program these tests start reads the tests' own ALSA configuration in place of the
# machine's: its one device needs no sound card and no sound server, and keeps time as a sound
# card does. The result is the same on a machine with sound cards or a sound server's ALSA plug-in
# (PipeWire's, which makes itself ALSA's default) as on one with none, and what such a plug-in
# keeps is never read as the program's leak. The PipeWire test gives its own.
find_package(ALSA REQUIRED)
add_library(tulmara_alsa_clocked_null MODULE "${CMAKE_CURRENT_SOURCE_DIR}/support/alsa/ClockedNullPcm.cpp")
target_link_libraries(tulmara_alsa_clocked_null PRIVATE ALSA::ALSA)
# ALSA names an external plug-in's entry point for a shared library only with PIC defined.
target_compile_definitions(tulmara_alsa_clocked_null PRIVATE PIC)
set(tulmara_alsa_config "${CMAKE_CURRENT_BINARY_DIR}/alsa-test-device.conf")
file(GENERATE OUTPUT "${tulmara_alsa_config}"
    INPUT "${CMAKE_CURRENT_SOURCE_DIR}/support/alsa/clocked-null.conf.in")
get_property(tulmara_host_scripts DIRECTORY PROPERTY TESTS)
set_property(TEST ${tulmara_host_scripts} APPEND PROPERTY ENVIRONMENT "ALSA_CONFIG_PATH=${tulmara_alsa_config}")
# Built with the tool every standalone test uses.
add_dependencies(tulmara_x11_close_window tulmara_alsa_clocked_null)
# ---- end of the sound devices ----
