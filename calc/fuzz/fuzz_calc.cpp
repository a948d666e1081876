// Input: a flag byte (bit 0 is UnitSet), then the four entry texts separated
// by the byte 0xFF. Every other byte is one code unit of that value, so seeds
// stay readable, except 0xFE, which takes the next two bytes as one code unit
// (little-endian) to reach the rest of UTF-16.

#include "calc/bmi.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

constexpr std::uint8_t FieldEnd = 0xFF;
constexpr std::uint8_t WideUnit = 0xFE;

struct Input {
    bool UnitSet = false;
    std::array<std::u16string, 4> fields; // h1, h2, w1, w2
};

Input decode(const std::uint8_t *data, std::size_t size)
{
    Input input;
    if (size == 0)
        return input;
    input.UnitSet = (data[0] & 1) != 0;
    std::size_t field = 0;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == FieldEnd) {
            field = std::min(field + 1, input.fields.size() - 1);
        } else if (data[i] == WideUnit && i + 2 < size) {
            input.fields[field] += static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8));
            i += 2;
        } else {
            input.fields[field] += static_cast<char16_t>(data[i]);
        }
    }
    return input;
}

void require(bool property)
{
    if (!property)
        __builtin_trap();
}

bool sameDouble(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

std::u16string shortestText(double value)
{
    std::array<char, 32> buffer;
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::u16string(buffer.data(), written.ptr);
}

std::u16string withoutLeadingBlanks(const std::u16string &text)
{
    const auto first = text.find_first_not_of(u" \t");
    return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

// The reading's grammar, written out on its own: blanks, one optional sign,
// digits with an optional "." and digits (at least one digit in all), an
// optional exponent with an optional sign and at least one digit, blanks.
bool inGrammar(std::u16string_view text)
{
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    std::size_t i = 0;
    const auto take = [&](auto accepts) {
        const std::size_t start = i;
        while (i < text.size() && accepts(text[i]))
            ++i;
        return i - start;
    };
    const auto takeOne = [&](auto accepts) {
        if (i == text.size() || !accepts(text[i]))
            return false;
        ++i;
        return true;
    };
    const auto isSign = [](char16_t c) { return c == u'+' || c == u'-'; };

    take(isBlank);
    takeOne(isSign);
    std::size_t digits = take(isDigit);
    if (takeOne([](char16_t c) { return c == u'.'; }))
        digits += take(isDigit);
    if (digits == 0)
        return false;
    if (takeOne([](char16_t c) { return c == u'e' || c == u'E'; })) {
        takeOne(isSign);
        if (take(isDigit) == 0)
            return false;
    }
    take(isBlank);
    return i == text.size();
}

bool hasMessage(const CalcOutcome &outcome, std::u16string_view message)
{
    return outcome.Message == message && outcome.ResultText.empty();
}

void checkNumber(const std::u16string &text)
{
    const bool numeric = IsNumericText(text);
    const double value = TextToReal(text);
    require(numeric == inGrammar(text));
    require(numeric != std::isnan(value));

    // Blanks around a text never change how it reads.
    const std::u16string padded = u" \t" + text + u"\t ";
    require(IsNumericText(padded) == numeric);
    if (!numeric)
        return;
    require(sameDouble(TextToReal(padded), value));

    if (std::isfinite(value)) {
        // Its shortest form reads back as the same double.
        require(sameDouble(TextToReal(shortestText(value)), value));
    } else {
        // Too large for a double: the calculation says so, as height or weight.
        constexpr std::u16string_view outOfRange =
            u"You didnt enter values that give a BMI within range";
        require(hasMessage(CalcBmi(true, text, u"", u"75", u""), outOfRange));
        require(hasMessage(CalcBmi(true, u"180", u"", text, u""), outOfRange));
    }
    if (value == 0) {
        // Zero, or too small for a double: a zero height, a weight of nothing.
        require(hasMessage(CalcBmi(true, text, u"", u"75", u""),
                           u"You didnt enter a non-zero value for height"));
        require(CalcBmi(true, u"180", u"", text, u"").ResultText == u"0.00");
    }

    // A letter after it spoils it.
    require(!IsNumericText(text + u"x"));

    // One sign in front negates it or keeps it; a second sign spoils it.
    const std::u16string bare = withoutLeadingBlanks(text);
    if (bare.front() == u'+' || bare.front() == u'-') {
        require(!IsNumericText(u"-" + bare) && !IsNumericText(u"+" + bare));
    } else {
        require(sameDouble(TextToReal(u"-" + bare), -value));
        require(sameDouble(TextToReal(u"+" + bare), value));
    }
}

bool looksLikeResult(std::u16string_view text)
{
    if (text == u"-0.00")
        return false;
    if (!text.empty() && text.front() == u'-')
        text.remove_prefix(1);
    const auto point = text.find(u'.');
    if (point == 0 || point == std::u16string_view::npos || text.size() != point + 3)
        return false;
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(point), isDigit) &&
           isDigit(text[point + 1]) && isDigit(text[point + 2]);
}

bool isKnownMessage(std::u16string_view message)
{
    constexpr std::array<std::u16string_view, 8> messages{
        u"You didnt enter a numerical value for height (centimeters)",
        u"You didnt enter a numerical value for wieght (kg)",
        u"You didnt enter a numerical value for height (feet)",
        u"You didnt enter a numerical value for height (inches)",
        u"You didnt enter a numerical value for wieght (lbs)",
        u"You didnt enter a numerical value for weight (ounces)",
        u"You didnt enter a non-zero value for height",
        u"You didnt enter values that give a BMI within range",
    };
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

void checkOutcome(const Input &input)
{
    const auto &[h1, h2, w1, w2] = input.fields;
    const CalcOutcome outcome = CalcBmi(input.UnitSet, h1, h2, w1, w2);
    require(outcome.Message.empty() != outcome.ResultText.empty());
    require(outcome.Message.empty() || isKnownMessage(outcome.Message));
    require(outcome.ResultText.empty() || looksLikeResult(outcome.ResultText));

    // The metric scale never looks at the second fields.
    if (input.UnitSet) {
        const CalcOutcome without = CalcBmi(true, h1, u"x", w1, u"x");
        require(without.Message == outcome.Message && without.ResultText == outcome.ResultText);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Input input = decode(data, size);
    for (const std::u16string &field : input.fields)
        checkNumber(field);
    checkOutcome(input);
    return 0;
}
