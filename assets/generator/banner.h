#pragma once

#include <QImage>

// The 240 x 54 banner of the index scale shown under the main window's
// controls: a five-segment bar from "Below Avg" through "Average" to
// "Above Avg", with the index values 20, 25 and 30 at its boundaries.
// At a scale above 1 the same design is drawn for a screen of that many
// times the pixel density: the bar and its gaps in blocks of scale x scale
// pixels, the letters and figures from their outlines on the finer grid.
QImage drawBanner(int scale = 1);
