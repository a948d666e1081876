/*
 * Paints a widget before returning, where update() would only queue it; a hidden widget is
 * skipped.
 */
#include "repaint.h"

#include <QWidget>

void repaintNow(QWidget &widget)
{
    widget.repaint();
}
