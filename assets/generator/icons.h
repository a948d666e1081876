#pragma once

#include <QImage>

// The program's icon: a slice of pizza pointing down, 32 x 32.
QImage drawPizza();
// The same slice for 16 x 16, where a reduction would blur it.
QImage drawSmallPizza();
// The information window's icon: a lit light bulb, 32 x 32.
QImage drawBulb();
