#pragma once

#include <QImage>
#include <span>
#include <string_view>

// The classic 16-colour palette in its usual order. A character map names
// each pixel by its palette index as one hex digit ('0'..'9', 'a'..'f');
// '.' is transparent.
inline constexpr QRgb classicPalette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// An indexed image with the 16 colours and one transparent entry. Throws
// std::invalid_argument on ragged rows or a character outside the map's
// alphabet, so a slip in a drawing stops the build.
QImage imageFromCharMap(std::span<const std::string_view> rows);

// Each pixel becomes a factor x factor block: big icons stay as crisp as
// the drawing.
QImage scaledUp(const QImage &image, int factor);
