#pragma once

#include "Settings.h"
#include "../dsp/DspParameters.h"
#include "../dsp/ResonanceEngine.h"
#include "../dsp/TripleBuffer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The plug-in's processor: owns the parameters, the engine, the EQ node table and its hand-over
    to the audio thread, the user settings and the UI state saved with the plug-in.

    The audio thread enters only through processBlock and processBlockBypassed, which take no lock
    and allocate nothing. Everything else runs on the message thread, apart from prepareToPlay,
    releaseResources and the state calls, which hosts make outside the audio callback.
*/
class TulmaraAudioProcessor : public juce::AudioProcessor
{
public:
    using NodeTable = std::array<EqNode, numEqNodes>;

    TulmaraAudioProcessor();
    ~TulmaraAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The per-block record for the engine. Consumes the newest published node table, so only the
        audio thread (or, with no audio running, one test thread) may call it. */
    DspParameters makeDspParameters() const noexcept;

    /** The same record for drawing on the message thread: nodes come from `eqNodes`, and the audio
        thread's side of the node hand-over is left alone. */
    DspParameters makeDisplayParameters() const noexcept;

    //==============================================================================
    // Programs
    void loadInitPreset();
    void loadFactoryPreset (int index);

    //==============================================================================
    // EQ nodes (message thread)
    void syncEqNodesFromParameters();
    void setEqNode (int index, const EqNode& node, bool syncParameters);
    void publishEqNodes();

    /** Sets a parameter from a plain value (snapped and clamped by its range) and notifies the
        host. Unknown IDs are ignored. */
    void setParameterValue (const char* id, float plainValue);

    //==============================================================================
    // Settings (message thread)
    void applySettings (const Tulmara::Settings& settings);

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;
    ResonanceEngine engine;

    int activePresetIdx = 6;

    std::atomic<int> uiThemeIndex { 0 };
    std::atomic<int> uiGlowArgb { (int) 0xFFFFA024 };
    std::atomic<int> uiTulmTextArgb { (int) 0xFFFF4200 };
    std::atomic<int> uiLogoArgb { (int) 0xFFFFA024 };
    std::atomic<float> uiGlowIntensity { 1.0f };
    std::atomic<int> uiLogoStyle { 0 };

    Tulmara::Settings userSettings;
    std::atomic<bool> dspSub500AdaptiveFocus { true };
    std::atomic<float> dspAdaptiveCeilingDb { -14.0f };
    std::atomic<bool> dspNotchAuditionInvert { false };
    std::atomic<float> dspAuditionBlendGain { 0.75f };
    std::atomic<int> dspDepthOverdrive { 0 };
    std::atomic<int> dspMixTelemetry { 0 };

    /** The node table the message thread edits; snapshots and saved state read it. */
    NodeTable eqNodes {};

    std::atomic<float>* depthValue = nullptr;
    std::atomic<float>* sharpnessValue = nullptr;
    std::atomic<float>* selectivityValue = nullptr;
    std::atomic<float>* curveSmoothValue = nullptr;
    std::atomic<float>* transientGuardValue = nullptr;
    std::atomic<float>* attackMsValue = nullptr;
    std::atomic<float>* releaseMsValue = nullptr;
    std::atomic<float>* stereoLinkValue = nullptr;
    std::atomic<float>* msBalanceValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* hardModeValue = nullptr;
    std::atomic<float>* deltaListenValue = nullptr;
    std::atomic<float>* autoGainValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* hostBypassValue = nullptr;
    std::atomic<float>* lowCutHzValue = nullptr;
    std::atomic<float>* bell1FreqValue = nullptr;
    std::atomic<float>* bell1GainValue = nullptr;
    std::atomic<float>* bell2FreqValue = nullptr;
    std::atomic<float>* bell2GainValue = nullptr;
    std::atomic<float>* highShelfHzValue = nullptr;
    std::atomic<float>* highShelfGainValue = nullptr;

private:
    void fillControlValues (DspParameters& p) const noexcept;

    /** Hand-over of the node table to the audio thread. The reader side is advanced from the
        const makeDspParameters, hence mutable. */
    mutable TripleBuffer<NodeTable> eqNodeBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TulmaraAudioProcessor)
};
