#include "calc/number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace
{

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Filtering here, before from_chars sees the text, keeps out what from_chars
// would otherwise take: "inf", "nan", the "0" of "0x1A", and every character
// that only looks like a digit in another script.
bool MayBePartOfNumber(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'+' ||
           c == u'-';
}

std::optional<double> ReadAscii(const char *first, const char *last)
{
    // from_chars takes no "+"; allow one, but not before a second sign.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '+' || *first == '-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc{} || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> ReadNumber(std::u16string_view text)
{
    text = TrimBlanks(text);

    // Entries are short: narrow them on the stack, and only long ones on the heap.
    std::array<char, 64> shortCopy;
    std::string longCopy;
    char *narrow = shortCopy.data();
    if (text.size() > shortCopy.size()) {
        longCopy.resize(text.size());
        narrow = longCopy.data();
    }

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!MayBePartOfNumber(text[i]))
            return std::nullopt;
        narrow[i] = static_cast<char>(text[i]);
    }
    return ReadAscii(narrow, narrow + text.size());
}
