#pragma once

#include <QImage>

// The program's pictures as pixels compiled into it, so showing them reads
// no file and decodes no image format. Each image is a view of constant
// data: copying it is cheap, and writing to a copy detaches.

// The 240 x 54 banner of the index scale, opaque (RGB32).
QImage bannerPicture();
// The window and program icon, a pizza slice, 32 x 32 with transparency.
QImage pizzaPicture();
// The information window's icon, a light bulb, 32 x 32 with transparency.
QImage bulbPicture();
