#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

// The program's pictures as pixels compiled into it, so showing them reads
// no file and decodes no image format. Each image is a view of constant
// data: copying it is cheap, and writing to a copy detaches.

// The 240 x 54 banner of the index scale, opaque (RGB32).
QImage bannerPicture();
// The same banner drawn for screens of two and three times the pixel
// density: 480 x 108 and 720 x 162 pixels with a device pixel ratio of 2
// and 3, drawn on their own grid rather than enlarged from the 240 x 54.
QImage bannerPicture2x();
QImage bannerPicture3x();
// The window and program icon, a pizza slice, 32 x 32 with transparency.
QImage pizzaPicture();
// The same slice drawn again for 16 x 16.
QImage smallPizzaPicture();
// The information window's icon, a light bulb, 32 x 32 with transparency.
QImage bulbPicture();

// Each window icon in the sizes it is drawn in (the pizza in 16 and 32
// pixels, as the theme's files; the bulb in 32), smallest first.
QList<QImage> pizzaIconPictures();
QList<QImage> bulbIconPictures();
// One icon of all those sizes, for a window manager to pick the size it shows.
QIcon iconFromSizes(const QList<QImage> &sizes);
