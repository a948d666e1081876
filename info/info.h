#pragma once

#include <cstdint>
#include <string_view>

// The fixed information texts, looked up by code: 0 disclaimer,
// 1 arithmetic, 2 About, anything else the error text. Lines are joined by
// CR LF, with none after the last line.

struct InfoEntry {
    std::u16string_view Caption;
    std::u16string_view Text;
};

InfoEntry InfoFor(std::int16_t Code);

// The entries the menu asks for, by the code that names each.
enum class InfoKind : std::int16_t { Disclaimer = 0, Arithmetic = 1, About = 2 };

// A kind as the information code that InfoFor and Module1::ShowInfo take.
constexpr std::int16_t InfoCode(InfoKind Kind)
{
    return static_cast<std::int16_t>(Kind);
}

// How much the information window's text box holds. Its text is never read:
// the bound only keeps the window quick to answer after a huge paste, far
// above any text of the catalogue. What goes past it is left out, and the
// user is told so.
inline constexpr int InfoBoxLimit = 50000;
inline constexpr std::u16string_view InfoBoxCutMessage =
    u"You entered too much for the text box: it keeps only 50000 characters, the rest was "
    u"left out";
