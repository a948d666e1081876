#pragma once

#include <QImage>
#include <span>
#include <string_view>

// A hand-drawn bitmap font holding only the glyphs the banner needs. Every
// glyph of a font has the same number of rows; '#' is ink, anything else
// is background, and the row length is the glyph's width.
struct Glyph {
    char character;
    std::span<const std::string_view> rows;
};

struct BitmapFont {
    std::span<const Glyph> glyphs;
    int spacing; // blank columns between two glyphs
};

// Letters: 14 rows from cap height down to the baseline, then 4 rows of
// descender; lowercase letters are 10 rows high.
BitmapFont letterFont();
// Figures: 12 rows, no descender.
BitmapFont figureFont();

int fontHeight(const BitmapFont &font);
int textWidth(const BitmapFont &font, std::string_view text);
// Draws the text with its top left corner at (left, top) in pixels of the
// font's own grid. At a scale above 1 the image's pixels are that much
// finer, and each glyph is drawn from its outline (outline.h) on the finer
// grid. Throws std::out_of_range for a character the font lacks.
void drawText(QImage &image, const BitmapFont &font, std::string_view text, int left, int top,
              QRgb colour, int scale = 1);
