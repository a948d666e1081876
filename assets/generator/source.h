#pragma once

#include <QByteArray>
#include <QImage>
#include <span>

// One picture for the C++ source that carries the pictures into the
// program: the function that returns it and its pixels.
struct CompiledPicture {
    const char *function;
    QImage image;
    QImage::Format format; // RGB32 for opaque pictures, ARGB32 otherwise
    int density = 1;       // the device pixel ratio the picture is drawn for
};

// A C++ source defining each function of assets/pictures.h over a constant
// array of the picture's pixels in the given format.
QByteArray pictureSource(std::span<const CompiledPicture> pictures);
