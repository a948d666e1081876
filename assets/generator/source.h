#pragma once

#include <QByteArray>
#include <QImage>
#include <span>
#include <vector>

// One picture for the C++ source that carries the pictures into the
// program: the function that returns it and its pixels.
struct CompiledPicture {
    const char *function;
    QImage image;
    QImage::Format format; // RGB32 or ARGB32, or Indexed8 for few colours in a large picture
    int density = 1;       // the device pixel ratio the picture is drawn for
};

// One size of an icon: a compiled picture, enlarged by a whole factor.
struct IconSize {
    const char *picture; // the function of a CompiledPicture
    int factor;
};

// An icon in each of its sizes, returned by one function as a list.
struct CompiledIcon {
    const char *function;
    std::vector<IconSize> sizes;
};

// A C++ source defining each function of assets/pictures.h: a picture's
// over a constant array of its pixels in the given format, an icon's as the
// list of its sizes, each enlarged from a picture when the program asks.
QByteArray pictureSource(std::span<const CompiledPicture> pictures,
                         std::span<const CompiledIcon> icons);
