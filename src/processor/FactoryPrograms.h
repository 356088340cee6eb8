#pragma once

#include <utility>
#include <vector>

namespace Tulmara
{
constexpr int numPrograms = 7;
constexpr int initProgramIndex = 6;

/** Program name for an index clamped to 0..6. */
const char* getProgramName (int index) noexcept;

/** The parameter writes of a program, in the order they are made: (parameter ID, plain value).
    The index is clamped to 0..6; 6 is INIT, which resets everything but the host bypass. */
std::vector<std::pair<const char*, float>> getProgramValues (int index);
} // namespace Tulmara
