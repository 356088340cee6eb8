/*
 * Holds the seven factory programs and turns a program index into the parameter writes that
 * loading it makes. Programs 0..5 come from a table with one row per parameter and one column per
 * program. INIT takes each parameter's default from the parameter table instead. Indices are
 * clamped, so any int selects some program.
 */
#include "FactoryPrograms.h"

#include "ParameterLayout.h"

#include <juce_core/juce_core.h>

namespace Tulmara
{
namespace
{
    // Entries 0..5 name the columns of factoryRows in the same order, and the last one sits at
    // initProgramIndex.
    const char* const programNames[numPrograms] = {
        "Master Tulm", "Vocal Velvet", "Harsh Synth", "Cymbal Smooth", "Mud Cleaner", "Acoustic Polish", "Init (Transparent)",
    };

    struct ProgramRow
    {
        const char* id;
        // Plain values in the parameter's own units, one per program column; Harsh Synth (column
        // 2), for example, sets hardMode to 1.0 and attackMs to 4.0.
        float values[6];
    };

    // clang-format off
    const ProgramRow factoryRows[] = {
        //  parameter                    0       1       2       3       4       5
        { ParamIds::depth,          {  0.36f,  0.54f,  0.62f,  0.58f,  0.56f,  0.48f } },
        { ParamIds::sharpness,      {  0.52f,  0.68f,  0.62f,  0.72f,  0.46f,  0.78f } },
        { ParamIds::selectivity,    {  0.58f,  0.52f,  0.44f,  0.48f,  0.5f,   0.64f } },
        { ParamIds::transientGuard, {  0.18f,  0.58f,  0.52f,  0.2f,   0.25f,  0.16f } },
        { ParamIds::attackMs,       {  8.0f,   2.5f,   4.0f,   5.0f,   12.0f,  6.5f  } },
        { ParamIds::releaseMs,      {  95.0f,  60.0f,  80.0f,  110.0f, 125.0f, 90.0f } },
        { ParamIds::stereoLink,     {  0.85f,  1.0f,   0.6f,   0.45f,  0.9f,   0.7f  } },
        { ParamIds::msBalance,      {  0.0f,  -0.35f,  0.25f,  0.3f,  -0.2f,   0.0f  } },
        { ParamIds::hardMode,       {  0.0f,   0.0f,   1.0f,   0.0f,   0.0f,   0.0f  } },
        { ParamIds::lowCutHz,       {  130.0f, 190.0f, 150.0f, 420.0f, 85.0f,  95.0f } },
        { ParamIds::bell1Freq,      {  480.0f, 680.0f, 900.0f, 1200.0f,340.0f, 260.0f } },
        { ParamIds::bell1Gain,      { -0.5f,   1.5f,  -1.5f,   3.0f,  -6.0f,  -3.5f  } },
        { ParamIds::bell2Freq,      {  3400.0f,3100.0f,3800.0f,5200.0f,3200.0f,2900.0f } },
        { ParamIds::bell2Gain,      { -2.5f,  -3.5f,  -4.5f,  -4.0f,   3.5f,  -2.8f  } },
        { ParamIds::highShelfHz,    {  9500.0f,6800.0f,9000.0f,9800.0f,9500.0f,8500.0f } },
        { ParamIds::highShelfGain,  { -1.5f,  -4.5f,  -3.0f,  -5.0f,   4.0f,  -1.0f  } },
    };
    // clang-format on
} // namespace

const char* getProgramName (int index) noexcept
{
    // Out-of-range indices clamp to the nearest end: -3 gives "Master Tulm" and 99 gives the INIT
    // name.
    return programNames[juce::jlimit (0, numPrograms - 1, index)];
}

std::vector<std::pair<const char*, float>> getProgramValues (int index)
{
    std::vector<std::pair<const char*, float>> writes;
    index = juce::jlimit (0, numPrograms - 1, index);

    if (index == initProgramIndex)
    {
        // INIT writes the default of 21 of the 22 parameters, skipping hostBypass so that loading
        // it leaves the host's bypass as it is.
        for (const auto& definition : getParameterDefinitions())
            if (juce::String (definition.id) != ParamIds::hostBypass)
                writes.emplace_back (definition.id, definition.defaultValue);

        return writes;
    }

    // These five parameters have no table row, so every program sets them alike; with the 16 rows
    // that follow this also makes 21 writes, again leaving out hostBypass.
    writes = { { ParamIds::curveSmooth, 0.35f },
               { ParamIds::autoGain, 1.0f },
               { ParamIds::deltaListen, 0.0f },
               { ParamIds::bypass, 0.0f },
               { ParamIds::mix, 1.0f } };

    for (const auto& row : factoryRows)
        writes.emplace_back (row.id, row.values[index]);

    return writes;
}
} // namespace Tulmara
