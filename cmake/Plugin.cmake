# The shared code library (target Tulmara) and the two deliverables built from it:
# Tulmara_Standalone (the program "Tulmara") and Tulmara_VST3 (the module "Tulmara.vst3").
juce_add_plugin(Tulmara
    PRODUCT_NAME "Tulmara"
    COMPANY_NAME "Corvanth Audio"
    BUNDLE_ID "com.corvanthaudio.tulmara"
    VERSION "${PROJECT_VERSION}"
    PLUGIN_MANUFACTURER_CODE Crvn
    PLUGIN_CODE TlmR
    FORMATS VST3 Standalone
    VST3_CATEGORIES Fx EQ Dynamics Mastering
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

include("${PROJECT_SOURCE_DIR}/src/processor/sources.cmake")
include("${PROJECT_SOURCE_DIR}/src/dsp/sources.cmake")
include("${PROJECT_SOURCE_DIR}/src/diagnostics/sources.cmake")
include("${PROJECT_SOURCE_DIR}/src/platform/sources.cmake")
include("${PROJECT_SOURCE_DIR}/src/standalone/sources.cmake")
include("${PROJECT_SOURCE_DIR}/src/ui/theme/sources.cmake")
include("${PROJECT_SOURCE_DIR}/src/ui/analyzer/sources.cmake")
include("${PROJECT_SOURCE_DIR}/src/ui/overlays/sources.cmake")
include("${PROJECT_SOURCE_DIR}/src/ui/editor/sources.cmake")

target_sources(Tulmara PRIVATE
    ${TULMARA_PROCESSOR_SOURCES}
    ${TULMARA_DSP_SOURCES}
    ${TULMARA_DIAGNOSTICS_SOURCES}
    ${TULMARA_PLATFORM_SOURCES}
    ${TULMARA_STANDALONE_LIBRARY_SOURCES}
    ${TULMARA_THEME_SOURCES}
    ${TULMARA_ANALYZER_SOURCES}
    ${TULMARA_OVERLAYS_SOURCES}
    ${TULMARA_EDITOR_SOURCES})

target_include_directories(Tulmara PUBLIC "${PROJECT_SOURCE_DIR}/src")

# The standalone program brings its own application object, which saves the user's work on every
# way out (JUCE's stock one saves it only when the window's close button is pressed).
target_sources(Tulmara_Standalone PRIVATE ${TULMARA_STANDALONE_SOURCES})
target_compile_definitions(Tulmara_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

# clang links its sanitizers' runtime into programs only, never into a shared module: the module's
# calls into the runtime are left to the program that loads it, which JUCE's --no-undefined for
# the module would refuse.
if(TULMARA_SANITIZER AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(Tulmara_VST3 PRIVATE "LINKER:-z,undefs")
endif()

target_compile_definitions(Tulmara PUBLIC
    ${TULMARA_JUCE_DEFINITIONS}
    JUCE_VST3_CAN_REPLACE_VST2=0)

target_link_libraries(Tulmara
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# The engine's transforms run on FFTW (single precision, Debian's libfftw3-dev), called directly:
# plans made once per instance, out of place on the engine's own aligned buffers, so that nothing
# allocates while audio runs. Without it the engine uses juce::dsp::FFT's own transform.
#
# FFTW is linked in statically, a private copy in each program and in the VST3 module: FFTW lets
# the plans and wisdom anything else in the process made change the plans it makes, and a host may
# well use FFTW itself. The module keeps the copy's symbols to itself (--exclude-libs), so a host's
# libfftw3f.so neither sees them nor takes their place. Debian's libfftw3f.a is built
# position-independent, so it can go into the module.
option(TULMARA_USE_FFTW "Run the engine's transforms on FFTW" ON)

if(TULMARA_USE_FFTW)
    find_path(TULMARA_FFTW3_INCLUDE_DIR fftw3.h REQUIRED)
    find_library(TULMARA_FFTW3F_STATIC_LIBRARY libfftw3f.a REQUIRED)
    get_filename_component(tulmara_fftw3f_archive "${TULMARA_FFTW3F_STATIC_LIBRARY}" NAME)
    target_compile_definitions(Tulmara PUBLIC TULMARA_USE_FFTW=1)
    target_include_directories(Tulmara PRIVATE "${TULMARA_FFTW3_INCLUDE_DIR}")
    target_link_libraries(Tulmara PRIVATE "${TULMARA_FFTW3F_STATIC_LIBRARY}" m)
    target_link_options(Tulmara INTERFACE "LINKER:--exclude-libs,${tulmara_fftw3f_archive}")
endif()

# Every source of the program includes JUCE's module headers, and parsing them is most of what
# compiling a source costs: the sources are compiled in batches, each batch one compilation that
# parses the headers once. JUCE's own module sources are compiled on their own, and so are the
# sources that include X's headers (whose macros would reach the sources after them) or switch on
# parts of JUCE's headers before including them.
set_target_properties(Tulmara PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
file(GLOB tulmara_juce_module_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c")
set_source_files_properties(${tulmara_juce_module_sources}
    "${PROJECT_SOURCE_DIR}/src/platform/WindowSystemErrors.cpp"
    "${PROJECT_SOURCE_DIR}/src/platform/WindowViewability.cpp"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The quit signals' file-local names are those of the fatal signals' (it includes no JUCE header, so
# it costs next to nothing on its own).
set_source_files_properties("${PROJECT_SOURCE_DIR}/src/platform/QuitSignals.cpp" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# Parsing JUCE's module headers is most of what compiling a source or a batch costs. With clang the
# library's sources start from one precompiled copy of them; GCC reads its own precompiled headers
# (hundreds of megabytes each) in about the time it takes to parse the headers, so it parses them.
# JUCE's own module sources are compiled without the copy, and so are the sources that switch on
# parts of JUCE's headers or include X's before them, and those with options of their own (the
# copy holds only for the library's own options).
set(TULMARA_PRECOMPILED_JUCE_HEADERS <juce_audio_utils/juce_audio_utils.h> <juce_dsp/juce_dsp.h>)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(TULMARA_PRECOMPILE_HEADERS ON)
else()
    set(TULMARA_PRECOMPILE_HEADERS OFF)
endif()

if(TULMARA_PRECOMPILE_HEADERS)
    target_precompile_headers(Tulmara PRIVATE ${TULMARA_PRECOMPILED_JUCE_HEADERS})
    set_source_files_properties(${tulmara_juce_module_sources}
        "${PROJECT_SOURCE_DIR}/src/platform/WindowSystemErrors.cpp"
        "${PROJECT_SOURCE_DIR}/src/platform/WindowViewability.cpp"
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    get_target_property(tulmara_library_sources Tulmara SOURCES)
    foreach(source IN LISTS tulmara_library_sources)
        get_source_file_property(options "${source}" COMPILE_OPTIONS)
        if(options)
            set_source_files_properties("${source}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endif()

# Tests and benchmarks link the shared code library and compile against the same JUCE headers
# and settings, without compiling the JUCE modules a second time.
add_library(TulmaraShared INTERFACE)
target_link_libraries(TulmaraShared INTERFACE Tulmara)
target_include_directories(TulmaraShared INTERFACE $<TARGET_PROPERTY:Tulmara,INCLUDE_DIRECTORIES>)
target_compile_definitions(TulmaraShared INTERFACE $<TARGET_PROPERTY:Tulmara,COMPILE_DEFINITIONS>)
