#include "source.h"

#include <QString>

namespace
{

constexpr int wordsPerLine = 8;

QByteArray formatName(QImage::Format format)
{
    return format == QImage::Format_RGB32 ? "QImage::Format_RGB32" : "QImage::Format_ARGB32";
}

void appendPicture(QByteArray &out, const CompiledPicture &picture)
{
    const QImage image = picture.image.convertToFormat(picture.format);
    const QByteArray array = QByteArray(picture.function) + "Pixels";
    out += "alignas(16) const std::uint32_t " + array + "[] = {\n";
    int column = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out += column == 0 ? "    " : " ";
            out += "0x" + QByteArray::number(row[x], 16).rightJustified(8, '0') + "u,";
            if (++column == wordsPerLine) {
                out += '\n';
                column = 0;
            }
        }
    }
    if (column != 0)
        out += '\n';
    out += "};\n\n";
}

void appendFunction(QByteArray &out, const CompiledPicture &picture)
{
    const QByteArray width = QByteArray::number(picture.image.width());
    const QByteArray height = QByteArray::number(picture.image.height());
    const QByteArray view = "QImage(reinterpret_cast<const uchar *>(" +
                            QByteArray(picture.function) + "Pixels), " + width + ", " + height +
                            ", " + width + " * 4, " + formatName(picture.format) + ")";
    out += "QImage " + QByteArray(picture.function) + "()\n{\n";
    if (picture.density == 1) {
        out += "    return " + view + ";\n}\n";
        return;
    }
    out += "    QImage image = " + view + ";\n";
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
                     "#include \"assets/pictures.h\"\n\n#include <cstdint>\n\nnamespace\n{\n\n"
                     "// Each pixel a factor x factor block, as the icon theme's files have it.\n"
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
