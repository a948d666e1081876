// Input: a flag byte (bit 0 is UnitSet), then the four entry texts separated
// by the byte 0xFF. Every other byte is one code unit of that value, so seeds
// stay readable, except 0xFE, which takes the next two bytes as one code unit
// (little-endian) to reach the rest of UTF-16. Every input is read with "."
// and with "," as the decimal separator.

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
constexpr std::array<char16_t, 2> Separators{u'.', u','};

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

// The text with each separator as ".", and the other way round.
std::u16string withPoint(std::u16string text, char16_t separator)
{
    std::replace(text.begin(), text.end(), separator, u'.');
    return text;
}

std::u16string withSeparator(std::u16string text, char16_t separator)
{
    std::replace(text.begin(), text.end(), u'.', separator);
    return text;
}

// The reading's grammar, written out on its own: blanks, one optional sign,
// digits with an optional "." or separator and digits (at least one digit in
// all), an optional exponent with an optional sign and at least one digit,
// blanks.
bool inGrammar(std::u16string_view text, char16_t separator)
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
    if (takeOne([separator](char16_t c) { return c == u'.' || c == separator; }))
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

void checkNumber(const std::u16string &text, char16_t separator)
{
    const bool numeric = IsNumericText(text, separator);
    const double value = TextToReal(text, separator);
    require(numeric == inGrammar(text, separator));
    require(numeric != std::isnan(value));

    // The separator reads as "." would.
    const std::u16string pointed = withPoint(text, separator);
    require(IsNumericText(pointed) == numeric);

    // Blanks around a text never change how it reads.
    const std::u16string padded = u" \t" + text + u"\t ";
    require(IsNumericText(padded, separator) == numeric);
    if (!numeric)
        return;
    require(sameDouble(TextToReal(pointed), value));
    require(sameDouble(TextToReal(padded, separator), value));

    if (std::isfinite(value)) {
        // Its shortest form reads back as the same double, with either separator.
        const std::u16string shortest = shortestText(value);
        require(sameDouble(TextToReal(shortest, separator), value));
        require(sameDouble(TextToReal(withSeparator(shortest, separator), separator), value));
    } else {
        // Too large for a double: the calculation says so, as height or weight.
        constexpr std::u16string_view outOfRange =
            u"You didnt enter values that give a BMI within range";
        require(hasMessage(CalcBmi(true, text, u"", u"75", u"", separator), outOfRange));
        require(hasMessage(CalcBmi(true, u"180", u"", text, u"", separator), outOfRange));
    }
    if (value == 0) {
        // Zero, or too small for a double: a zero height, a weight of nothing.
        require(hasMessage(CalcBmi(true, text, u"", u"75", u"", separator),
                           u"You didnt enter a non-zero value for height"));
        const std::u16string zero = {u'0', separator, u'0', u'0'};
        require(CalcBmi(true, u"180", u"", text, u"", separator).ResultText == zero);
    }

    // A letter after it spoils it, and so does a second separator of either kind.
    require(!IsNumericText(text + u"x", separator));
    if (pointed.find(u'.') != std::u16string::npos) {
        require(!IsNumericText(text + u".0", separator));
        const std::u16string second = {separator, u'0'};
        require(!IsNumericText(text + second, separator));
    }

    // One sign in front negates it or keeps it; a second sign spoils it.
    const std::u16string bare = withoutLeadingBlanks(text);
    if (bare.front() == u'+' || bare.front() == u'-') {
        require(!IsNumericText(u"-" + bare, separator) && !IsNumericText(u"+" + bare, separator));
    } else {
        require(sameDouble(TextToReal(u"-" + bare, separator), -value));
        require(sameDouble(TextToReal(u"+" + bare, separator), value));
    }
}

bool looksLikeResult(std::u16string_view text, char16_t separator)
{
    const std::u16string negativeZero = {u'-', u'0', separator, u'0', u'0'};
    if (text == negativeZero)
        return false;
    if (!text.empty() && text.front() == u'-')
        text.remove_prefix(1);
    const auto point = text.find(separator);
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

void checkOutcome(const Input &input, char16_t separator)
{
    const auto &[h1, h2, w1, w2] = input.fields;
    const CalcOutcome outcome = CalcBmi(input.UnitSet, h1, h2, w1, w2, separator);
    require(outcome.Message.empty() != outcome.ResultText.empty());
    require(outcome.Message.empty() || isKnownMessage(outcome.Message));
    require(outcome.ResultText.empty() || looksLikeResult(outcome.ResultText, separator));

    // The metric scale never looks at the second fields.
    if (input.UnitSet) {
        const CalcOutcome without = CalcBmi(true, h1, u"x", w1, u"x", separator);
        require(without.Message == outcome.Message && without.ResultText == outcome.ResultText);
    }

    // The same entries with "." give the same outcome, written with ".".
    const CalcOutcome pointed =
        CalcBmi(input.UnitSet, withPoint(h1, separator), withPoint(h2, separator),
                withPoint(w1, separator), withPoint(w2, separator));
    require(pointed.Message == outcome.Message &&
            pointed.ResultText == withPoint(outcome.ResultText, separator));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Input input = decode(data, size);
    for (const char16_t separator : Separators) {
        for (const std::u16string &field : input.fields)
            checkNumber(field, separator);
        checkOutcome(input, separator);
    }
    return 0;
}
