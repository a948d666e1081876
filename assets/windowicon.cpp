/*
 * Builds one icon holding a pixmap for each given image.
 */
#include "assets/pictures.h"

#include <QPixmap>

QIcon iconFromSizes(const QList<QImage> &sizes)
{
    QIcon icon;
    for (const QImage &size : sizes)
        icon.addPixmap(QPixmap::fromImage(size));
    return icon;
}
