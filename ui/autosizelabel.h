#pragma once

class QLabel;
class QString;

// A label whose size follows its caption, anchored at its top left corner.
void setAutoSizeCaption(QLabel &label, const QString &caption);
