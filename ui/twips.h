#pragma once

#include "design.h"

#include <QRect>
#include <QSize>

class QFont;
class QFontMetricsF;

// The windows are designed in twips for a font that Linux does not have.
// This turns the design's numbers into Qt's logical pixels, grown as a whole
// where the platform's font is larger than the design's.

inline constexpr int TwipsPerPixel = design::twipsPerPixel;

// The font the design was laid out for, MS Sans Serif 8 pt at 96 dpi, has
// dialog base units of 6 px (average letter width) by 13 px (line height).
inline constexpr double DesignLetterWidth = 6.0;
inline constexpr double DesignLineHeight = 13.0;

// How much larger than the design's font the given one is, never below 1:
// every twips value is multiplied by it, so a larger font grows the window as
// a whole instead of overflowing its controls.
double layoutFactor(const QFontMetricsF &metrics);

// Design twips to logical pixels, times a layout factor.
struct TwipsLayout {
    double factor = 1.0;

    int px(int twips) const;
    QRect rect(int left, int top, int width, int height) const;
    QRect rect(const design::Twips &box) const;
    // The size of a box, for a window's client area.
    QSize size(const design::Twips &box) const;
};

TwipsLayout layoutFor(const QFont &font);
