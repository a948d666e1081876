#include "banner.h"

#include "bitmapfont.h"

#include <cmath>

namespace
{

constexpr int bannerWidth = 240;
constexpr int bannerHeight = 54;

constexpr QRgb black = qRgb(0, 0, 0);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb orange = qRgb(255, 153, 52);
constexpr QRgb green = qRgb(0, 153, 51);
constexpr QRgb darkRed = qRgb(196, 19, 35);

constexpr int barTop = 16;
constexpr int barBottom = 29;

struct Segment {
    int first;
    int last;
    QRgb colour;
};

// Columns, inclusive; the columns between and around them stay black.
constexpr Segment segments[] = {
    {1, 29, red}, {31, 73, orange}, {75, 164, green}, {166, 208, orange}, {210, 238, red},
};

constexpr int averageTop = 2;
constexpr int labelsTop = 34;
constexpr int labelsMargin = 1;

// The figures stand on the bar and reach one row below it.
constexpr int figuresBottom = barBottom + 1;

// Columns and rows inclusive, in the design's pixels, each drawn as a
// scale x scale block.
void fillRect(QImage &image, int left, int top, int right, int bottom, QRgb colour, int scale)
{
    for (int y = top * scale; y < (bottom + 1) * scale; ++y)
        for (int x = left * scale; x < (right + 1) * scale; ++x)
            image.setPixel(x, y, colour);
}

void drawBar(QImage &image, int scale)
{
    for (const Segment &segment : segments)
        fillRect(image, segment.first, barTop, segment.last, barBottom, segment.colour, scale);
}

// Two figures of equal width centred on a boundary column leave that
// column in the gap between them, so the bar's black gap stays whole.
void drawFiguresCentredOn(QImage &image, std::string_view text, double centre, int scale)
{
    const BitmapFont font = figureFont();
    const int left = static_cast<int>(std::lround(centre - (textWidth(font, text) - 1) / 2.0));
    drawText(image, font, text, left, figuresBottom - fontHeight(font) + 1, white, scale);
}

void drawFigures(QImage &image, int scale)
{
    drawFiguresCentredOn(image, "20", 30.0, scale);
    drawFiguresCentredOn(image, "25", (segments[2].first + segments[2].last) / 2.0, scale);
    drawFiguresCentredOn(image, "30", 209.0, scale);
}

void drawWords(QImage &image, int scale)
{
    const BitmapFont font = letterFont();
    const int averageLeft = (bannerWidth - textWidth(font, "Average")) / 2;
    drawText(image, font, "Average", averageLeft, averageTop, white, scale);
    drawText(image, font, "Below Avg", labelsMargin, labelsTop, darkRed, scale);
    const int aboveLeft = bannerWidth - labelsMargin - textWidth(font, "Above Avg");
    drawText(image, font, "Above Avg", aboveLeft, labelsTop, darkRed, scale);
}

} // namespace

QImage drawBanner(int scale)
{
    QImage image(bannerWidth * scale, bannerHeight * scale, QImage::Format_RGB32);
    image.fill(black);
    drawBar(image, scale);
    drawFigures(image, scale);
    drawWords(image, scale);
    return image;
}
