#include "calc/number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace
{

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::u16string_view trimBlanks(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Filtering here, before from_chars sees the text, keeps out what from_chars
// would otherwise take: "inf", "nan", the "0" of "0x1A", and every character
// that only looks like a digit in another script.
bool mayBePartOfNumber(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'+' ||
           c == u'-';
}

// The power of ten of the leading significant digit of a number from_chars has
// matched in full, e.g. 2 for "180" and -3 for "0.0012e0". Sums saturate, so
// any length of text and any exponent give the right sign.
long long decimalOrder(std::string_view number)
{
    constexpr long long cap = std::numeric_limits<long long>::max() / 4;
    const auto saturated = [](long long value) { return value > cap ? cap : value; };

    if (!number.empty() && number.front() == '-')
        number.remove_prefix(1);
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    // from_chars reads an all-zero mantissa as zero, never out of range.
    if (first == std::string_view::npos)
        return 0;

    long long order = first < point ? saturated(static_cast<long long>(point - first - 1))
                                    : -saturated(static_cast<long long>(first - point));

    if (e != std::string_view::npos) {
        std::string_view exponent = number.substr(e + 1);
        const bool negative = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && !isDigit(exponent.front()))
            exponent.remove_prefix(1);
        long long magnitude = 0;
        for (const char digit : exponent)
            magnitude = magnitude > cap / 10 ? cap : magnitude * 10 + (digit - '0');
        order += negative ? -magnitude : magnitude;
    }
    return order;
}

std::optional<double> readAscii(const char *first, const char *last)
{
    // from_chars takes no "+"; allow one, but not before a second sign.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '+' || *first == '-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last || (error != std::errc{} && error != std::errc::result_out_of_range))
        return std::nullopt;
    // In range, the value is finite: the filter has kept out "inf" and "nan".
    if (error == std::errc{})
        return value;

    // Out of range leaves value untouched: the text says which way it went.
    const std::string_view number(first, static_cast<std::size_t>(last - first));
    const double magnitude =
        decimalOrder(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return *first == '-' ? -magnitude : magnitude;
}

} // namespace

char16_t usableSeparator(char16_t separator)
{
    const bool control = separator < u' ' || separator == u'\x7F';
    const bool surrogate = separator >= 0xD800 && separator <= 0xDFFF;
    if (control || surrogate || isBlank(separator) || mayBePartOfNumber(separator))
        return u'.';
    return separator;
}

std::optional<double> readNumber(std::u16string_view text, char16_t separator)
{
    text = trimBlanks(text);
    // The locale's separator reads as ".", so that from_chars refuses a
    // second separator of either kind.
    separator = usableSeparator(separator);

    // Entries are short: narrow them on the stack, and only long ones on the heap.
    std::array<char, 64> shortCopy;
    std::string longCopy;
    char *narrow = shortCopy.data();
    if (text.size() > shortCopy.size()) {
        longCopy.resize(text.size());
        narrow = longCopy.data();
    }

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator)
            narrow[i] = '.';
        else if (mayBePartOfNumber(text[i]))
            narrow[i] = static_cast<char>(text[i]);
        else
            return std::nullopt;
    }
    return readAscii(narrow, narrow + text.size());
}
