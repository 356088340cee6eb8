/*
 * Helpers shared by the processor state tests, which move a TulmaraAudioProcessor's state between
 * saved blocks, value trees and live parameters. savedTree and stateBlock both read through
 * getStateInformation, and restore feeds a block back through setStateInformation. blockFromTree
 * builds a block from an edited tree. expectAllFinite checks every number the processor exposes.
 * ParameterChangeCounter lets a test count the host-visible notifications of one parameter while
 * setHostBypass changes it through the processor's own setter.
 */
#pragma once

#include "processor/ParameterLayout.h"
#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace StateTest
{
/** The tree inside a block written by getStateInformation. */
inline juce::ValueTree savedTree (TulmaraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // getXmlFromBinary returns null for a block that does not hold binary XML, and the helper then
    // returns an invalid tree so callers can test isValid.
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

inline juce::MemoryBlock blockFromTree (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    // The tree must be valid, because the result of createXml is dereferenced directly.
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
    return block;
}

inline void restore (TulmaraAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock stateBlock (TulmaraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline float parameter (TulmaraAudioProcessor& processor, const char* id)
{
    // Unknown ids are not handled: the pointer from getRawParameterValue is dereferenced at once,
    // so id must name an existing parameter.
    return processor.apvts.getRawParameterValue (id)->load();
}

inline juce::ValueTree paramChild (const juce::ValueTree& tree, const juce::String& id)
{
    // Each parameter is a child carrying an "id" property. The result is the first child with that
    // id, or an invalid tree when there is none.
    return tree.getChildWithProperty ("id", id);
}

/** Every number the processor can hand to the engine or draw with is finite. */
inline void expectAllFinite (TulmaraAudioProcessor& processor)
{
    // Both calls must return the same type for the initializer list to compile, so the display
    // values are checked field for field like the engine's.
    for (const auto& p : { processor.makeDspParameters(), processor.makeDisplayParameters() })
    {
        for (auto v : { p.depth, p.sharpness, p.selectivity, p.curveSmooth, p.transientGuard, p.attackMs,
                        p.releaseMs, p.stereoLink, p.msBalance, p.mix, p.adaptiveCeilingDb, p.auditionBlendGain })
            EXPECT_TRUE (std::isfinite (v));

        for (const auto& node : p.nodes)
            EXPECT_TRUE (std::isfinite (node.freq) && std::isfinite (node.gain) && std::isfinite (node.q));
    }

    // Streaming the id into the failure names the parameter that went non-finite.
    for (const auto& definition : Tulmara::getParameterDefinitions())
        EXPECT_TRUE (std::isfinite (parameter (processor, definition.id))) << definition.id;

    EXPECT_TRUE (std::isfinite (processor.uiGlowIntensity.load()));
    EXPECT_TRUE (std::isfinite (processor.userSettings.adaptiveCeilingDb));
}

/** Counts every change notification of one parameter, the host's view of it. */
struct ParameterChangeCounter : juce::AudioProcessorParameter::Listener
{
    // Registers in the constructor and deregisters in the destructor, so the counter must not
    // outlive the parameter it watches.
    explicit ParameterChangeCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterChangeCounter() override { parameter.removeListener (this); }

    // Every value callback counts, whatever the index or value, while gesture callbacks are
    // ignored.
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    int changes = 0;
};

inline juce::AudioProcessorParameter& hostBypassParameter (TulmaraAudioProcessor& processor)
{
    return *processor.getBypassParameter();
}

inline void setHostBypass (TulmaraAudioProcessor& processor, bool on)
{
    // On maps to 1 and off to 0.
    processor.setParameterValue (Tulmara::ParamIds::hostBypass, on ? 1.0f : 0.0f);
}
} // namespace StateTest
