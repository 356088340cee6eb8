/*
 * Pins the parameter layout a host sees from TulmaraAudioProcessor. A table of expected IDs,
 * names, ranges and defaults is walked in step with getParameters(), so order, count and type all
 * matter. A second test sets several parameters to normalised 0.5 and checks the plain value after
 * skew and snapping. A third writes plain values through setParameterValue to check clamping and
 * step snapping, and checks that an unknown ID changes neither the saved state nor anything
 * listeners hear.
 */
#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    bool isSwitch;
    // For switches all five numbers are zero and never read; only the boolean type and an off
    // default are checked.
    float start, end, interval, skew, defaultValue;
};

// What a host must see, in this order.
// clang-format off
const ExpectedParameter expectedParameters[] = {
    { "depth",          "Depth",              false,  0.0f,    2.0f,     0.005f, 1.0f,  0.0f },
    { "sharpness",      "Sharpness",          false,  0.0f,    1.0f,     0.01f,  1.0f,  0.5f },
    { "selectivity",    "Selectivity",        false,  0.0f,    1.0f,     0.01f,  1.0f,  0.5f },
    { "curveSmooth",    "EQ Smooth",          false,  0.0f,    1.0f,     0.01f,  1.0f,  0.0f },
    { "transientGuard", "Transient Suppress", false,  0.0f,    1.0f,     0.01f,  1.0f,  0.0f },
    { "attackMs",       "Attack",             false,  0.5f,    60.0f,    0.1f,   0.45f, 6.0f },
    { "releaseMs",      "Release",            false,  15.0f,   350.0f,   1.0f,   0.5f,  85.0f },
    { "stereoLink",     "Stereo Link",        false,  0.0f,    1.0f,     0.01f,  1.0f,  0.75f },
    { "msBalance",      "M/S Focus",          false, -1.0f,    1.0f,     0.01f,  1.0f,  0.0f },
    { "mix",            "Mix",                false,  0.0f,    1.0f,     0.01f,  1.0f,  1.0f },
    { "hardMode",       "Hard Mode",          true,   0, 0, 0, 0, 0 },
    { "deltaListen",    "Delta Listen",       true,   0, 0, 0, 0, 0 },
    { "autoGain",       "Auto Gain",          true,   0, 0, 0, 0, 0 },
    { "bypass",         "Bypass",             true,   0, 0, 0, 0, 0 },
    { "hostBypass",     "Power Bypass",       true,   0, 0, 0, 0, 0 },
    { "lowCutHz",       "Sub Protect Hz",     false,  20.0f,   500.0f,   1.0f,   0.35f, 20.0f },
    { "bell1Freq",      "Focus 1 Freq",       false,  120.0f,  2500.0f,  1.0f,   0.35f, 500.0f },
    { "bell1Gain",      "Focus 1 Gain",       false, -12.0f,   12.0f,    0.1f,   1.0f,  0.0f },
    { "bell2Freq",      "Focus 2 Freq",       false,  1000.0f, 11000.0f, 1.0f,   0.35f, 3400.0f },
    { "bell2Gain",      "Focus 2 Gain",       false, -12.0f,   12.0f,    0.1f,   1.0f,  0.0f },
    { "highShelfHz",    "Air Tulm Hz",        false,  4000.0f, 18000.0f, 10.0f,  0.45f, 9500.0f },
    { "highShelfGain",  "Air Tulm Gain",      false, -12.0f,   12.0f,    0.1f,   1.0f,  0.0f },
};
// clang-format on

TEST (ParameterLayout, HostSeesEveryParameterInOrderWithItsRangeAndDefault)
{
    TulmaraAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // The count is asserted first, so indexing expectedParameters by i in the loop cannot run past
    // the table.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        // Tags each failure inside the loop with the parameter ID, since every iteration asserts
        // the same things.
        SCOPED_TRACE (expected.id);

        // Each parameter must be ranged, so a plain AudioProcessorParameter in the list fails here
        // before its ID is read.
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected.id);
        // The limit of 100 characters is longer than any expected name, so a truncated name shows
        // up as a mismatch.
        EXPECT_EQ (withId->getName (100), expected.name);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
        EXPECT_TRUE (withId->getLabel().isEmpty());

        if (expected.isSwitch)
        {
            // Switches must be AudioParameterBool and start off; a float with range 0 to 1 would
            // fail this cast.
            auto* boolean = dynamic_cast<juce::AudioParameterBool*> (withId);
            ASSERT_NE (boolean, nullptr);
            EXPECT_FALSE (boolean->get());
            // Read through the base-class pointer, where getDefaultValue is public; a normalised
            // default of 0 means off.
            EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (boolean)->getDefaultValue(), 0.0f);
            continue;
        }

        auto* floating = dynamic_cast<juce::AudioParameterFloat*> (withId);
        ASSERT_NE (floating, nullptr);
        const auto& range = floating->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);
        // get() returns the plain current value, so a fresh processor must hold the table's
        // default, e.g. 85 for releaseMs.
        EXPECT_FLOAT_EQ (floating->get(), expected.defaultValue);
        // The host-facing normalised default must map back to the same plain default through the
        // skewed range.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (floating)->getDefaultValue()), expected.defaultValue);
    }
}

TEST (ParameterLayout, HostNormalisedMidpointLandsOnSkewedSnappedValues)
{
    struct Case
    {
        const char* id;
        float expectedPlain;
    };

    // Skewed ranges put the midpoint well below the arithmetic middle, then snap to the step.
    const Case cases[] = {
        { "attackMs", 13.3f },
        { "releaseMs", 99.0f },
        { "lowCutHz", 86.0f },
        { "bell1Freq", 448.0f },
        { "bell2Freq", 2380.0f },
        { "highShelfHz", 7000.0f },
        { "depth", 1.0f },
        { "msBalance", 0.0f },
    };

    TulmaraAudioProcessor processor;

    for (const auto& c : cases)
    {
        // Looks each parameter up by ID through apvts, so this test does not depend on list order.
        auto* parameter = processor.apvts.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        // The value is normalised. For attackMs, 0.5 maps to 0.5 + 59.5 × 0.5^(1/0.45) ≈ 13.25,
        // which snaps to the 0.1 step at 13.3.
        parameter->setValueNotifyingHost (0.5f);
        // The raw value is the plain, snapped one; the 1e-3 tolerance absorbs float error, not a
        // wrong step.
        EXPECT_NEAR (processor.apvts.getRawParameterValue (c.id)->load(), c.expectedPlain, 1.0e-3f) << c.id;
    }
}

TEST (ParameterLayout, ProductSettersSnapAndClampPlainValues)
{
    struct Case
    {
        const char* id;
        float written, stored;
    };

    // Values outside the range clamp to the nearest end, and values between steps snap from the
    // range start. For attackMs, 6.04 is 55.4 steps of 0.1 above 0.5, rounds to 55 and gives 6.0.
    // For highShelfHz, 9504 is 550.4 steps of 10 above 4000 and gives 9500.
    const Case cases[] = {
        { "lowCutHz", 700.0f, 500.0f },
        { "lowCutHz", 5.0f, 20.0f },
        { "attackMs", 6.04f, 6.0f },
        { "highShelfHz", 9504.0f, 9500.0f },
        { "depth", 3.0f, 2.0f },
        { "bell1Gain", -40.0f, -12.0f },
    };

    TulmaraAudioProcessor processor;

    for (const auto& c : cases)
    {
        processor.setParameterValue (c.id, c.written);
        EXPECT_NEAR (processor.apvts.getRawParameterValue (c.id)->load(), c.stored, 1.0e-4f) << c.id << " <- " << c.written;
    }

    // An unknown ID changes nothing and tells the host nothing.
    juce::MemoryBlock before, after;
    // Compares the whole saved state before and after the unknown writes, so a change to any part
    // of it is caught.
    processor.getStateInformation (before);
    int notifications = 0;

    // Counts both per-parameter and general change callbacks, so a write that reached the host by
    // either route is seen.
    struct Counter : juce::AudioProcessorListener
    {
        explicit Counter (int& n) : count (n) {}
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++count; }
        int& count;
    } counter (notifications);

    processor.addListener (&counter);
    // An empty ID is tried as well, so neither a missing nor an empty key may fall through to some
    // parameter.
    processor.setParameterValue ("noSuchParameter", 1.0f);
    processor.setParameterValue ("", 0.0f);
    processor.removeListener (&counter);

    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (notifications, 0);
}
} // namespace
