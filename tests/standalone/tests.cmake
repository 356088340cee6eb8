# The standalone program's settings file and its audio device's keeper (on a stand-in device type:
# no sound card is needed). Every test points HOME at its own temporary folder.
list(APPEND TULMARA_UNIT_TEST_SOURCES
    standalone/SettingsFileTests.cpp
    standalone/StandaloneAudioTests.cpp)
