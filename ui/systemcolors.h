#pragma once

#include <QColor>

class QPalette;

// The design names its colours by the index of another desktop's colour
// scheme (0 scroll bar, 1 desktop, 2 active title bar, 14 highlighted text,
// 19 inactive title-bar text); this takes each from the palette role that
// plays the same part in Qt's light and dark schemes.
QColor systemColor(int index, const QPalette &palette);
