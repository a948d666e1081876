/*
 * Holds the icon drawings as text, one character per pixel, and turns each into an indexed image
 * on request. The maps are plain data: imageFromCharMap takes the size from the number of rows and
 * the length of the first row, and throws on a ragged row or an unknown character. The results
 * keep their palette indices, which scaledUp relies on when a drawing is enlarged.
 */
#include "icons.h"

#include "palette.h"

namespace
{

// Palette indices as hex digits (see palette.h): 0 black, 1 maroon,
// 2 green, 3 olive, 8 grey, 9 red, b yellow, f white; '.' transparent.
// clang-format off
constexpr std::string_view pizza32[] = {
    "................................",
    "...00000000000000000000000000...",
    "..0bbbbbbbbbbbbbbbbbbbbbbbbbb0..",
    ".0bbbbbbbbbbbbbbbbbbbbbbbbbbbb0.",
    ".0bbbbbbbbbbbbbbbbbbbbbbbbbbbb0.",
    "..0111111111111111111111111110..",
    "..0111111111111111111111111110..",
    "...0bbbbbbbbbbbbbbbb999bbbbb0...",
    "...0bbbb999bbbbbbbb99899bbbb0...",
    "....0bb98999b2bbbbb99999bbb0....",
    "....0bb99999bbbbbbb98999b2b0....",
    ".....0b99989bbbbbbbb999bbb0.....",
    ".....0bb999bbbbbbbbbbbb2bb0.....",
    "......0bbbbbbbbbbbbbbbbbb0......",
    "......0bb2bbbb999bbbbbbbb0......",
    ".......0bbbbb98999bbbbbb0.......",
    ".......0bbbbb99999bb2bbb0.......",
    "........0bb2b99989bbbbb0........",
    "........0bbbbb999bbbbbb0........",
    ".........0bb2bbbbbbbbb0.........",
    ".........0bbbbbbb99bbb0.........",
    "..........0bbbbb9999b0..........",
    "..........0bb2bb9899b0..........",
    "...........0bbbbb99b0...........",
    "...........0bbb99bbb0...........",
    "............0b9999b0............",
    "............0b9899b0............",
    ".............0b99b0.............",
    ".............0bbbb0.............",
    "..............0bb0..............",
    "..............0bb0..............",
    "...............00...............",
};

// Drawn again at 16 x 16 rather than reduced, so it stays legible.
constexpr std::string_view pizza16[] = {
    ".00000000000000.",
    "0bbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbb0",
    ".01111111111110.",
    ".0bbbbbbbb99bb0.",
    "..0b99b2bb89b0..",
    "..0b98bbbbbbb0..",
    "...0bbbbbbb20...",
    "...0b2b99bbb0...",
    "....0bb98bb0....",
    "....0bbbb2b0....",
    ".....0b99b0.....",
    ".....0b99b0.....",
    "......0bb0......",
    "......0bb0......",
    ".......00.......",
};

// The glass is white sprinkled with yellow, turning solid yellow behind the upper part of the red
// filament; the grey and olive rows below are the base, the olive ones parted by black lines. The
// array takes its length from the drawing, so an added or dropped row changes the image's height
// without an error.
constexpr std::string_view bulb32[] = {
    ".............000000.............",
    "...........00ffbfff00...........",
    ".........00fbfffffbff00.........",
    "........0bfffffbfffffbf0........",
    ".......0ffffbfffffbfffff0.......",
    ".......0fbfffffbfffffbff0.......",
    "......0fffffbbbbbbbfffffb0......",
    "......0ffbffbbbbbbbbfbfff0......",
    ".....0bffffbbbbbbbbbbfffbf0.....",
    ".....0fffbfb99b99b99bbffff0.....",
    ".....0bfffb9bb9bb9bb9bffbf0.....",
    ".....0fffbb9bbbbbbbb9bffff0.....",
    ".....0bfffb9bbbbbbbb9bffbf0.....",
    ".....0fffbf9bbbbbbbb9bffff0.....",
    ".....0bffff9bbbbbbbb9fffbf0.....",
    "......0ffbf9bbbbbbbb9bfff0......",
    "......0ffff9bbbbbbbf9fffb0......",
    ".......0fbf9fffbffff9bff0.......",
    "........0ff9bfffffbf9ff0........",
    ".........0f9fffbffff9b0.........",
    ".........0f9bfffffbf9f0.........",
    ".........0f9fffbffff9b0.........",
    "..........088888888880..........",
    "..........088888888880..........",
    "..........033333333330..........",
    "..........000000000000..........",
    "..........033333333330..........",
    "..........000000000000..........",
    "..........033333333330..........",
    "..........000000000000..........",
    "............00000000............",
    "..............0000..............",
};
// clang-format on

} // namespace

// Enlarged by 2, 4 and 8, this gives the icon theme's 64, 128 and 256 pixel files.
QImage drawPizza()
{
    return imageFromCharMap(pizza32);
}

// Also the source of the 48 pixel icon, as 16 * 3: no whole-number factor takes 32 to 48.
QImage drawSmallPizza()
{
    return imageFromCharMap(pizza16);
}

// Used at its drawn size only, with a factor of 1 in the list of window icons.
QImage drawBulb()
{
    return imageFromCharMap(bulb32);
}
