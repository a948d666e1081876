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
