/*
 * Packs images into one icon file: a 6-byte header, a 16-byte entry for each image, then the
 * images themselves as PNG data. icoFile fills the directory and the data side by side in a single
 * pass and joins them at the end, which works because the number of images fixes the directory's
 * size beforehand.
 */
#include "ico.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <stdexcept>

namespace
{

constexpr int directorySize = 6;
constexpr int entrySize = 16;

// Writes the low byte first on any host, as the icon format requires.
void appendLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The directory stores 256 as 0.
char sizeByte(int pixels)
{
    return static_cast<char>(pixels == 256 ? 0 : pixels);
}

// Windows expects the PNG inside an icon to be 32-bit RGBA.
QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        throw std::runtime_error("could not encode an icon image: " +
                                 writer.errorString().toStdString());
    return png;
}

} // namespace

QByteArray icoFile(std::span<const QImage> images)
{
    QByteArray directory;
    appendLe16(directory, 0); // reserved
    appendLe16(directory, 1); // icon, not cursor
    appendLe16(directory, static_cast<quint16>(images.size()));

    QByteArray data;
    // Offsets count from the start of the file, so the first PNG follows all the entries: with
    // four images, at 6 + 16 * 4 = 70.
    auto offset = static_cast<quint32>(directorySize + entrySize * images.size());
    for (const QImage &image : images) {
        // A side has a single byte, with 0 standing for 256, so nothing larger can be recorded.
        if (image.width() > 256 || image.height() > 256)
            throw std::invalid_argument("an icon image is larger than 256 x 256");
        const QByteArray png = pngOf(image);
        directory.append(sizeByte(image.width()));
        directory.append(sizeByte(image.height()));
        directory.append('\0');    // colour count: none, the image is true colour
        directory.append('\0');    // reserved
        appendLe16(directory, 1);  // colour planes
        appendLe16(directory, 32); // bits per pixel
        appendLe32(directory, static_cast<quint32>(png.size()));
        appendLe32(directory, offset);
        offset += static_cast<quint32>(png.size());
        data.append(png);
    }
    return directory + data;
}
