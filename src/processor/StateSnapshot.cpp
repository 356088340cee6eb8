#include "StateSnapshot.h"

#include "NumberText.h"
#include "ParameterLayout.h"

#include <cmath>

namespace Tulmara
{
namespace
{
    bool nodesMatch (const EqNode& e, const EqNode& c)
    {
        if (e.active != c.active || e.bypassed != c.bypassed || e.type != c.type)
            return false;

        if (! e.active)
            return true;

        return std::abs (e.freq - c.freq) <= 0.05f
            && std::abs (e.gain - c.gain) <= 0.01f
            && std::abs (e.q - c.q) <= 0.005f;
    }

    /** Two "value" attributes narrowed to float within 0.0001. A tree may carry children from
        outside whose values are any text, so they are read with the strict parser (text that is
        not a number as 0); two values that are not finite match when they are the same. */
    bool valuesMatch (const juce::var& e, const juce::var& c)
    {
        const auto a = narrowToFloat (readNumber (e).value_or (0.0));
        const auto b = narrowToFloat (readNumber (c).value_or (0.0));

        if (! std::isfinite (a) || ! std::isfinite (b))
            return (std::isnan (a) && std::isnan (b)) || a == b;

        return std::abs (a - b) <= 0.0001f;
    }
} // namespace

bool snapshotsMatch (const StateSnapshot& entry, const StateSnapshot& candidate)
{
    for (size_t i = 0; i < entry.nodes.size(); ++i)
        if (! nodesMatch (entry.nodes[i], candidate.nodes[i]))
            return false;

    // A missing tree has no children, so it matches only another empty one.
    const auto numChildren = entry.state.getNumChildren();

    if (numChildren != candidate.state.getNumChildren())
        return false;

    static const juce::Identifier idKey ("id"), valueKey ("value");

    for (int i = 0; i < numChildren; ++i)
    {
        const auto e = entry.state.getChild (i);

        if (e[idKey].toString() == ParamIds::hostBypass)
            continue;

        const auto c = candidate.state.getChild (i);

        if (! valuesMatch (e[valueKey], c[valueKey]))
            return false;
    }

    return true;
}
} // namespace Tulmara
