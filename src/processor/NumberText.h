#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Numbers that arrive as text from outside (saved states, preset files), read without the
    framework's text conversions: its integer reader negates the most negative value and its
    floating-point reader accumulates long exponents in an int, both undefined behaviour on
    hostile text.
*/
namespace Tulmara
{
/** The value of a text that is exactly one decimal number, white space around it aside: an
    optional sign, digits with an optional decimal point (at least one digit in all) and an
    optional exponent; or "nan", "inf" or "infinity" in any case, with an optional sign. Numbers
    beyond the range of a double read as infinity, numbers too small for it as zero. Anything
    else (hexadecimal, trailing text, an empty text) is not a number. */
std::optional<double> parseNumberText (juce::StringRef text);

/** The number a value holds: numbers as they are, booleans as 0 or 1, text through
    parseNumberText. Nothing for text that is not a number and for every other kind of value
    (void, binary data, objects, arrays). */
std::optional<double> readNumber (const juce::var& value);

/** A double narrowed to float without undefined behaviour: values beyond the float range
    become infinities of their sign. */
float narrowToFloat (double value) noexcept;
} // namespace Tulmara
