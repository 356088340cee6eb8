/*
 * Holds the parameter state, the resonance engine, the editable node table, the undo history, the
 * A/B slots and the user presets, and turns the state into saved blocks and back. The audio path
 * reads raw parameter atomics, the settings atomics and the node table that publishEqNodes puts
 * into eqNodeBuffer. The message-thread methods edit eqNodes and then publish it; publishedNodes
 * and userSettings are copied under savedStateLock for getStateInformation. Restores go through
 * restoreParameterState, and the restoringSnapshot flag keeps pushUndoSnapshot from recording
 * while a snapshot or preset is still arriving.
 */
#include "TulmaraAudioProcessor.h"

#include "FactoryPrograms.h"
#include "ParameterLayout.h"
#include "../diagnostics/CrashHandler.h"
#include "../diagnostics/Diagnostics.h"
#include "../ui/editor/TulmaraAudioProcessorEditor.h"
#include "NumberText.h"

#include <optional>

namespace
{
// The latency reported to the host is the engine's FFT size; it is set in the constructor and
// again on every prepareToPlay.
constexpr int reportedLatency = ResonanceEngine::fftSize;

bool isOn (const std::atomic<float>* value) noexcept
{
    // A null pointer reads as off; any value above 0.5 reads as on, so a switch parameter at 1 is
    // on and at 0 is off.
    return value != nullptr && value->load() > 0.5f;
}

// A host may hand a parameter a normalised value that is not a number, and the framework's range
// conversion lets it through; such a value reads as the parameter's default.
float loadFinite (const std::atomic<float>* value, float fallback) noexcept
{
    // Unlike isOn, this needs a pointer that is not null.
    const auto v = value->load();
    return std::isfinite (v) ? v : fallback;
}
} // namespace

TulmaraAudioProcessor::TulmaraAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "TulmaraState", Tulmara::buildParameterLayout())
{
    // The engine gets a sample rate before the host's first prepareToPlay, so it is never used
    // unprepared.
    engine.prepare (48000.0);
    engine.reset();

    using namespace Tulmara::ParamIds;
    // The raw value pointers are looked up once here, so that building the DSP parameters for each
    // block needs no lookup by ID.
    depthValue = apvts.getRawParameterValue (depth);
    sharpnessValue = apvts.getRawParameterValue (sharpness);
    selectivityValue = apvts.getRawParameterValue (selectivity);
    curveSmoothValue = apvts.getRawParameterValue (curveSmooth);
    transientGuardValue = apvts.getRawParameterValue (transientGuard);
    attackMsValue = apvts.getRawParameterValue (attackMs);
    releaseMsValue = apvts.getRawParameterValue (releaseMs);
    stereoLinkValue = apvts.getRawParameterValue (stereoLink);
    msBalanceValue = apvts.getRawParameterValue (msBalance);
    mixValue = apvts.getRawParameterValue (mix);
    hardModeValue = apvts.getRawParameterValue (hardMode);
    deltaListenValue = apvts.getRawParameterValue (deltaListen);
    autoGainValue = apvts.getRawParameterValue (autoGain);
    bypassValue = apvts.getRawParameterValue (bypass);
    hostBypassValue = apvts.getRawParameterValue (hostBypass);
    lowCutHzValue = apvts.getRawParameterValue (lowCutHz);
    bell1FreqValue = apvts.getRawParameterValue (bell1Freq);
    bell1GainValue = apvts.getRawParameterValue (bell1Gain);
    bell2FreqValue = apvts.getRawParameterValue (bell2Freq);
    bell2GainValue = apvts.getRawParameterValue (bell2Gain);
    highShelfHzValue = apvts.getRawParameterValue (highShelfHz);
    highShelfGainValue = apvts.getRawParameterValue (highShelfGain);

    setLatencySamples (reportedLatency);

    // The node table is built from the parameters before resetHistory, because the first history
    // entry captures eqNodes.
    syncEqNodesFromParameters();

    Tulmara::getDiagnosticsState();
    Tulmara::installCrashHandler();
    Tulmara::addBreadcrumb ("TulmaraAudioProcessor constructed");

    // Called last, so that the one history entry holds the fully built state.
    resetHistory();
}

TulmaraAudioProcessor::~TulmaraAudioProcessor() = default;

//==============================================================================
const juce::String TulmaraAudioProcessor::getName() const { return "Tulmara"; }
// The tail length reported to the host is a fixed 0.1 seconds.
double TulmaraAudioProcessor::getTailLengthSeconds() const { return 0.1; }
bool TulmaraAudioProcessor::acceptsMidi() const { return false; }
bool TulmaraAudioProcessor::producesMidi() const { return false; }
bool TulmaraAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorParameter* TulmaraAudioProcessor::getBypassParameter() const
{
    // The host bypass is its own parameter, separate from the plugin's bypass switch;
    // fillControlValues treats either one as bypass.
    return apvts.getParameter (Tulmara::ParamIds::hostBypass);
}

juce::AudioProcessorEditor* TulmaraAudioProcessor::createEditor()
{
    return new TulmaraAudioProcessorEditor (*this);
}

bool TulmaraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    // Input and output must match and be mono or stereo; for example, mono in with stereo out is
    // refused.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

//==============================================================================
void TulmaraAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.prepare (sampleRate);
    engine.reset();
    setLatencySamples (reportedLatency);
    // The audio configuration is recorded for diagnostics each time the host prepares the
    // processor.
    Tulmara::recordAudioConfig (sampleRate, samplesPerBlock, getTotalNumOutputChannels());
}

void TulmaraAudioProcessor::releaseResources()
{
    engine.reset();
}

void TulmaraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    // All parameters are read once per block, so the whole block sees one consistent set.
    const auto p = makeDspParameters();
    engine.process (buffer, p);
}

void TulmaraAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    auto p = makeDspParameters();
    // The engine still runs with bypass forced on rather than being skipped, so its own bypass
    // path handles the block.
    p.bypass = true;
    engine.process (buffer, p);
}

//==============================================================================
void TulmaraAudioProcessor::fillControlValues (DspParameters& p) const noexcept
{
    // Each fallback is used only when the loaded value is not finite, for example a NaN depth
    // reads as 0.
    p.depth = loadFinite (depthValue, 0.0f);
    p.sharpness = loadFinite (sharpnessValue, 0.5f);
    p.selectivity = loadFinite (selectivityValue, 0.5f);
    p.curveSmooth = loadFinite (curveSmoothValue, 0.0f);
    p.transientGuard = loadFinite (transientGuardValue, 0.0f);
    p.attackMs = loadFinite (attackMsValue, 6.0f);
    p.releaseMs = loadFinite (releaseMsValue, 85.0f);
    p.stereoLink = loadFinite (stereoLinkValue, 0.75f);
    p.msBalance = loadFinite (msBalanceValue, 0.0f);
    p.mix = loadFinite (mixValue, 1.0f);

    p.hardMode = isOn (hardModeValue);
    p.deltaListen = isOn (deltaListenValue);
    p.autoGain = isOn (autoGainValue);
    // Either bypass, the plugin's or the host's, switches processing off.
    p.bypass = isOn (bypassValue) || isOn (hostBypassValue);

    // These copies of the user settings are written by applySettings; each is read on its own, so
    // relaxed order is enough.
    p.sub500AdaptiveFocus = dspSub500AdaptiveFocus.load (std::memory_order_relaxed);
    p.adaptiveCeilingDb = dspAdaptiveCeilingDb.load (std::memory_order_relaxed);
    p.notchAuditionInvert = dspNotchAuditionInvert.load (std::memory_order_relaxed);
    p.auditionBlendGain = dspAuditionBlendGain.load (std::memory_order_relaxed);
    // Limited to 0..2 again, whatever value was stored.
    p.depthOverdrive = juce::jlimit (0, 2, dspDepthOverdrive.load (std::memory_order_relaxed));
    p.mixTelemetry = juce::jlimit (0, 2, dspMixTelemetry.load (std::memory_order_relaxed));
}

DspParameters TulmaraAudioProcessor::makeDspParameters() const noexcept
{
    DspParameters p;
    fillControlValues (p);
    // update is called before readSlot so that the table read is the one most recently published
    // by publishEqNodes.
    eqNodeBuffer.update();
    p.nodes = eqNodeBuffer.readSlot();
    return p;
}

DspParameters TulmaraAudioProcessor::makeDisplayParameters() const noexcept
{
    DspParameters p;
    fillControlValues (p);
    // Reads eqNodes, the table the message-thread methods edit, rather than the published buffer.
    p.nodes = eqNodes;
    return p;
}

//==============================================================================
int TulmaraAudioProcessor::getNumPrograms() { return Tulmara::numPrograms; }
// This is -1 after a user preset is saved or loaded, because those methods set it so.
int TulmaraAudioProcessor::getCurrentProgram() { return activePresetIdx; }
void TulmaraAudioProcessor::changeProgramName (int, const juce::String&) {}

const juce::String TulmaraAudioProcessor::getProgramName (int index)
{
    return Tulmara::getProgramName (index);
}

void TulmaraAudioProcessor::setCurrentProgram (int index)
{
    // The init index goes to loadInitPreset; any other index is clamped into the factory range by
    // loadFactoryPreset, so a negative index loads program 0.
    if (index == Tulmara::initProgramIndex)
        loadInitPreset();
    else
        loadFactoryPreset (index);
}

void TulmaraAudioProcessor::loadInitPreset()
{
    activePresetIdx = Tulmara::initProgramIndex;

    // Each program value is set through the host-notifying path, so the host's automation sees the
    // change.
    for (const auto& [id, value] : Tulmara::getProgramValues (Tulmara::initProgramIndex))
        setParameterValue (id, value);

    // The node table is rebuilt from the new parameter values, which drops any node edits that are
    // not backed by parameters.
    syncEqNodesFromParameters();
}

void TulmaraAudioProcessor::loadFactoryPreset (int index)
{
    // The index is clamped below the init index, so a factory load can never land on the init
    // program.
    activePresetIdx = juce::jlimit (0, Tulmara::initProgramIndex - 1, index);

    for (const auto& [id, value] : Tulmara::getProgramValues (activePresetIdx))
        setParameterValue (id, value);

    syncEqNodesFromParameters();
}

//==============================================================================
void TulmaraAudioProcessor::setParameterValue (const char* id, float plainValue)
{
    // An unknown ID is ignored; the plain value is converted to the normalised range before it is
    // set.
    if (auto* parameter = apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void TulmaraAudioProcessor::publishEqNodes()
{
    // The audio path gets the table first; the copy under the lock is the one getStateInformation
    // saves.
    eqNodeBuffer.write (eqNodes);

    const juce::ScopedLock lock (savedStateLock);
    publishedNodes = eqNodes;
}

void TulmaraAudioProcessor::syncEqNodesFromParameters()
{
    // Every node is reset to the default first; only the first four take their values from
    // parameters, and the rest stay at the default.
    eqNodes.fill (EqNode {});

    eqNodes[0] = makeActiveEqNode (EqNodeType::lowCut, loadFinite (lowCutHzValue, 20.0f), 0.0f, 1.0f);
    eqNodes[1] = makeActiveEqNode (EqNodeType::bell, loadFinite (bell1FreqValue, 500.0f), loadFinite (bell1GainValue, 0.0f), 1.2f);
    eqNodes[2] = makeActiveEqNode (EqNodeType::bell, loadFinite (bell2FreqValue, 3400.0f), loadFinite (bell2GainValue, 0.0f), 1.1f);
    eqNodes[3] = makeActiveEqNode (EqNodeType::highShelf, loadFinite (highShelfHzValue, 9500.0f), loadFinite (highShelfGainValue, 0.0f), 1.0f);

    publishEqNodes();
}

std::vector<juce::RangedAudioParameter*> TulmaraAudioProcessor::getNodeParameters (int index, EqNodeType type) const
{
    using namespace Tulmara::ParamIds;

    std::vector<const char*> ids;

    // Only these four index and type pairs are backed by parameters; any other pair returns an
    // empty list.
    if (index == 0 && type == EqNodeType::lowCut)
        ids = { lowCutHz };
    else if (index == 1 && type == EqNodeType::bell)
        ids = { bell1Freq, bell1Gain };
    else if (index == 2 && type == EqNodeType::bell)
        ids = { bell2Freq, bell2Gain };
    else if (index == 3 && type == EqNodeType::highShelf)
        ids = { highShelfHz, highShelfGain };

    std::vector<juce::RangedAudioParameter*> parameters;

    for (auto* id : ids)
        if (auto* parameter = apvts.getParameter (id))
            parameters.push_back (parameter);

    return parameters;
}

void TulmaraAudioProcessor::setEqNode (int index, const EqNode& node, bool syncParameters)
{
    // An index outside the table is ignored.
    if (index < 0 || index >= numEqNodes)
        return;

    const auto finiteOr = [] (float value, float fallback) { return std::isfinite (value) ? value : fallback; };

    EqNode stored = node;
    // A low cut always stores gain 0; a gain that is not finite becomes 0, while a frequency or Q
    // that is not finite keeps the node's current value, then each is limited to its range.
    stored.gain = node.type == EqNodeType::lowCut ? 0.0f : juce::jlimit (-12.0f, 12.0f, finiteOr (node.gain, 0.0f));
    stored.freq = juce::jlimit (20.0f, 20000.0f, finiteOr (node.freq, eqNodes[(size_t) index].freq));
    stored.q = juce::jlimit (0.3f, 8.0f, finiteOr (node.q, eqNodes[(size_t) index].q));

    // Soloing one node clears the solo flag on every other node, so at most one node is soloed.
    if (stored.solo)
        for (auto& other : eqNodes)
            other.solo = false;

    eqNodes[(size_t) index] = stored;
    // The node is published before any parameter is touched, so the audio path has the new node
    // even when no parameter follows it.
    publishEqNodes();

    // An inactive node, or a call that asks for no sync, changes the node table only.
    if (! syncParameters || ! stored.active)
        return;

    using namespace Tulmara::ParamIds;

    if (index == 0 && stored.type == EqNodeType::lowCut)
    {
        // The parameter ranges are narrower than the node's: a low cut at 2000 Hz sets lowCutHz to
        // 500 while the node keeps 2000.
        setParameterValue (lowCutHz, juce::jmin (stored.freq, 500.0f));
    }
    else if (index == 1 && stored.type == EqNodeType::bell)
    {
        // For example, a bell at 4000 Hz on node 1 writes 2500 to bell1Freq.
        setParameterValue (bell1Freq, juce::jlimit (120.0f, 2500.0f, stored.freq));
        setParameterValue (bell1Gain, stored.gain);
    }
    else if (index == 2 && stored.type == EqNodeType::bell)
    {
        setParameterValue (bell2Freq, juce::jlimit (1000.0f, 11000.0f, stored.freq));
        setParameterValue (bell2Gain, stored.gain);
    }
    else if (index == 3 && stored.type == EqNodeType::highShelf)
    {
        setParameterValue (highShelfHz, juce::jlimit (4000.0f, 18000.0f, stored.freq));
        setParameterValue (highShelfGain, stored.gain);
    }
}

//==============================================================================
void TulmaraAudioProcessor::applySettings (const Tulmara::Settings& settings)
{
    {
        // The record is copied under the lock because getStateInformation reads it there.
        const juce::ScopedLock lock (savedStateLock);
        userSettings = settings;
    }

    dspSub500AdaptiveFocus.store (settings.sub500AdaptiveFocus, std::memory_order_relaxed);
    // The ceiling is limited again here, so the audio path only ever sees a limited value.
    dspAdaptiveCeilingDb.store (Tulmara::limitAdaptiveCeilingDb (settings.adaptiveCeilingDb), std::memory_order_relaxed);
    dspNotchAuditionInvert.store (settings.notchAuditionInvert, std::memory_order_relaxed);
    // The audio path gets the gain worked out from the blend choice, not the choice itself.
    dspAuditionBlendGain.store (Tulmara::auditionBlendGainFor (settings.auditionBlend), std::memory_order_relaxed);
    dspDepthOverdrive.store (settings.depthOverdrive, std::memory_order_relaxed);
    dspMixTelemetry.store (settings.mixTelemetry, std::memory_order_relaxed);
    Tulmara::addBreadcrumb ("Updated Settings");
}

//==============================================================================
bool TulmaraAudioProcessor::isHostBypassOn() const noexcept
{
    return isOn (hostBypassValue);
}

Tulmara::RootAttributes TulmaraAudioProcessor::getRootAttributes() const noexcept
{
    Tulmara::RootAttributes a;
    a.themeIndex = uiThemeIndex.load (std::memory_order_relaxed);
    a.glowArgb = uiGlowArgb.load (std::memory_order_relaxed);
    a.tulmTextArgb = uiTulmTextArgb.load (std::memory_order_relaxed);
    a.logoArgb = uiLogoArgb.load (std::memory_order_relaxed);
    a.glowIntensity = uiGlowIntensity.load (std::memory_order_relaxed);
    a.logoStyle = uiLogoStyle.load (std::memory_order_relaxed);
    a.activePresetIdx = activePresetIdx.load (std::memory_order_relaxed);
    return a;
}

void TulmaraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The published table and the settings are copied under the lock, and the tree is then built
    // without holding it.
    NodeTable nodes;
    Tulmara::Settings settings;

    {
        const juce::ScopedLock lock (savedStateLock);
        nodes = publishedNodes;
        settings = userSettings;
    }

    auto state = apvts.copyState();
    Tulmara::writeRootAttributes (state, getRootAttributes());
    Tulmara::writeEqNodes (state, nodes);
    Tulmara::writeUserSettings (state, settings);

    // The block written here is the one parseStateBlock reads back.
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TulmaraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A rejected block changes nothing at all.
    auto state = Tulmara::parseStateBlock (data, sizeInBytes);

    if (! state.isValid())
        return;

    // Reading starts from the current values, so an attribute the state lacks keeps what the
    // processor already has.
    const auto a = Tulmara::readRootAttributes (state, getRootAttributes());
    uiThemeIndex.store (a.themeIndex, std::memory_order_relaxed);
    uiGlowArgb.store (a.glowArgb, std::memory_order_relaxed);
    uiTulmTextArgb.store (a.tulmTextArgb, std::memory_order_relaxed);
    uiLogoArgb.store (a.logoArgb, std::memory_order_relaxed);
    uiGlowIntensity.store (a.glowIntensity, std::memory_order_relaxed);
    uiLogoStyle.store (a.logoStyle, std::memory_order_relaxed);
    activePresetIdx = a.activePresetIdx;

    // The host's own state brings its host bypass back with everything else.
    restoreParameterState (state, false);
    // The nodes are restored after the parameters, so that a state without an EqNodes child
    // rebuilds the table from the restored values.
    restoreEqNodesFrom (state);

    const auto settings = state.getChildWithName ("UserSettings");

    // A state without a UserSettings child leaves the current settings as they are.
    if (settings.isValid())
        applySettings (Tulmara::readUserSettings (settings));

    // The history restarts, so undo cannot step back past the loaded state.
    resetHistory();
}

void TulmaraAudioProcessor::restoreParameterState (juce::ValueTree tree, bool keepHostBypass)
{
    using Tulmara::ParamIds::hostBypass;
    // The host bypass is read before the tree or the parameters change.
    const auto hostBypassOn = isHostBypassOn();

    // Written into the tree first, so the parameter never leaves its value on the way.
    if (keepHostBypass)
        Tulmara::setParameterValueInTree (tree, hostBypass, hostBypassOn ? 1.0f : 0.0f);

    // A parameter without a child in the tree goes to its default (the framework appends a child
    // for it and reads its missing value as the default), except a kept host bypass. The child
    // is added here with that value, so that the framework never appends one of its own, which it
    // may leave without a value: the next saved state would carry it so.
    const auto& definitions = Tulmara::getParameterDefinitions();

    for (const auto& definition : definitions)
    {
        const juce::String id (definition.id);

        // A parameter that already has a child keeps it unchanged.
        if (tree.getChildWithProperty ("id", id).isValid())
            continue;

        const auto value = keepHostBypass && id == hostBypass ? (hostBypassOn ? 1.0f : 0.0f) : definition.defaultValue;
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);
    }

    // What each parameter has to read afterwards, taken while the tree is still only ours.
    std::array<std::optional<float>, Tulmara::numParameters> restored;

    for (size_t i = 0; i < definitions.size(); ++i)
    {
        const auto child = tree.getChildWithProperty ("id", juce::String (definitions[i].id));

        // A value that is missing, unreadable or not finite leaves no entry, so that parameter is
        // not corrected afterwards.
        if (const auto* value = child.getPropertyPointer ("value"))
            if (const auto number = Tulmara::readNumber (*value); number && std::isfinite (*number))
                restored[i] = apvts.getParameter (definitions[i].id)->convertTo0to1 (Tulmara::narrowToFloat (*number));
    }

    // replaceState hands the tree over to the parameter state, which is why the values were read
    // from it beforehand.
    apvts.replaceState (tree);

    // The parameter state skips a parameter whose snapped value already equals the tree's, even
    // when the parameter holds another normalised value that snaps to it (a switch a host set to
    // 0.105 would still read 0.105 after restoring "off"). Those are set to the restored value.
    for (size_t i = 0; i < definitions.size(); ++i)
    {
        // A kept host bypass is skipped, since its value was taken from the parameter itself.
        if (! restored[i] || (keepHostBypass && juce::String (definitions[i].id) == hostBypass))
            continue;

        auto* parameter = apvts.getParameter (definitions[i].id);

        // The comparison is exact, so any leftover normalised value that differs, such as 0.105 on
        // a switch, is overwritten.
        if (parameter->getValue() != *restored[i])
            parameter->setValueNotifyingHost (*restored[i]);
    }
}

void TulmaraAudioProcessor::restoreEqNodesFrom (const juce::ValueTree& tree)
{
    // readEqNodes leaves the table untouched when there is no EqNodes child; in that case the
    // table is rebuilt from the parameters instead.
    if (Tulmara::readEqNodes (tree, eqNodes))
        publishEqNodes();
    else
        syncEqNodesFromParameters();
}

//==============================================================================
StateSnapshot TulmaraAudioProcessor::captureSnapshot()
{
    StateSnapshot snapshot;
    snapshot.state = apvts.copyState();
    snapshot.nodes = eqNodes;

    // Solo flags are cleared in every snapshot, so undo, redo and A/B switching never bring back a
    // solo.
    for (auto& node : snapshot.nodes)
        node.solo = false;

    snapshot.programIndex = activePresetIdx;
    snapshot.abSlot = abSlot;
    return snapshot;
}

void TulmaraAudioProcessor::resetHistory()
{
    history.clear();
    history.push_back (captureSnapshot());
    historyPos = 0;
}

void TulmaraAudioProcessor::pushUndoSnapshot()
{
    // While a snapshot or preset is being restored, no entry is recorded.
    if (restoringSnapshot)
        return;

    auto candidate = captureSnapshot();

    // The guard protects the lookup below when the position does not point at an entry.
    if (! history.empty() && historyPos >= 0 && historyPos < (int) history.size())
    {
        // Nothing new to keep; the entry now stands for the slot the state is in, so that a
        // step back to it returns to that slot.
        if (Tulmara::snapshotsMatch (history[(size_t) historyPos], candidate))
        {
            history[(size_t) historyPos].abSlot = abSlot;
            return;
        }

        // A new entry drops every redo entry beyond the current position.
        history.erase (history.begin() + historyPos + 1, history.end());
    }

    history.push_back (std::move (candidate));
    historyPos = (int) history.size() - 1;
}

void TulmaraAudioProcessor::applySnapshot (const StateSnapshot& snapshot)
{
    // An unfilled slot has no tree; replacing the parameter state with nothing would cut the
    // parameters off from any tree.
    if (! snapshot.state.isValid())
        return;

    // The flag is set for the rest of this method, so any pushUndoSnapshot call made during the
    // restore returns at once.
    const juce::ScopedValueSetter<bool> restoring (restoringSnapshot, true);

    // A copy, so that later edits never reach back into the history entry or slot.
    restoreParameterState (snapshot.state.createCopy(), true);

    activePresetIdx = snapshot.programIndex;
    // The stored table is published whole, with its solo flags already cleared.
    eqNodes = snapshot.nodes;
    publishEqNodes();
}

bool TulmaraAudioProcessor::canUndo() const noexcept
{
    // There must be an entry before the current one to step back to.
    return historyPos > 0 && historyPos < (int) history.size();
}

bool TulmaraAudioProcessor::canRedo() const noexcept
{
    return historyPos >= 0 && historyPos + 1 < (int) history.size();
}

bool TulmaraAudioProcessor::undo()
{
    if (! canUndo())
        return false;

    // The position moves first, then the entry at the new position is applied.
    --historyPos;
    applyHistoryEntry();
    return true;
}

bool TulmaraAudioProcessor::redo()
{
    if (! canRedo())
        return false;

    ++historyPos;
    applyHistoryEntry();
    return true;
}

void TulmaraAudioProcessor::applyHistoryEntry()
{
    // A step across an A/B switch goes back to the slot the state was in, so that the next switch
    // stores it in its own slot.
    const auto& entry = history[(size_t) historyPos];
    applySnapshot (entry);
    // The slot is set after the restore, so the next toggle saves into the slot this state belongs
    // to.
    abSlot = entry.abSlot;
}

void TulmaraAudioProcessor::toggleABSlot()
{
    // Any slot value other than 1 counts as slot 0.
    const auto active = abSlot == 1 ? 1 : 0;
    const auto other = 1 - active;

    abSlots[(size_t) active] = captureSnapshot();
    abSlotFilled[(size_t) active] = true;

    // On the first switch the other slot gets the same state, so that switch changes nothing
    // audible.
    if (! abSlotFilled[(size_t) other])
    {
        abSlots[(size_t) other] = captureSnapshot();
        abSlotFilled[(size_t) other] = true;
    }

    abSlot = other;
    // The snapshot is applied before the undo entry is pushed, so the restoring flag has been
    // cleared by the time pushUndoSnapshot runs.
    applySnapshot (abSlots[(size_t) other]);
    pushUndoSnapshot();
}

void TulmaraAudioProcessor::copyActiveSlotToOther()
{
    // Both slots receive the current state, so afterwards A and B hold the same state.
    for (size_t slot = 0; slot < abSlots.size(); ++slot)
    {
        abSlots[slot] = captureSnapshot();
        abSlotFilled[slot] = true;
    }
}

//==============================================================================
bool TulmaraAudioProcessor::saveUserPreset (const juce::String& typedName)
{
    const auto name = Tulmara::sanitisePresetName (typedName);

    // A name that is empty after sanitising is refused.
    if (name.isEmpty())
        return false;

    const auto folder = Tulmara::getUserPresetFolder();
    // An existing preset file with this name is overwritten; otherwise a new file named after the
    // preset is created.
    auto file = Tulmara::findUserPresetFile (folder, name);

    if (file == juce::File())
        file = folder.getChildFile (name + Tulmara::userPresetExtension);

    auto state = apvts.copyState();
    state.setProperty ("presetName", name, nullptr);
    // A preset holds the parameter tree, its name and the node table, but not the root attributes
    // or the user settings.
    Tulmara::writeEqNodes (state, eqNodes);

    if (! Tulmara::writeUserPresetFile (state, file))
        return false;

    // The current state is now that preset, as after loading it.
    activePresetIdx = -1;
    return true;
}

std::vector<Tulmara::UserPresetEntry> TulmaraAudioProcessor::listUserPresets() const
{
    return Tulmara::listUserPresets (Tulmara::getUserPresetFolder());
}

bool TulmaraAudioProcessor::loadUserPreset (const juce::File& file)
{
    // A file that cannot be read as a valid state loads nothing and changes nothing.
    auto state = Tulmara::readUserPresetFile (file);

    if (! state.isValid())
        return false;

    {
        // The preset makes one undo entry, after it has fully arrived.
        const juce::ScopedValueSetter<bool> restoring (restoringSnapshot, true);
        // The host bypass is kept, so loading a preset never changes it.
        restoreParameterState (state, true);
        restoreEqNodesFrom (state);
        activePresetIdx = -1;
    }

    // The preset makes one undo entry, pushed after the flag is cleared.
    pushUndoSnapshot();
    return true;
}

bool TulmaraAudioProcessor::deleteUserPreset (const juce::String& typedName)
{
    const auto name = Tulmara::sanitisePresetName (typedName);
    const auto file = Tulmara::findUserPresetFile (Tulmara::getUserPresetFolder(), name);

    // Returns false when no such file exists or it cannot be deleted.
    return file.existsAsFile() && file.deleteFile();
}
