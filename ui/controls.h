#pragma once

class QLabel;
class QString;
class QWidget;

// A label whose size follows its caption, anchored at its top left corner.
void setAutoSizeCaption(QLabel &label, const QString &caption);

// Paint now rather than at the next idle moment.
void repaintNow(QWidget &widget);
