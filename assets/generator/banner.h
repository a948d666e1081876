#pragma once

#include <QImage>

// The 240 x 54 banner of the index scale shown under the main window's
// controls: a five-segment bar from "Below Avg" through "Average" to
// "Above Avg", with the index values 20, 25 and 30 at its boundaries.
QImage drawBanner();
