#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace Tulmara
{
/** The 22 parameter IDs in layout order. They are also the keys of the saved state, of the factory
    programs and of the editor's attachments. */
namespace ParamIds
{
    inline constexpr const char* depth = "depth";
    inline constexpr const char* sharpness = "sharpness";
    inline constexpr const char* selectivity = "selectivity";
    inline constexpr const char* curveSmooth = "curveSmooth";
    inline constexpr const char* transientGuard = "transientGuard";
    inline constexpr const char* attackMs = "attackMs";
    inline constexpr const char* releaseMs = "releaseMs";
    inline constexpr const char* stereoLink = "stereoLink";
    inline constexpr const char* msBalance = "msBalance";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* hardMode = "hardMode";
    inline constexpr const char* deltaListen = "deltaListen";
    inline constexpr const char* autoGain = "autoGain";
    inline constexpr const char* bypass = "bypass";
    inline constexpr const char* hostBypass = "hostBypass";
    inline constexpr const char* lowCutHz = "lowCutHz";
    inline constexpr const char* bell1Freq = "bell1Freq";
    inline constexpr const char* bell1Gain = "bell1Gain";
    inline constexpr const char* bell2Freq = "bell2Freq";
    inline constexpr const char* bell2Gain = "bell2Gain";
    inline constexpr const char* highShelfHz = "highShelfHz";
    inline constexpr const char* highShelfGain = "highShelfGain";
} // namespace ParamIds

constexpr int numParameters = 22;

/** One row of the parameter table. Switches have isSwitch set and ignore the range fields. */
struct ParameterDefinition
{
    const char* id;
    const char* name;
    bool isSwitch;
    float start, end, interval, skew, defaultValue;
};

/** The table the layout is built from, in layout order. */
const std::array<ParameterDefinition, numParameters>& getParameterDefinitions();

/** The 22 parameters, ungrouped, in layout order. */
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout();
} // namespace Tulmara
