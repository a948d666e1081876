/*
 * Turns the design's twips into pixels with one font-derived factor for both axes, so proportions
 * hold.
 */
#include "twips.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>

double layoutFactor(const QFontMetricsF &metrics)
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double letterWidth = metrics.horizontalAdvance(alphabet) / double(alphabet.size());
    return std::max({1.0, letterWidth / DesignLetterWidth, metrics.height() / DesignLineHeight});
}

int TwipsLayout::px(int twips) const
{
    return int(std::lround(twips * factor / TwipsPerPixel));
}

QRect TwipsLayout::rect(int left, int top, int width, int height) const
{
    // Round the edges, not the sizes, so neighbours that touch in the design
    // still touch.
    const int x = px(left);
    const int y = px(top);
    // Scaled edges at 10.4 and 20.8 become 10 and 21, a width of 11; the width rounded alone would
    // be 10.
    return QRect(x, y, px(left + width) - x, px(top + height) - y);
}

QRect TwipsLayout::rect(const design::Twips &box) const
{
    return rect(box.left, box.top, box.width, box.height);
}

QSize TwipsLayout::size(const design::Twips &box) const
{
    // Rounded without the box's position, so it can differ by a pixel from rect(box).
    return QSize(px(box.width), px(box.height));
}

TwipsLayout layoutFor(const QFont &font)
{
    return TwipsLayout{layoutFactor(QFontMetricsF(font))};
}
