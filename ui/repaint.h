#pragma once

class QWidget;

// Paint now rather than at the next idle moment.
void repaintNow(QWidget &widget);
