#pragma once

#include <QByteArray>
#include <QImage>
#include <span>

// A Windows icon file holding each image as a PNG (the form Windows has
// read since Vista), in the order given. Images must be at most 256 x 256.
QByteArray icoFile(std::span<const QImage> images);
