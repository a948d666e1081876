#include "assets/pictures.h"

#include <QPixmap>

// Qt hands every size of a window icon to the X server at each start, and
// the client's memory pays for each one: 128 and 256 pixels cost about 2 %
// of the program's peak. Title bars and task bars draw at most 64 device
// pixels; launchers and switchers that want more take the icon theme's files
// through the desktop entry.
static constexpr int LargestWindowIcon = 64;

QIcon iconFromSizes(const QList<QImage> &sizes)
{
    QIcon icon;
    for (const QImage &size : sizes)
        if (size.width() <= LargestWindowIcon)
            icon.addPixmap(QPixmap::fromImage(size));
    return icon;
}
