#include "systemcolors.h"

#include "contrast.h"

#include <QPalette>

static QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() * (1 - t) + to.redF() * t),
                            float(from.greenF() * (1 - t) + to.greenF() * t),
                            float(from.blueF() * (1 - t) + to.blueF() * t));
}

// Move the background towards black or white, whichever is further from the
// text, until the text reads at the WCAG AA ratio. Returns it unchanged when
// it already does, so a scheme that is readable keeps its own colour.
static QColor readableBackground(const QColor &background, const QColor &text)
{
    constexpr double minimumRatio = 4.5;
    const QColor target = relativeLuminance(text) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    const QColor from = background.toRgb();
    QColor mixed = from;
    for (int step = 1; step <= 20 && contrastRatio(mixed, text) < minimumRatio; ++step)
        mixed = mix(from, target, step / 20.0);
    return mixed;
}

// The result box's background: the scheme's second background where it is
// set off enough from the entry fields' to be told apart and its text reads
// on it; otherwise the fields' background moved just far enough, towards
// the text colour or, where that would leave the text unreadable, away
// from it.
static QColor distinctBackground(const QPalette &palette)
{
    constexpr double apart = 1.5;
    constexpr double readable = 4.5;
    const QColor base = palette.color(QPalette::Base).toRgb();
    const QColor text = palette.color(QPalette::Text).toRgb();
    const QColor alternate = palette.color(QPalette::AlternateBase);
    if (contrastRatio(alternate, base) >= apart && contrastRatio(alternate, text) >= readable)
        return alternate;
    const QColor away = relativeLuminance(text) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    QColor fallback = base;
    for (const QColor &target : {text, away}) {
        QColor mixed = base;
        for (int step = 1; step <= 40 && contrastRatio(mixed, base) < apart; ++step)
            mixed = mix(base, target, step / 40.0);
        if (contrastRatio(mixed, base) >= apart && contrastRatio(mixed, text) >= readable)
            return mixed;
        if (target == text)
            fallback = mixed;
    }
    return fallback;
}

// Each index goes to the role that plays the same part in Qt's palettes, so
// light and dark schemes keep the design's pairs readable:
// - 1 desktop, under labels written in 14 highlighted text: Highlight under
//   HighlightedText, the pair every style draws selected text with. Fusion's
//   own Highlight is a little too light for white text at 4.5:1, so the
//   background is deepened just enough.
// - 2 active title bar: Highlight, the scheme's accent colour.
// - 19 inactive title-bar text, the result box's background: AlternateBase,
//   the second background that views draw Text on, set off from the entry
//   fields as the design sets the result box off; where the scheme's two
//   backgrounds are too alike (Fusion's are #f7f7f7 and white), one that
//   differs at 1.5:1.
// - 0 scroll bar, the separating line: Mid, the tone Qt draws separators in.
QColor systemColor(int index, const QPalette &palette)
{
    switch (index) {
    case 0:
        return palette.color(QPalette::Mid);
    case 1:
        return readableBackground(palette.color(QPalette::Highlight),
                                  palette.color(QPalette::HighlightedText));
    case 2:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 19:
        return distinctBackground(palette);
    default:
        return palette.color(QPalette::Window);
    }
}
