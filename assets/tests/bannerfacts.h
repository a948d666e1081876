#pragma once

#include <QImage>
#include <QRgb>

// The banner's colours and the rows of its bar as the picture tests expect
// them, written down apart from the generator that draws the banner, so that
// a slip there shows here.

inline constexpr QRgb black = qRgb(0, 0, 0);
inline constexpr QRgb white = qRgb(255, 255, 255);
inline constexpr QRgb red = qRgb(255, 0, 0);
inline constexpr QRgb orange = qRgb(255, 153, 52);
inline constexpr QRgb green = qRgb(0, 153, 51);
inline constexpr QRgb darkRed = qRgb(196, 19, 35);

inline constexpr int barTop = 16;
inline constexpr int barBottom = 29;

// A pixel with its alpha ignored, to compare with the colours above.
inline QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xff000000u;
}
