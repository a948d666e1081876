/*
 * Decodes character maps into indexed images and enlarges such images by whole factors. Both work
 * on palette indices rather than colours, so an enlarged picture keeps its source's colour table,
 * transparency included.
 */
#include "palette.h"

#include <stdexcept>
#include <string>

namespace
{

// Must be the position of the entry that paletteWithTransparency appends after colours 0 to 15.
constexpr int transparentIndex = 16;

int paletteIndex(char c)
{
    if (c == '.')
        return transparentIndex;
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    throw std::invalid_argument(std::string("character map holds '") + c + "'");
}

QList<QRgb> paletteWithTransparency()
{
    QList<QRgb> table(std::begin(classicPalette), std::end(classicPalette));
    table.append(qRgba(0, 0, 0, 0));
    return table;
}

} // namespace

QImage imageFromCharMap(std::span<const std::string_view> rows)
{
    if (rows.empty())
        throw std::invalid_argument("character map is empty");
    const auto width = rows.front().size();
    QImage image(static_cast<int>(width), static_cast<int>(rows.size()), QImage::Format_Indexed8);
    // Has to come before the pixels: setPixel refuses an index that the colour table lacks.
    image.setColorTable(paletteWithTransparency());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].size() != width)
            throw std::invalid_argument("character map row " + std::to_string(y) +
                                        " differs in width");
        for (std::size_t x = 0; x < width; ++x)
            image.setPixel(static_cast<int>(x), static_cast<int>(y),
                           static_cast<uint>(paletteIndex(rows[y][x])));
    }
    return image;
}

QImage scaledUp(const QImage &image, int factor)
{
    QImage big(image.width() * factor, image.height() * factor, image.format());
    big.setColorTable(image.colorTable());
    // With factor 3, x = 0, 1 and 2 all read source column 0, and x = 3 reads column 1.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, static_cast<uint>(image.pixelIndex(x / factor, y / factor)));
    return big;
}
