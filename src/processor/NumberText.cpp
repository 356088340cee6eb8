/*
 * Reads decimal number text by checking its whole form by hand and only then converting with
 * std::from_chars. Text with a bad form is therefore refused before any conversion, and results
 * beyond a double's range are decided from the digits. The sign is removed first and applied last,
 * because from_chars accepts no leading plus. readNumber routes juce::var values into the parser,
 * and narrowToFloat brings the resulting doubles into float range.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace Tulmara
{
namespace
{
    bool isAsciiSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    // Only text is folded, and only A-Z, so lowerCaseWord must already be lower case.
    bool equalsIgnoringCase (std::string_view text, std::string_view lowerCaseWord) noexcept
    {
        if (text.size() != lowerCaseWord.size())
            return false;

        for (size_t i = 0; i < text.size(); ++i)
        {
            const auto c = text[i];
            const auto lower = c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;

            if (lower != lowerCaseWord[i])
                return false;
        }

        return true;
    }

    size_t countDigits (std::string_view text, size_t from) noexcept
    {
        auto end = from;

        while (end < text.size() && isDigit (text[end]))
            ++end;

        return end - from;
    }
} // namespace

std::optional<double> parseNumberText (juce::StringRef text)
{
    // The accepted forms are plain ASCII, and no byte of a multi-byte UTF-8 character is, so the
    // bytes can be read directly.
    const auto* bytes = text.text.getAddress();
    // A null text reads as empty, which fails the digit check and gives no number.
    std::string_view s (bytes, bytes != nullptr ? std::strlen (bytes) : 0);

    while (! s.empty() && isAsciiSpace (s.front()))
        s.remove_prefix (1);

    while (! s.empty() && isAsciiSpace (s.back()))
        s.remove_suffix (1);

    const bool negative = ! s.empty() && s.front() == '-';
    auto unsignedPart = s;

    if (! s.empty() && (s.front() == '-' || s.front() == '+'))
        unsignedPart.remove_prefix (1);

    const auto sign = negative ? -1.0 : 1.0;

    // The sign is not applied here, so "-nan" reads as NaN.
    if (equalsIgnoringCase (unsignedPart, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (equalsIgnoringCase (unsignedPart, "inf") || equalsIgnoringCase (unsignedPart, "infinity"))
        return sign * std::numeric_limits<double>::infinity();

    // Mantissa: digits, an optional point, digits; at least one digit in all.
    const auto integerDigits = countDigits (unsignedPart, 0);
    auto pos = integerDigits;
    size_t fractionDigits = 0;

    // "5." and ".5" pass here, while a lone "." has no digits and is refused just below, as is
    // "--5", whose second minus is not a digit.
    if (pos < unsignedPart.size() && unsignedPart[pos] == '.')
    {
        fractionDigits = countDigits (unsignedPart, pos + 1);
        pos += 1 + fractionDigits;
    }

    if (integerDigits + fractionDigits == 0)
        return std::nullopt;

    const auto mantissaEnd = pos;

    // Exponent: e or E, an optional sign, at least one digit. Its size is tracked only to tell an
    // overflow from an underflow, saturating far beyond any double's range.
    long exponent = 0;

    if (pos < unsignedPart.size() && (unsignedPart[pos] == 'e' || unsignedPart[pos] == 'E'))
    {
        ++pos;
        const bool negativeExponent = pos < unsignedPart.size() && unsignedPart[pos] == '-';

        if (pos < unsignedPart.size() && (unsignedPart[pos] == '-' || unsignedPart[pos] == '+'))
            ++pos;

        const auto exponentDigits = countDigits (unsignedPart, pos);

        if (exponentDigits == 0)
            return std::nullopt;

        // The cap keeps a long run of digits such as 1e99999999999 from overflowing a long, and
        // still leaves it far past any double's exponent.
        for (size_t i = 0; i < exponentDigits; ++i)
            exponent = juce::jmin (exponent * 10 + (unsignedPart[pos + i] - '0'), 1000000L);

        pos += exponentDigits;

        if (negativeExponent)
            exponent = -exponent;
    }

    // Trailing text such as "12abc", or an exponent marker with no digits, leaves pos short of the
    // end.
    if (pos != unsignedPart.size())
        return std::nullopt;

    double value = 0.0;
    const auto* first = unsignedPart.data();
    const auto* last = first + unsignedPart.size();
    const auto [end, error] = std::from_chars (first, last, value, std::chars_format::general);

    if (error == std::errc::result_out_of_range)
    {
        // The decimal magnitude of the first significant digit decides between the two.
        long magnitude = 0;
        bool found = false;

        for (size_t i = 0; i < mantissaEnd && ! found; ++i)
        {
            if (unsignedPart[i] == '.' || unsignedPart[i] == '0')
                continue;

            found = true;
            // Digits left of the point count up from zero and digits right of it count down:
            // "12e400" gives magnitude 1 and 401 in all, so infinity; "0.0001e-400" finds the 1 at
            // index 5, giving -4 and -404 in all, so zero.
            magnitude = i < integerDigits ? (long) (integerDigits - i) - 1 : -(long) (i - integerDigits);
        }

        if (! found)
            return sign * 0.0;

        return magnitude + exponent > 0 ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;
    }

    // After the checks above this should not occur, but any other error or partly read text still
    // gives no number.
    if (error != std::errc() || end != last)
        return std::nullopt;

    return sign * value;
}

std::optional<double> readNumber (const juce::var& value)
{
    // Booleans convert through the var's number conversion, so true reads as 1.0.
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        return (double) value;

    if (value.isString())
        return parseNumberText (value.toString());

    return std::nullopt;
}

float narrowToFloat (double value) noexcept
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();

    // Values past the largest float become infinity, not an out-of-range cast; NaN fails both
    // comparisons and passes through.
    if (value > largest)
        return std::numeric_limits<float>::infinity();

    if (value < -largest)
        return -std::numeric_limits<float>::infinity();

    return (float) value; // NaN narrows to NaN
}
} // namespace Tulmara
