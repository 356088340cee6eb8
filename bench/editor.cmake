# Cost of the window: whole-window paint and background rebuild per theme style and size, one
# steady frame with live audio, and the memory an open window adds (the last two under xvfb-run).
tulmara_add_benchmark(tulmara_editor_bench EditorBench.cpp)

# What the window costs a host: the built VST3 loaded through JUCE's hosting, audio paced in real
# time, the window in a real top-level window; the process's CPU with no window, shown, hidden and
# enlarged (vst3_window_cpu.sh runs it in a virtual display). It hosts with the JUCE build of
# cmake/Vst3Host.cmake, which the VST3 host tests share.
if(TARGET Tulmara_VST3)
    juce_add_console_app(tulmara_vst3_window_cpu PRODUCT_NAME "TulmaraVst3WindowCpu")
    target_sources(tulmara_vst3_window_cpu PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Vst3WindowCpu.cpp")
    get_target_property(tulmara_cpu_bench_bundle Tulmara_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
    target_compile_definitions(tulmara_vst3_window_cpu PRIVATE
        "TULMARA_VST3_BUNDLE=\"${tulmara_cpu_bench_bundle}\"")
    find_package(X11 REQUIRED)
    target_link_libraries(tulmara_vst3_window_cpu PRIVATE TulmaraVst3Host X11::X11)
    add_dependencies(tulmara_vst3_window_cpu Tulmara_VST3)
endif()
