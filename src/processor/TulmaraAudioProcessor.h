#pragma once

#include "Settings.h"
#include "StateFormat.h"
#include "StateSnapshot.h"
#include "UserPresets.h"
#include "../dsp/DspParameters.h"
#include "../dsp/ResonanceEngine.h"
#include "../dsp/TripleBuffer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** The plug-in's processor: owns the parameters, the engine, the EQ node table and its hand-over
    to the audio thread, the user settings and the UI state saved with the plug-in, the undo
    history, the A/B slots and the user preset files.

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

    /** The parameters that setEqNode writes for a node of this type in this slot (none, one or
        two), so that an edit by hand can be wrapped in the host's change gestures. */
    std::vector<juce::RangedAudioParameter*> getNodeParameters (int index, EqNodeType type) const;

    /** Sets a parameter from a plain value (snapped and clamped by its range) and notifies the
        host. Unknown IDs are ignored. */
    void setParameterValue (const char* id, float plainValue);

    //==============================================================================
    // Settings (message thread)
    void applySettings (const Tulmara::Settings& settings);

    //==============================================================================
    // Undo history and A/B slots (message thread)

    /** The current parameters, nodes (solo cleared) and program index; the tree is a deep copy. */
    StateSnapshot captureSnapshot();

    /** Appends the current state to the history, dropping any redo entries, unless it matches
        the current entry. Ignored while a snapshot is being applied. */
    void pushUndoSnapshot();

    /** Makes a snapshot the current state, leaving the host bypass, the UI state, the settings
        and the history as they are. A snapshot without a tree is ignored. */
    void applySnapshot (const StateSnapshot& snapshot);

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;

    /** One step back or forward in the history, to the entry's state and A/B slot; false when
        there is no step to take. */
    bool undo();
    bool redo();

    /** Stores the current state in the active slot and switches to the other one (filled from
        the current state the first time), then pushes an undo entry. */
    void toggleABSlot();

    /** Writes the current state into both slots; nothing audible changes and nothing is pushed. */
    void copyActiveSlotToOther();

    //==============================================================================
    // User presets (message thread). Each returns whether it did what it says.

    /** Saves the current parameters and nodes under the sanitised name, replacing a preset of
        the same name in any case, and sets the program index to -1 (the state is that user
        preset now). False, with nothing changed, for an empty name or a failed write. */
    bool saveUserPreset (const juce::String& typedName);

    /** The preset files, sorted as the presets box lists them. */
    std::vector<Tulmara::UserPresetEntry> listUserPresets() const;

    /** Loads parameters and nodes from a preset file, keeps the host bypass, sets the program
        index to -1 and pushes an undo entry. False, with nothing changed, for a missing or
        broken file. */
    bool loadUserPreset (const juce::File& file);

    /** Deletes the preset file of the sanitised name, found ignoring case. */
    bool deleteUserPreset (const juce::String& typedName);

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;
    ResonanceEngine engine;

    /** Atomic because a host may ask for the saved state on a thread of its own. */
    std::atomic<int> activePresetIdx { 6 };

    std::atomic<int> uiThemeIndex { 0 };
    std::atomic<int> uiGlowArgb { (int) 0xFFFFA024 };
    std::atomic<int> uiTulmTextArgb { (int) 0xFFFF4200 };
    std::atomic<int> uiLogoArgb { (int) 0xFFFFA024 };
    std::atomic<float> uiGlowIntensity { 1.0f };
    std::atomic<int> uiLogoStyle { 0 };

    /** Written only through applySettings. */
    Tulmara::Settings userSettings;
    std::atomic<bool> dspSub500AdaptiveFocus { true };
    std::atomic<float> dspAdaptiveCeilingDb { -14.0f };
    std::atomic<bool> dspNotchAuditionInvert { false };
    std::atomic<float> dspAuditionBlendGain { 0.75f };
    std::atomic<int> dspDepthOverdrive { 0 };
    std::atomic<int> dspMixTelemetry { 0 };

    int abSlot = 0;
    std::array<StateSnapshot, 2> abSlots {};
    std::array<bool, 2> abSlotFilled { false, false };

    /** The node table the message thread edits; snapshots and saved state read it. */
    NodeTable eqNodes {};

    /** Whole-state snapshots, unlimited; historyPos is the entry matching the current state. */
    std::vector<StateSnapshot> history;
    int historyPos = 0;
    bool restoringSnapshot = false;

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
    bool isHostBypassOn() const noexcept;
    Tulmara::RootAttributes getRootAttributes() const noexcept;

    /** Replaces the parameter state by `tree` (taken as the caller's own copy, repaired) and
        leaves every parameter reading exactly the normalised value of the tree's value. With
        keepHostBypass the current host bypass is written into the tree first, so that the host
        never sees it change. */
    void restoreParameterState (juce::ValueTree tree, bool keepHostBypass);

    /** Nodes from the tree's "EqNodes", or rebuilt from the parameters without one; published. */
    void restoreEqNodesFrom (const juce::ValueTree& tree);

    void resetHistory();
    void applyHistoryEntry();

    /** Hand-over of the node table to the audio thread. The reader side is advanced from the
        const makeDspParameters, hence mutable. */
    mutable TripleBuffer<NodeTable> eqNodeBuffer;

    /** What getStateInformation saves besides the parameters, which a host may ask for on a
        thread of its own while the message thread edits: the last published node table and the
        settings. `eqNodes` itself is written in place by the analyser view, so the state reader
        never reads it. Taken by the message thread when it publishes nodes or applies settings
        and by the state reader for one copy; never on the audio thread. */
    juce::CriticalSection savedStateLock;
    NodeTable publishedNodes {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TulmaraAudioProcessor)
};
