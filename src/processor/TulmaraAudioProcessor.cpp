#include "TulmaraAudioProcessor.h"

#include "FactoryPrograms.h"
#include "ParameterLayout.h"
#include "../diagnostics/CrashHandler.h"
#include "../diagnostics/Diagnostics.h"

namespace
{
constexpr int reportedLatency = ResonanceEngine::fftSize;

bool isOn (const std::atomic<float>* value) noexcept
{
    return value != nullptr && value->load() > 0.5f;
}
} // namespace

TulmaraAudioProcessor::TulmaraAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "TulmaraState", Tulmara::buildParameterLayout())
{
    engine.prepare (48000.0);
    engine.reset();

    using namespace Tulmara::ParamIds;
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

    syncEqNodesFromParameters();

    Tulmara::getDiagnosticsState();
    Tulmara::installCrashHandler();
    Tulmara::addBreadcrumb ("TulmaraAudioProcessor constructed");
}

TulmaraAudioProcessor::~TulmaraAudioProcessor() = default;

//==============================================================================
const juce::String TulmaraAudioProcessor::getName() const { return "Tulmara"; }
double TulmaraAudioProcessor::getTailLengthSeconds() const { return 0.1; }
bool TulmaraAudioProcessor::acceptsMidi() const { return false; }
bool TulmaraAudioProcessor::producesMidi() const { return false; }
bool TulmaraAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorParameter* TulmaraAudioProcessor::getBypassParameter() const
{
    return apvts.getParameter (Tulmara::ParamIds::hostBypass);
}

juce::AudioProcessorEditor* TulmaraAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool TulmaraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

//==============================================================================
void TulmaraAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.prepare (sampleRate);
    engine.reset();
    setLatencySamples (reportedLatency);
    Tulmara::recordAudioConfig (sampleRate, samplesPerBlock, getTotalNumOutputChannels());
}

void TulmaraAudioProcessor::releaseResources()
{
    engine.reset();
}

void TulmaraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const auto p = makeDspParameters();
    engine.process (buffer, p);
}

void TulmaraAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    auto p = makeDspParameters();
    p.bypass = true;
    engine.process (buffer, p);
}

//==============================================================================
void TulmaraAudioProcessor::fillControlValues (DspParameters& p) const noexcept
{
    p.depth = depthValue->load();
    p.sharpness = sharpnessValue->load();
    p.selectivity = selectivityValue->load();
    p.curveSmooth = curveSmoothValue->load();
    p.transientGuard = transientGuardValue->load();
    p.attackMs = attackMsValue->load();
    p.releaseMs = releaseMsValue->load();
    p.stereoLink = stereoLinkValue->load();
    p.msBalance = msBalanceValue->load();
    p.mix = mixValue->load();

    p.hardMode = isOn (hardModeValue);
    p.deltaListen = isOn (deltaListenValue);
    p.autoGain = isOn (autoGainValue);
    p.bypass = isOn (bypassValue) || isOn (hostBypassValue);

    p.sub500AdaptiveFocus = dspSub500AdaptiveFocus.load (std::memory_order_relaxed);
    p.adaptiveCeilingDb = dspAdaptiveCeilingDb.load (std::memory_order_relaxed);
    p.notchAuditionInvert = dspNotchAuditionInvert.load (std::memory_order_relaxed);
    p.auditionBlendGain = dspAuditionBlendGain.load (std::memory_order_relaxed);
    p.depthOverdrive = juce::jlimit (0, 2, dspDepthOverdrive.load (std::memory_order_relaxed));
    p.mixTelemetry = juce::jlimit (0, 2, dspMixTelemetry.load (std::memory_order_relaxed));
}

DspParameters TulmaraAudioProcessor::makeDspParameters() const noexcept
{
    DspParameters p;
    fillControlValues (p);
    eqNodeBuffer.update();
    p.nodes = eqNodeBuffer.readSlot();
    return p;
}

DspParameters TulmaraAudioProcessor::makeDisplayParameters() const noexcept
{
    DspParameters p;
    fillControlValues (p);
    p.nodes = eqNodes;
    return p;
}

//==============================================================================
int TulmaraAudioProcessor::getNumPrograms() { return Tulmara::numPrograms; }
int TulmaraAudioProcessor::getCurrentProgram() { return activePresetIdx; }
void TulmaraAudioProcessor::changeProgramName (int, const juce::String&) {}

const juce::String TulmaraAudioProcessor::getProgramName (int index)
{
    return Tulmara::getProgramName (index);
}

void TulmaraAudioProcessor::setCurrentProgram (int index)
{
    if (index == Tulmara::initProgramIndex)
        loadInitPreset();
    else
        loadFactoryPreset (index);
}

void TulmaraAudioProcessor::loadInitPreset()
{
    activePresetIdx = Tulmara::initProgramIndex;

    for (const auto& [id, value] : Tulmara::getProgramValues (Tulmara::initProgramIndex))
        setParameterValue (id, value);

    syncEqNodesFromParameters();
}

void TulmaraAudioProcessor::loadFactoryPreset (int index)
{
    activePresetIdx = juce::jlimit (0, Tulmara::initProgramIndex - 1, index);

    for (const auto& [id, value] : Tulmara::getProgramValues (activePresetIdx))
        setParameterValue (id, value);

    syncEqNodesFromParameters();
}

//==============================================================================
void TulmaraAudioProcessor::setParameterValue (const char* id, float plainValue)
{
    if (auto* parameter = apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void TulmaraAudioProcessor::publishEqNodes()
{
    eqNodeBuffer.write (eqNodes);
}

void TulmaraAudioProcessor::syncEqNodesFromParameters()
{
    eqNodes.fill (EqNode {});

    auto makeNode = [] (EqNodeType type, float freq, float gain, float q)
    {
        EqNode node;
        node.active = true;
        node.type = type;
        node.freq = freq;
        node.gain = gain;
        node.q = q;
        return node;
    };

    eqNodes[0] = makeNode (EqNodeType::lowCut, lowCutHzValue->load(), 0.0f, 1.0f);
    eqNodes[1] = makeNode (EqNodeType::bell, bell1FreqValue->load(), bell1GainValue->load(), 1.2f);
    eqNodes[2] = makeNode (EqNodeType::bell, bell2FreqValue->load(), bell2GainValue->load(), 1.1f);
    eqNodes[3] = makeNode (EqNodeType::highShelf, highShelfHzValue->load(), highShelfGainValue->load(), 1.0f);

    publishEqNodes();
}

void TulmaraAudioProcessor::setEqNode (int index, const EqNode& node, bool syncParameters)
{
    if (index < 0 || index >= numEqNodes)
        return;

    const auto finiteOr = [] (float value, float fallback) { return std::isfinite (value) ? value : fallback; };

    EqNode stored = node;
    stored.gain = node.type == EqNodeType::lowCut ? 0.0f : juce::jlimit (-12.0f, 12.0f, finiteOr (node.gain, 0.0f));
    stored.freq = juce::jlimit (20.0f, 20000.0f, finiteOr (node.freq, eqNodes[(size_t) index].freq));
    stored.q = juce::jlimit (0.3f, 8.0f, finiteOr (node.q, eqNodes[(size_t) index].q));

    if (stored.solo)
        for (auto& other : eqNodes)
            other.solo = false;

    eqNodes[(size_t) index] = stored;
    publishEqNodes();

    if (! syncParameters || ! stored.active)
        return;

    using namespace Tulmara::ParamIds;

    if (index == 0 && stored.type == EqNodeType::lowCut)
    {
        setParameterValue (lowCutHz, juce::jmin (stored.freq, 500.0f));
    }
    else if (index == 1 && stored.type == EqNodeType::bell)
    {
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
    userSettings = settings;
    dspSub500AdaptiveFocus.store (settings.sub500AdaptiveFocus, std::memory_order_relaxed);
    dspAdaptiveCeilingDb.store (Tulmara::limitAdaptiveCeilingDb (settings.adaptiveCeilingDb), std::memory_order_relaxed);
    dspNotchAuditionInvert.store (settings.notchAuditionInvert, std::memory_order_relaxed);
    dspAuditionBlendGain.store (Tulmara::auditionBlendGainFor (settings.auditionBlend), std::memory_order_relaxed);
    dspDepthOverdrive.store (settings.depthOverdrive, std::memory_order_relaxed);
    dspMixTelemetry.store (settings.mixTelemetry, std::memory_order_relaxed);
    Tulmara::addBreadcrumb ("Updated Settings");
}

//==============================================================================
void TulmaraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void TulmaraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (apvts.state.getType()))
            apvts.replaceState (juce::ValueTree::fromXml (*xml));
}
