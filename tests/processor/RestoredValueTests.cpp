#include "StateTestSupport.h"

#include <functional>

namespace
{
using namespace StateTest;

/** A normalised value away from `normalised` that the parameter still snaps to the same step, as
    a host's own value can be (0.105 on a switch that is off). */
float sameStepNeighbour (juce::RangedAudioParameter& parameter, float normalised)
{
    const auto& range = parameter.getNormalisableRange();
    const auto plain = parameter.convertFrom0to1 (normalised);
    const auto towardsStart = plain + range.interval > range.end;
    const auto nextStep = parameter.convertTo0to1 (towardsStart ? plain - range.interval : plain + range.interval);
    return normalised + 0.21f * (nextStep - normalised);
}

/** One way a saved state comes back: prepare captures the current state, restore brings it back
    (after the host has moved a parameter by less than a step). */
struct RestorePath
{
    const char* name;
    bool keepsHostBypass;
    std::function<std::function<void()> (TulmaraAudioProcessor&)> prepare;
};

TEST (RestoredValues, EveryParameterReadsBackExactlyTheSavedValue)
{
    const RestorePath paths[] = {
        { "host state", false, [] (TulmaraAudioProcessor& p)
          {
              auto block = std::make_shared<juce::MemoryBlock> (stateBlock (p));
              return std::function<void()> ([&p, block] { restore (p, *block); });
          } },
        { "user preset", true, [] (TulmaraAudioProcessor& p)
          {
              auto file = std::make_shared<juce::TemporaryFile> (".tulmpreset");
              auto tree = p.apvts.copyState();
              EXPECT_TRUE (tree.createXml()->writeTo (file->getFile()));
              return std::function<void()> ([&p, file] { EXPECT_TRUE (p.loadUserPreset (file->getFile())); });
          } },
        { "undo", true, [] (TulmaraAudioProcessor& p)
          {
              p.pushUndoSnapshot();
              p.eqNodes[8].active = true;
              p.publishEqNodes();
              p.pushUndoSnapshot();
              return std::function<void()> ([&p] { EXPECT_TRUE (p.undo()); });
          } },
        { "redo", true, [] (TulmaraAudioProcessor& p)
          {
              p.pushUndoSnapshot();
              p.eqNodes[8].active = true;
              p.publishEqNodes();
              p.pushUndoSnapshot();
              EXPECT_TRUE (p.undo());
              return std::function<void()> ([&p] { EXPECT_TRUE (p.redo()); });
          } },
        { "A/B", true, [] (TulmaraAudioProcessor&)
          {
              // Switching captures the state into the slot it leaves and applies the other one,
              // filled from the same state; the captured value is the snapped one.
              return std::function<void()> ();
          } },
    };

    for (const auto& definition : Tulmara::getParameterDefinitions())
    {
        // Switches are checked saved off and saved on, the others at one value inside the range.
        std::vector<float> savedPlainValues { definition.isSwitch ? 0.0f : definition.start + 0.3f * (definition.end - definition.start) };

        if (definition.isSwitch)
            savedPlainValues.push_back (1.0f);

        for (const auto savedPlain : savedPlainValues)
        {
            for (const auto& path : paths)
            {
                const bool isHostBypass = juce::String (definition.id) == Tulmara::ParamIds::hostBypass;

                if (path.keepsHostBypass && isHostBypass)
                    continue;

                SCOPED_TRACE (testing::Message() << definition.id << " saved as " << savedPlain << ", restored by " << path.name);

                TulmaraAudioProcessor processor;
                auto& param = *processor.apvts.getParameter (definition.id);
                processor.setParameterValue (definition.id, savedPlain);
                const auto saved = param.getValue();

                auto restoreIt = path.prepare (processor);

                const auto nudged = sameStepNeighbour (param, saved);
                ASSERT_NE (nudged, saved);
                ASSERT_EQ (param.convertFrom0to1 (nudged), param.convertFrom0to1 (saved));
                param.setValueNotifyingHost (nudged);

                if (restoreIt)
                    restoreIt();
                else
                    processor.toggleABSlot();

                EXPECT_EQ (param.getValue(), saved);
                EXPECT_EQ (parameter (processor, definition.id), param.convertFrom0to1 (saved));
            }
        }
    }
}
} // namespace
