# JUCE comes from Debian's juce-modules-source unless a source tree is given.
set(TULMARA_JUCE_SOURCE_DIR "" CACHE PATH "Build against this JUCE source tree instead of the installed package")

if(TULMARA_JUCE_SOURCE_DIR)
    add_subdirectory("${TULMARA_JUCE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE 7.0.5 CONFIG REQUIRED)
endif()

# Options every target that compiles JUCE modules shares.
set(TULMARA_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    # The standalone program's audio device types: JUCE's ALSA, and a JACK type of the program's
    # own (src/standalone/JackDeviceType), which loads the JACK library when it first looks for
    # JACK devices, so the program also runs where there is none. The VST3 module shares these
    # compiled modules and never opens an audio device.
    JUCE_ALSA=1
    JUCE_JACK=0)
