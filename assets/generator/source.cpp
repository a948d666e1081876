/*
 * Turns pictures and icons into the text of one C++ source, appended piece by piece to a single
 * QByteArray. pictureSource sets the order the written code depends on: pixel and colour arrays in
 * an unnamed namespace, then the picture functions that view them, then the icon functions that
 * call those. Arrays are found again by name alone, the picture's function name plus Pixels or
 * Colours, so appendPicture and appendFunction must agree on the suffix, the format and the row
 * length.
 */
#include "source.h"

#include <QString>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

QByteArray formatName(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
        return "QImage::Format_RGB32";
    case QImage::Format_Indexed8:
        return "QImage::Format_Indexed8";
    default:
        return "QImage::Format_ARGB32";
    }
}

// A constant array of values written in hex with the given number of
// digits, as many to a line as fit in about eighty columns.
void appendArray(QByteArray &out, const QByteArray &declaration, const std::vector<uint> &values,
                 int digits)
{
    const int perLine = digits == 2 ? 16 : 8;
    out += declaration + "[] = {\n";
    int column = 0;
    for (uint value : values) {
        out += column == 0 ? "    " : " ";
        // Zero padding keeps the columns aligned: 10 with two digits becomes 0x0au. A value with
        // more digits is not cut.
        out += "0x" + QByteArray::number(value, 16).rightJustified(digits, '0') + "u,";
        if (++column == perLine) {
            out += '\n';
            column = 0;
        }
    }
    // A full last line has already had its newline.
    if (column != 0)
        out += '\n';
    out += "};\n\n";
}

// An indexed picture is its colours, in the order met, and one byte per pixel.
void appendIndexed(QByteArray &out, const CompiledPicture &picture)
{
    std::vector<uint> colours;
    std::vector<uint> indices;
    for (int y = 0; y < picture.image.height(); ++y)
        for (int x = 0; x < picture.image.width(); ++x) {
            const QRgb colour = picture.image.pixel(x, y);
            auto found = std::find(colours.begin(), colours.end(), colour);
            if (found == colours.end()) {
                // An index must fit in one byte, so the largest is 255 and a 257th colour is
                // refused.
                if (colours.size() == 256)
                    throw std::runtime_error(std::string(picture.function) +
                                             " has more than 256 colours");
                // Inserting can move the vector's storage, so the iterator is taken anew from
                // insert.
                found = colours.insert(colours.end(), colour);
            }
            // Pixels black, black, red give the colours black, red and the indices 0, 0, 1.
            indices.push_back(static_cast<uint>(found - colours.begin()));
        }
    const QByteArray name(picture.function);
    appendArray(out, "alignas(16) const std::uint8_t " + name + "Pixels", indices, 2);
    appendArray(out, "const QRgb " + name + "Colours", colours, 8);
}

void appendPicture(QByteArray &out, const CompiledPicture &picture)
{
    if (picture.format == QImage::Format_Indexed8) {
        appendIndexed(out, picture);
        return;
    }
    const QImage image = picture.image.convertToFormat(picture.format);
    std::vector<uint> words;
    for (int y = 0; y < image.height(); ++y) {
        // Both 32-bit formats hold a pixel in one QRgb-sized word. Copying only the width of each
        // scan line packs the rows without gaps, as the row length in appendFunction assumes.
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        words.insert(words.end(), row, row + image.width());
    }
    appendArray(out, "alignas(16) const std::uint32_t " + QByteArray(picture.function) + "Pixels",
                words, 8);
}

void appendFunction(QByteArray &out, const CompiledPicture &picture)
{
    const QByteArray name(picture.function);
    const QByteArray width = QByteArray::number(picture.image.width());
    const QByteArray height = QByteArray::number(picture.image.height());
    const bool indexed = picture.format == QImage::Format_Indexed8;
    // The written QImage views the array without copying it. The fourth argument is the bytes in a
    // row: 480 for an indexed picture 480 wide, 32 * 4 for a 32-bit one 32 wide.
    const QByteArray view = "QImage(reinterpret_cast<const uchar *>(" + name + "Pixels), " + width +
                            ", " + height + ", " + width + (indexed ? "" : " * 4") + ", " +
                            formatName(picture.format) + ")";
    out += "QImage " + name + "()\n{\n";
    // With no colour table or density to set, the view can be returned directly.
    if (picture.density == 1 && !indexed) {
        out += "    return " + view + ";\n}\n";
        return;
    }
    out += "    QImage image = " + view + ";\n";
    if (indexed)
        out += "    image.setColorTable(QList<QRgb>(std::begin(" + name + "Colours), std::end(" +
               name + "Colours)));\n";
    if (picture.density != 1)
        out += "    image.setDevicePixelRatio(" + QByteArray::number(picture.density) + ");\n";
    out += "    return image;\n}\n";
}

void appendIcon(QByteArray &out, const CompiledIcon &icon)
{
    out += "QList<QImage> " + QByteArray(icon.function) + "()\n{\n    return {\n";
    for (const IconSize &size : icon.sizes) {
        const QByteArray picture = QByteArray(size.picture) + "()";
        out += size.factor == 1 ? "        " + picture + ",\n"
                                : "        enlarged(" + picture + ", " +
                                      QByteArray::number(size.factor) + "),\n";
    }
    out += "    };\n}\n";
}

} // namespace

QByteArray pictureSource(std::span<const CompiledPicture> pictures,
                         std::span<const CompiledIcon> icons)
{
    QByteArray out = "// Written by corvenna-pictures from its drawings.\n"
                     "#include \"assets/pictures.h\"\n\n#include <cstdint>\n#include "
                     "<iterator>\n\nnamespace\n{\n\n";
    // The helper is written only if some size has a factor other than 1; otherwise it would stand
    // unused in the unnamed namespace.
    const bool enlarges = std::any_of(icons.begin(), icons.end(), [](const CompiledIcon &icon) {
        return std::any_of(icon.sizes.begin(), icon.sizes.end(),
                           [](const IconSize &size) { return size.factor != 1; });
    });
    if (enlarges)
        out += "// Each pixel a factor x factor block, as the icon theme's files have it.\n"
               "QImage enlarged(const QImage &image, int factor)\n{\n"
               "    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio,\n"
               "                        Qt::FastTransformation);\n}\n\n";
    for (const CompiledPicture &picture : pictures)
        appendPicture(out, picture);
    out += "} // namespace\n";
    for (const CompiledPicture &picture : pictures) {
        out += '\n';
        appendFunction(out, picture);
    }
    for (const CompiledIcon &icon : icons) {
        out += '\n';
        appendIcon(out, icon);
    }
    return out;
}
