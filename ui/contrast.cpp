#include "contrast.h"

#include <QColor>
#include <algorithm>

// x^2.4 for x > 0, as x^2 times the square of x's fifth root. Newton's
// method reaches the root from above without overshooting, so it stops when
// a step no longer lowers it. std::pow would do, but its tables put a
// quarter of a megabyte more of the maths library in memory for the few
// colours worked out at start-up.
static double powerTwoPointFour(double x)
{
    double root = std::max(1.0, x);
    for (;;) {
        const double square = root * root;
        const double next = (4.0 * root + x / (square * square)) / 5.0;
        if (next >= root)
            break;
        root = next;
    }
    return x * x * root * root;
}

static double linearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : powerTwoPointFour((channel + 0.055) / 1.055);
}

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
