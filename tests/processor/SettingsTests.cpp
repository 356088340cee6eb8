/*
 * Checks how the processor turns user settings and host parameters into the records handed to the
 * DSP engine and the display. Settings enter through applySettings and are kept verbatim in
 * userSettings. They are limited only when makeDspParameters builds the engine record, and each
 * application adds a breadcrumb to the shared diagnostics trail. The bypass, program and NaN tests
 * set parameters directly, then read makeDspParameters and makeDisplayParameters and expect the
 * two to agree.
 */
#include "diagnostics/Diagnostics.h"
#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Without any applySettings call, the engine record must already carry these values.
TEST (UserSettings, FreshProcessorFeedsDefaultsToTheEngine)
{
    TulmaraAudioProcessor processor;
    const auto p = processor.makeDspParameters();

    EXPECT_TRUE (p.sub500AdaptiveFocus);
    EXPECT_FLOAT_EQ (p.adaptiveCeilingDb, -14.0f);
    EXPECT_FALSE (p.notchAuditionInvert);
    EXPECT_FLOAT_EQ (p.auditionBlendGain, 0.75f);
    EXPECT_EQ (p.depthOverdrive, 0);
    EXPECT_EQ (p.mixTelemetry, 0);
}

// Each row shows one limit. Blend choices 0, 1 and 2 map to gains 0.45, 0.75 and 1.0, and any
// other choice, such as 7 or -4, falls back to 0.75. The ceiling is held within -18 to -3 dB, and
// NaN gives -14. Overdrive and telemetry are held within 0 to 2, so 5 and 9 become 2, and -1 and
// -7 become 0.
TEST (UserSettings, ApplySettingsKeepsTheRecordAndLimitsWhatTheEngineSees)
{
    struct Case
    {
        int auditionBlend;
        float ceilingDb;
        int overdrive, telemetry;
        float expectedBlend, expectedCeiling;
        int expectedOverdrive, expectedTelemetry;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();

    // clang-format off
    const Case cases[] = {
        // blend  ceiling  od  tel   blend gain  ceiling  od  tel
        { 0,      -14.0f,  0,  0,    0.45f,      -14.0f,  0,  0 },
        { 1,      -25.0f,  1,  1,    0.75f,      -18.0f,  1,  1 },
        { 2,      -1.0f,   2,  2,    1.0f,       -3.0f,   2,  2 },
        { 7,      -3.0f,   5,  9,    0.75f,      -3.0f,   2,  2 },
        { -4,     -18.0f, -1, -7,    0.75f,      -18.0f,  0,  0 },
        { 1,      nan,     0,  0,    0.75f,      -14.0f,  0,  0 },
    };
    // clang-format on

    TulmaraAudioProcessor processor;

    // One processor serves every row, so each row also shows that a later applySettings fully
    // replaces the values of the one before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "blend " << c.auditionBlend << " ceiling " << c.ceilingDb);

        Tulmara::Settings settings;
        settings.auditionBlend = c.auditionBlend;
        settings.adaptiveCeilingDb = c.ceilingDb;
        settings.depthOverdrive = c.overdrive;
        settings.mixTelemetry = c.telemetry;
        // Both switches are set opposite to their defaults, so the checks at the end of the loop
        // prove they pass through unchanged.
        settings.sub500AdaptiveFocus = false;
        settings.notchAuditionInvert = true;
        processor.applySettings (settings);

        // The kept record is stored exactly as handed over.
        EXPECT_EQ (processor.userSettings.auditionBlend, c.auditionBlend);
        EXPECT_EQ (processor.userSettings.depthOverdrive, c.overdrive);
        // NaN compares unequal to itself, so this is false only for the NaN row, where an
        // exact-equality check could never pass.
        if (c.ceilingDb == c.ceilingDb)
        {
            EXPECT_EQ (processor.userSettings.adaptiveCeilingDb, c.ceilingDb);
        }

        const auto p = processor.makeDspParameters();
        EXPECT_FLOAT_EQ (p.auditionBlendGain, c.expectedBlend);
        EXPECT_FLOAT_EQ (p.adaptiveCeilingDb, c.expectedCeiling);
        EXPECT_EQ (p.depthOverdrive, c.expectedOverdrive);
        EXPECT_EQ (p.mixTelemetry, c.expectedTelemetry);
        EXPECT_FALSE (p.sub500AdaptiveFocus);
        EXPECT_TRUE (p.notchAuditionInvert);
    }
}

TEST (UserSettings, EveryApplicationLeavesOneBreadcrumb)
{
    TulmaraAudioProcessor processor;
    // The diagnostics trail is shared by the whole run, so each pass measures it before and after
    // instead of assuming it starts empty.
    auto& diagnostics = Tulmara::getDiagnosticsState();

    for (int i = 0; i < 3; ++i)
    {
        const auto before = diagnostics.getBreadcrumbsOldestFirst();
        processor.applySettings ({});
        const auto after = diagnostics.getBreadcrumbsOldestFirst();

        ASSERT_FALSE (after.isEmpty());
        EXPECT_TRUE (after[after.size() - 1].endsWith (" - Updated Settings"));
        // Once the trail holds 32 entries its length is not expected to grow, so then only the
        // newest entry is checked.
        if (before.size() < 32)
        {
            EXPECT_EQ (after.size(), before.size() + 1);
        }
    }
}

TEST (DspParameterRecord, EitherBypassSwitchBypassesTheEngine)
{
    struct Case
    {
        float bypass, hostBypass;
        bool expected;
    };

    // The rows cover all four combinations, and the engine is bypassed whenever either value is 1.
    const Case cases[] = { { 0, 0, false }, { 1, 0, true }, { 0, 1, true }, { 1, 1, true } };

    TulmaraAudioProcessor processor;

    for (const auto& c : cases)
    {
        processor.setParameterValue ("bypass", c.bypass);
        processor.setParameterValue ("hostBypass", c.hostBypass);
        EXPECT_EQ (processor.makeDspParameters().bypass, c.expected) << c.bypass << "/" << c.hostBypass;
        // The display record must report the same bypass as the engine record.
        EXPECT_EQ (processor.makeDisplayParameters().bypass, c.expected) << c.bypass << "/" << c.hostBypass;
    }
}

TEST (DspParameterRecord, CarriesEveryControlValueAndSwitch)
{
    TulmaraAudioProcessor processor;
    processor.setCurrentProgram (2); // hard mode on, auto gain on, every control away from default

    const auto p = processor.makeDspParameters();
    EXPECT_FLOAT_EQ (p.depth, 0.62f);
    EXPECT_FLOAT_EQ (p.sharpness, 0.62f);
    EXPECT_FLOAT_EQ (p.selectivity, 0.44f);
    EXPECT_FLOAT_EQ (p.curveSmooth, 0.35f);
    EXPECT_FLOAT_EQ (p.transientGuard, 0.52f);
    // Attack is compared within 1e-4 ms instead of by the four-ULP float comparison used for the
    // other controls.
    EXPECT_NEAR (p.attackMs, 4.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (p.releaseMs, 80.0f);
    EXPECT_FLOAT_EQ (p.stereoLink, 0.6f);
    EXPECT_FLOAT_EQ (p.msBalance, 0.25f);
    EXPECT_FLOAT_EQ (p.mix, 1.0f);
    EXPECT_TRUE (p.hardMode);
    EXPECT_FALSE (p.deltaListen);
    EXPECT_TRUE (p.autoGain);
    EXPECT_FALSE (p.bypass);
    EXPECT_FLOAT_EQ (p.nodes[0].freq, 150.0f);
}
} // namespace

namespace
{
// Every parameter receives NaN through the same call a host write uses, and both records built
// afterwards must hold only finite numbers.
TEST (DspParameterRecord, NotANumberFromTheHostNeverReachesTheEngine)
{
    TulmaraAudioProcessor processor;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // What a host's parameter write does: a normalised value into the parameter, then its listeners.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (nan);

    processor.syncEqNodesFromParameters(); // as INIT or a program would after such writes

    // The engine record and the display record go through identical checks.
    for (const auto& p : { processor.makeDspParameters(), processor.makeDisplayParameters() })
    {
        for (const float value : { p.depth, p.sharpness, p.selectivity, p.curveSmooth, p.transientGuard, p.attackMs,
                                   p.releaseMs, p.stereoLink, p.msBalance, p.mix, p.adaptiveCeilingDb, p.auditionBlendGain })
            EXPECT_TRUE (std::isfinite (value));

        // Each node's frequency, gain and Q is checked, since the node table was just rebuilt from
        // the NaN parameters.
        for (const auto& node : p.nodes)
        {
            EXPECT_TRUE (std::isfinite (node.freq));
            EXPECT_TRUE (std::isfinite (node.gain));
            EXPECT_TRUE (std::isfinite (node.q));
        }

        // A value that is not a number reads as the parameter's default.
        EXPECT_EQ (p.depth, 0.0f);
        // Mix reads 1 and node 1 reads 500 Hz, so a NaN is replaced by each parameter's own
        // default rather than simply zeroed.
        EXPECT_EQ (p.mix, 1.0f);
        EXPECT_EQ (p.nodes[1].freq, 500.0f);
    }
}
} // namespace
