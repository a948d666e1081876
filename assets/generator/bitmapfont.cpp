/*
 * Measures and draws text with two fonts whose glyphs are drawn as rows of characters. Both fonts
 * are static tables of glyphs; a BitmapFont refers to one of them and adds the spacing. Measuring
 * and drawing share one lookup and one set of widths, so a text occupies the columns that
 * textWidth reports. At scale 1 the drawn pixels are copied as they stand; above that each glyph's
 * outline is traced and filled on the finer grid.
 */
#include "bitmapfont.h"

#include "outline.h"

#include <stdexcept>
#include <string>

namespace
{

using Rows = std::string_view[];

// The glyphs are drawings: keep one row per line.
// clang-format off
constexpr Rows capitalA = {
    "....###....",
    "....###....",
    "...##.##...",
    "...##.##...",
    "...##.##...",
    "..##...##..",
    "..##...##..",
    "..##...##..",
    ".#########.",
    ".#########.",
    ".##.....##.",
    "##.......##",
    "##.......##",
    "##.......##",
    "...........",
    "...........",
    "...........",
    "...........",
};
// All rows of a glyph must be equally long: glyphWidth reads only the first, and the outline
// tracing indexes the others by that width.
constexpr Rows capitalB = {
    "########..",
    "#########.",
    "##.....###",
    "##......##",
    "##......##",
    "##.....###",
    "########..",
    "#########.",
    "##.....###",
    "##......##",
    "##......##",
    "##.....###",
    "#########.",
    "########..",
    "..........",
    "..........",
    "..........",
    "..........",
};
constexpr Rows smallA = {
    "........",
    "........",
    "........",
    "........",
    ".######.",
    "########",
    "......##",
    "......##",
    ".#######",
    "########",
    "##....##",
    "##...###",
    "########",
    ".####.##",
    "........",
    "........",
    "........",
    "........",
};
constexpr Rows smallB = {
    "##......",
    "##......",
    "##......",
    "##......",
    "##.####.",
    "########",
    "###..###",
    "##....##",
    "##....##",
    "##....##",
    "##....##",
    "###..###",
    "########",
    "##.####.",
    "........",
    "........",
    "........",
    "........",
};
constexpr Rows smallE = {
    "........",
    "........",
    "........",
    "........",
    "..####..",
    ".######.",
    "##....##",
    "##....##",
    "########",
    "########",
    "##......",
    "##....##",
    ".######.",
    "..####..",
    "........",
    "........",
    "........",
    "........",
};
constexpr Rows smallG = {
    "........",
    "........",
    "........",
    "........",
    ".####.##",
    "########",
    "###..###",
    "##....##",
    "##....##",
    "##....##",
    "##....##",
    "###..###",
    "########",
    ".####.##",
    "......##",
    "##...###",
    "#######.",
    ".#####..",
};
constexpr Rows smallL = {
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "##",
    "..",
    "..",
    "..",
    "..",
};
constexpr Rows smallO = {
    "........",
    "........",
    "........",
    "........",
    "..####..",
    ".######.",
    "###..###",
    "##....##",
    "##....##",
    "##....##",
    "##....##",
    "###..###",
    ".######.",
    "..####..",
    "........",
    "........",
    "........",
    "........",
};
constexpr Rows smallR = {
    "......",
    "......",
    "......",
    "......",
    "##.###",
    "######",
    "###...",
    "##....",
    "##....",
    "##....",
    "##....",
    "##....",
    "##....",
    "##....",
    "......",
    "......",
    "......",
    "......",
};
constexpr Rows smallV = {
    "..........",
    "..........",
    "..........",
    "..........",
    "##......##",
    "##......##",
    ".##....##.",
    ".##....##.",
    ".##....##.",
    "..##..##..",
    "..##..##..",
    "...####...",
    "...####...",
    "....##....",
    "..........",
    "..........",
    "..........",
    "..........",
};
constexpr Rows smallW = {
    "............",
    "............",
    "............",
    "............",
    "##........##",
    "##........##",
    "##...##...##",
    "##...##...##",
    ".##.####.##.",
    ".##.####.##.",
    ".####..####.",
    ".####..####.",
    "..##....##..",
    "..##....##..",
    "............",
    "............",
    "............",
    "............",
};
// Has no ink, so drawing it only moves on to the next glyph. With the font's spacing of 2 on
// either side, the letter cells around it stand 2 + 3 + 2 = 7 columns apart.
constexpr Rows space = {
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
};

// Order is free for the lookup, but fontHeight takes its answer from the first entry, so a new
// glyph needs the same 18 rows as the rest. Each character of a text in this font needs an entry,
// the space included.
constexpr Glyph letters[] = {
    {'A', capitalA}, {'B', capitalB}, {'a', smallA}, {'b', smallB}, {'e', smallE}, {'g', smallG},
    {'l', smallL},   {'o', smallO},   {'r', smallR}, {'v', smallV}, {'w', smallW}, {' ', space},
};

constexpr Rows figure0 = {
    "..####..",
    ".######.",
    "###..###",
    "##....##",
    "##....##",
    "##....##",
    "##....##",
    "##....##",
    "##....##",
    "###..###",
    ".######.",
    "..####..",
};
constexpr Rows figure2 = {
    "..####..",
    ".######.",
    "###..###",
    "##....##",
    "......##",
    ".....###",
    "....###.",
    "...###..",
    "..###...",
    ".###....",
    "########",
    "########",
};
constexpr Rows figure3 = {
    ".######.",
    "########",
    "##....##",
    "......##",
    "......##",
    "..#####.",
    "..#####.",
    "......##",
    "......##",
    "##....##",
    "########",
    ".######.",
};
constexpr Rows figure5 = {
    "########",
    "########",
    "##......",
    "##......",
    "######..",
    "#######.",
    ".....###",
    "......##",
    "......##",
    "##...###",
    "#######.",
    ".#####..",
};

// clang-format on

constexpr Glyph figures[] = {{'0', figure0}, {'2', figure2}, {'3', figure3}, {'5', figure5}};

// Searches from the front, so the first of two entries for one character would win. The reference
// points into the font's table, not into the BitmapFont, so it stays valid after that object is
// gone.
const Glyph &glyphFor(const BitmapFont &font, char c)
{
    for (const Glyph &glyph : font.glyphs)
        if (glyph.character == c)
            return glyph;
    // The exception reaches main, which prints the message and returns 1, so an undrawn character
    // fails the run instead of leaving a gap.
    throw std::out_of_range(std::string("the bitmap font has no glyph for '") + c + "'");
}

int glyphWidth(const Glyph &glyph)
{
    return static_cast<int>(glyph.rows.front().size());
}

// Touches ink pixels only, so whatever was drawn before shows through the rest of the cell, such
// as the bar behind the figures.
void drawBitmap(QImage &image, const Glyph &glyph, int left, int top, QRgb colour)
{
    for (std::size_t row = 0; row < glyph.rows.size(); ++row)
        for (std::size_t column = 0; column < glyph.rows[row].size(); ++column)
            if (glyph.rows[row][column] == '#')
                image.setPixel(left + static_cast<int>(column), top + static_cast<int>(row),
                               colour);
}

} // namespace

BitmapFont letterFont()
{
    return {letters, 2};
}

BitmapFont figureFont()
{
    return {figures, 2};
}

// The first glyph speaks for the whole font. For the figures this gives 12, so figures ending on
// row 30 start at row 30 - 12 + 1 = 19.
int fontHeight(const BitmapFont &font)
{
    return static_cast<int>(font.glyphs.front().rows.size());
}

// Adds up the glyph widths and the gaps between them, with no gap after the last glyph: "Avg" is
// 11 + 10 + 8 plus two gaps of 2, which makes 33.
int textWidth(const BitmapFont &font, std::string_view text)
{
    int width = 0;
    for (char c : text)
        width += glyphWidth(glyphFor(font, c));
    // size() is unsigned, so for an empty text size() - 1 would wrap round to a huge number; the
    // width then stays 0.
    if (!text.empty())
        width += font.spacing * static_cast<int>(text.size() - 1);
    return width;
}

void drawText(QImage &image, const BitmapFont &font, std::string_view text, int left, int top,
              QRgb colour, int scale)
{
    int x0 = left;
    for (char c : text) {
        const Glyph &glyph = glyphFor(font, c);
        // x0 and top stay in grid units, and only the origin and the fill are multiplied by scale:
        // at scale 3 a glyph at column 22 starts at pixel 66.
        if (scale > 1)
            fillOutline(image, traceOutline(glyph.rows),
                        QSize(glyphWidth(glyph), static_cast<int>(glyph.rows.size())),
                        QPoint(x0, top) * scale, scale, colour);
        else
            drawBitmap(image, glyph, x0, top, colour);
        x0 += glyphWidth(glyph) + font.spacing;
    }
}
