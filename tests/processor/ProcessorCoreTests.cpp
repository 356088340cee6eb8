/*
 * Checks TulmaraAudioProcessor's outer contract: which bus layouts it accepts, and its name,
 * program, latency, tail and buses when fresh. It also checks how prepareToPlay treats unusable
 * sample rates. The helper runThrough feeds a fixed sine with a click through processBlock or
 * processBlockBypassed, in blocks of any size, and collects interleaved output. The bypass test
 * compares that output bit for bit with the input delayed by 2048 samples. Further tests read back
 * the audio configuration prepareToPlay records in the diagnostics state, and show that
 * releaseResources drops audio still held in the delay.
 */
#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set in, out;
    bool accepted;
};

TEST (ProcessorCore, AcceptsOnlyMatchingMonoOrStereoMainBuses)
{
    const LayoutCase cases[] = {
        { "stereo/stereo", Set::stereo(), Set::stereo(), true },
        { "mono/mono", Set::mono(), Set::mono(), true },
        { "stereo/mono", Set::stereo(), Set::mono(), false },
        { "mono/stereo", Set::mono(), Set::stereo(), false },
        { "disabled/disabled", Set::disabled(), Set::disabled(), false },
        { "stereo/disabled", Set::stereo(), Set::disabled(), false },
        { "5.1/5.1", Set::create5point1(), Set::create5point1(), false },
    };

    TulmaraAudioProcessor processor;

    for (const auto& c : cases)
    {
        // One main input and one main output bus; only equal mono or stereo pairs are expected to
        // pass, and a disabled bus on either side fails.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }
}
} // namespace

namespace
{
TEST (ProcessorCore, FreshProcessorReportsItsIdentityAndStartsOnInit)
{
    TulmaraAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tulmara");
    // A fresh processor starts on program 6, the one the test name calls Init.
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_EQ (processor.getLatencySamples(), 2048);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.1);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    ASSERT_NE (processor.getBypassParameter(), nullptr);
    // The host's bypass parameter must be the very object apvts holds as hostBypass, not a
    // separate one.
    EXPECT_EQ (processor.getBypassParameter(), processor.apvts.getParameter ("hostBypass"));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (ProcessorCore, LatencyStaysAt2048ForEverySampleRate)
{
    TulmaraAudioProcessor processor;

    // 0 and -5 are not usable rates; the engine falls back to 48000 while latency and tail stay
    // fixed.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 0.0, -5.0 })
    {
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (processor.getLatencySamples(), 2048) << rate;
        EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.1) << rate;
        EXPECT_DOUBLE_EQ (processor.engine.getSampleRate(), rate > 0.0 ? rate : 48000.0) << rate;
    }
}

// Feeds a known signal through in blocks of the given size and returns the output.
std::vector<float> runThrough (TulmaraAudioProcessor& processor, int numChannels, int totalSamples, int blockSize, bool viaBypassedCall)
{
    processor.prepareToPlay (48000.0, blockSize);
    std::vector<float> output;
    juce::MidiBuffer midi;

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        // The last block is shorter when totalSamples is not a multiple of blockSize, e.g. 6000 in
        // blocks of 512 ends with 368 samples.
        const auto n = std::min (blockSize, totalSamples - start);
        juce::AudioBuffer<float> buffer (numChannels, n);

        // The signal depends only on the absolute sample index, so it is the same whatever the
        // block size. Channel 0 is 0.5·sin and channel 1 is -0.25·sin, and sample 10 of every
        // channel gets an extra 0.4 click.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, std::sin (0.01f * (float) (start + i)) * (c == 0 ? 0.5f : -0.25f) + (start + i == 10 ? 0.4f : 0.0f));

        if (viaBypassedCall)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        // Output is interleaved frame by frame: sample i of channel c lands at i × numChannels +
        // c.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < numChannels; ++c)
                output.push_back (buffer.getSample (c, i));
    }

    return output;
}

TEST (ProcessorCore, BypassedAudioIsTheInputDelayedByExactlyTheLatency)
{
    struct Case
    {
        const char* how;
        bool bypassedCall;
        const char* switchOn;
        int numChannels, blockSize;
    };

    // Block sizes run from 1 to 4096, and 37 and 300 do not divide 2048, so the delay must carry
    // samples across block boundaries in every pattern.
    const Case cases[] = {
        { "processBlockBypassed", true, nullptr, 2, 512 },
        { "processBlockBypassed, odd blocks", true, nullptr, 2, 37 },
        { "bypass switch", false, "bypass", 2, 4096 },
        { "host bypass", false, "hostBypass", 2, 1 },
        { "host bypass, mono", false, "hostBypass", 1, 300 },
    };

    constexpr int total = 6000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.how << ", block " << c.blockSize << ", channels " << c.numChannels);

        TulmaraAudioProcessor processor;
        // The layout changes before runThrough calls prepareToPlay, so preparation sees one
        // channel.
        if (c.numChannels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (processor.setBusesLayout (mono));
        }
        // The switch is set before preparation and before any audio, so every sample takes the
        // bypassed path.
        if (c.switchOn != nullptr)
            processor.setParameterValue (c.switchOn, 1.0f);

        const auto out = runThrough (processor, c.numChannels, total, c.blockSize, c.bypassedCall);

        for (int i = 0; i < total; ++i)
            for (int ch = 0; ch < c.numChannels; ++ch)
            {
                // Rebuilds the input with runThrough's formula at index i - 2048; the first 2048
                // output samples must be exact zeros.
                const auto input = i >= 2048 ? std::sin (0.01f * (float) (i - 2048)) * (ch == 0 ? 0.5f : -0.25f) + (i - 2048 == 10 ? 0.4f : 0.0f)
                                             : 0.0f;
                // ASSERT_EQ on floats demands a bit-exact delay with no gain or smoothing, and
                // stops at the first wrong sample.
                ASSERT_EQ (out[(size_t) (i * c.numChannels + ch)], input) << "sample " << i << " channel " << ch;
            }
    }
}
} // namespace

#include "diagnostics/Diagnostics.h"

namespace
{
TEST (ProcessorCore, PrepareRecordsTheAudioConfiguration)
{
    struct Case
    {
        double rate;
        int blockSize;
        bool mono;
    };

    // The diagnostics state is global, so each case reads it right after its own prepareToPlay.
    auto& diagnostics = Tulmara::getDiagnosticsState();

    for (const auto& c : { Case { 88200.0, 333, true }, Case { 44100.0, 64, false } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.blockSize << (c.mono ? ", mono" : ", stereo"));
        TulmaraAudioProcessor processor;

        if (c.mono)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (processor.setBusesLayout (mono));
        }

        processor.prepareToPlay (c.rate, c.blockSize);

        EXPECT_EQ (diagnostics.sampleRate.load(), c.rate);
        EXPECT_EQ (diagnostics.blockSize.load(), c.blockSize);
        EXPECT_EQ (diagnostics.numChannels.load(), c.mono ? 1 : 2);
    }
}

TEST (ProcessorCore, ReleaseResourcesForgetsTheAudioInFlight)
{
    // While bypassed the output is the input 2048 samples late, so audio still in flight comes
    // out after a block of silence unless releaseResources cleared it.
    for (const bool release : { false, true })
    {
        SCOPED_TRACE (release ? "released" : "not released");
        TulmaraAudioProcessor processor;
        processor.setParameterValue ("bypass", 1.0f);
        processor.prepareToPlay (48000.0, 1024);

        juce::AudioBuffer<float> buffer (2, 1024);
        juce::MidiBuffer midi;
        buffer.clear();
        // Samples 0 to 1023 form this first block, so with 2048 of latency this impulse is due at
        // 2148, in the second of the three silent blocks below (samples 2048 to 3071).
        buffer.setSample (0, 100, 0.5f);
        processor.processBlock (buffer, midi);

        // No new prepareToPlay follows, so the next processBlock runs straight on whatever state
        // the release left.
        if (release)
            processor.releaseResources();

        float loudest = 0.0f;

        for (int block = 0; block < 3; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            loudest = std::max (loudest, buffer.getMagnitude (0, 0, buffer.getNumSamples()));
        }

        // Without release the impulse comes out unchanged at 0.5; with release nothing at all may
        // come out.
        EXPECT_EQ (loudest, release ? 0.0f : 0.5f);
    }
}
} // namespace
