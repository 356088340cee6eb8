# JUCE with VST3 hosting, for the programs that load the built Tulmara.vst3 as a host would: the
# VST3 host tests and the window's cost benchmark. The plug-in's own JUCE hosts nothing, so the
# hosts need a JUCE build of their own; this library compiles it once per build tree for all of
# them. Its users compile against the same JUCE headers and settings.
add_library(TulmaraVst3Host STATIC)
target_link_libraries(TulmaraVst3Host
    PRIVATE
        juce::juce_audio_processors
    PUBLIC
        juce::juce_recommended_config_flags)
target_compile_definitions(TulmaraVst3Host PRIVATE
    ${TULMARA_JUCE_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1)
target_include_directories(TulmaraVst3Host INTERFACE $<TARGET_PROPERTY:TulmaraVst3Host,INCLUDE_DIRECTORIES>)
target_compile_definitions(TulmaraVst3Host INTERFACE $<TARGET_PROPERTY:TulmaraVst3Host,COMPILE_DEFINITIONS>)

# The benchmark measures the host's process, so its JUCE is optimised as the tree is. Without the
# benchmarks only the tests use it, and their speed does not matter (what they load is the module
# under test): unoptimised, it compiles in about a third of the time.
if(NOT TULMARA_BUILD_BENCHMARKS)
    target_compile_options(TulmaraVst3Host PRIVATE -O0)
endif()
