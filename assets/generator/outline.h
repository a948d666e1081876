#pragma once

#include <QImage>
#include <QPointF>
#include <span>
#include <string_view>
#include <vector>

// A bitmap glyph's outline, for drawing the glyph again on a finer grid.
// Traced along the edges of its ink pixels, then straightened: where the
// edge steps by single pixels (a slope or a curve drawn on the coarse grid)
// the outline runs straight through the steps, and where two edges of two
// pixels or more meet it keeps the square corner. The unit is one pixel of
// the bitmap, the origin the top left corner of its cell.
struct Outline {
    std::vector<std::vector<QPointF>> contours; // closed, without the repeated first point
};

// Rows as in bitmapfont.h: '#' is ink.
Outline traceOutline(std::span<const std::string_view> rows);

// Whether a point lies inside the outline (even-odd rule, so counters stay open).
bool outlineContains(const Outline &outline, QPointF point);

// Inks every pixel of the image whose centre lies inside the outline drawn
// at `scale` pixels to the unit with its origin at pixel (left, top); the
// outline's cell is `width` x `height` units.
void fillOutline(QImage &image, const Outline &outline, QSize cell, QPoint origin, int scale,
                 QRgb colour);
