/*
 * Sets the caption first, since the size hint depends on it.
 */
#include "autosizelabel.h"

#include <QLabel>

void setAutoSizeCaption(QLabel &label, const QString &caption)
{
    label.setText(caption);
    label.resize(label.sizeHint());
}
