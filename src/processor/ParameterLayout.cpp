/*
 * Defines the single table of 22 parameters and builds the processor's parameter layout from it.
 * Each row holds the ID, the display name and a switch flag, and continuous rows add range, step,
 * skew and default. buildParameterLayout walks the rows in order and makes a bool or float
 * parameter for each. The factory programs read the same table for INIT's defaults, so a changed
 * default also changes what INIT loads.
 */
#include "ParameterLayout.h"

namespace Tulmara
{
// The table is a function-local static, built once on the first call, and the returned reference
// stays valid for the whole run; it must hold exactly numParameters rows in layout order.
const std::array<ParameterDefinition, numParameters>& getParameterDefinitions()
{
    using namespace ParamIds;

    // clang-format off
    static const std::array<ParameterDefinition, numParameters> definitions {{
        // id              name                  switch  start    end      step    skew  default
        { depth,           "Depth",              false,  0.0f,    2.0f,    0.005f, 1.0f,  0.0f },
        { sharpness,       "Sharpness",          false,  0.0f,    1.0f,    0.01f,  1.0f,  0.5f },
        { selectivity,     "Selectivity",        false,  0.0f,    1.0f,    0.01f,  1.0f,  0.5f },
        { curveSmooth,     "EQ Smooth",          false,  0.0f,    1.0f,    0.01f,  1.0f,  0.0f },
        { transientGuard,  "Transient Suppress", false,  0.0f,    1.0f,    0.01f,  1.0f,  0.0f },
        { attackMs,        "Attack",             false,  0.5f,    60.0f,   0.1f,   0.45f, 6.0f },
        { releaseMs,       "Release",            false,  15.0f,   350.0f,  1.0f,   0.5f,  85.0f },
        { stereoLink,      "Stereo Link",        false,  0.0f,    1.0f,    0.01f,  1.0f,  0.75f },
        { msBalance,       "M/S Focus",          false, -1.0f,    1.0f,    0.01f,  1.0f,  0.0f },
        { mix,             "Mix",                false,  0.0f,    1.0f,    0.01f,  1.0f,  1.0f },
        { hardMode,        "Hard Mode",          true,   0.0f,    1.0f,    1.0f,   1.0f,  0.0f },
        { deltaListen,     "Delta Listen",       true,   0.0f,    1.0f,    1.0f,   1.0f,  0.0f },
        { autoGain,        "Auto Gain",          true,   0.0f,    1.0f,    1.0f,   1.0f,  0.0f },
        { bypass,          "Bypass",             true,   0.0f,    1.0f,    1.0f,   1.0f,  0.0f },
        { hostBypass,      "Power Bypass",       true,   0.0f,    1.0f,    1.0f,   1.0f,  0.0f },
        { lowCutHz,        "Sub Protect Hz",     false,  20.0f,   500.0f,  1.0f,   0.35f, 20.0f },
        { bell1Freq,       "Focus 1 Freq",       false,  120.0f,  2500.0f, 1.0f,   0.35f, 500.0f },
        { bell1Gain,       "Focus 1 Gain",       false, -12.0f,   12.0f,   0.1f,   1.0f,  0.0f },
        { bell2Freq,       "Focus 2 Freq",       false,  1000.0f, 11000.0f,1.0f,   0.35f, 3400.0f },
        { bell2Gain,       "Focus 2 Gain",       false, -12.0f,   12.0f,   0.1f,   1.0f,  0.0f },
        { highShelfHz,     "Air Tulm Hz",        false,  4000.0f, 18000.0f,10.0f,  0.45f, 9500.0f },
        { highShelfGain,   "Air Tulm Gain",      false, -12.0f,   12.0f,   0.1f,   1.0f,  0.0f },
    }};
    // clang-format on

    return definitions;
}

juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& definition : getParameterDefinitions())
    {
        // Every parameter carries version hint 1.
        const juce::ParameterID id { definition.id, 1 };

        if (definition.isSwitch)
        {
            // A switch's default counts as on above 0.5, and its range, step and skew fields are
            // not used.
            layout.add (std::make_unique<juce::AudioParameterBool> (id, definition.name, definition.defaultValue > 0.5f));
        }
        else
        {
            // A skew below 1 gives more of the control's travel to the low end: Attack (0.5..60
            // ms, skew 0.45) at half travel is 0.5 + 59.5 × 0.5^(1/0.45), about 13 ms. The final
            // false keeps that skew one-sided rather than centred.
            const juce::NormalisableRange<float> range { definition.start, definition.end, definition.interval, definition.skew, false };
            layout.add (std::make_unique<juce::AudioParameterFloat> (id, definition.name, range, definition.defaultValue));
        }
    }

    return layout;
}
} // namespace Tulmara
