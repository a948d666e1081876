// Writes the program's pictures into the directory given as the only
// argument: PNG files for the icon theme and the other programs, and
// pictures.cpp, which compiles them into the program. Runs at build time, without
// a display: QImage needs no QGuiApplication, and PNG support is built into QtGui.
#include "banner.h"
#include "icons.h"
#include "palette.h"
#include "source.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace
{

void savePng(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (!image.save(path, "PNG"))
        throw std::runtime_error("could not write " + path.toStdString());
}

void saveFile(const QByteArray &bytes, const QDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("could not write " + file.fileName().toStdString());
}

void writePictures(const QDir &dir)
{
    const QImage pizza = drawPizza();
    const QImage smallPizza = drawSmallPizza();
    const QImage banner = drawBanner();
    const QImage banner2x = drawBanner(2);
    const QImage banner3x = drawBanner(3);
    const QImage bulb = drawBulb();
    savePng(banner, dir, "banner.png");
    savePng(banner2x, dir, "banner@2x.png");
    savePng(banner3x, dir, "banner@3x.png");
    savePng(pizza, dir, "pizza.png");
    savePng(bulb, dir, "bulb.png");
    const CompiledPicture compiled[] = {
        {"bannerPicture", banner, QImage::Format_RGB32},
        // Six colours: a byte a pixel keeps the program a quarter as large.
        {"bannerPicture2x", banner2x, QImage::Format_Indexed8, 2},
        {"bannerPicture3x", banner3x, QImage::Format_Indexed8, 3},
        {"pizzaPicture", pizza, QImage::Format_ARGB32},
        {"smallPizzaPicture", smallPizza, QImage::Format_ARGB32},
        {"bulbPicture", bulb, QImage::Format_ARGB32},
    };

    // The icon theme's sizes: only whole-number enlargements of a drawing.
    const std::vector<IconSize> pizzaThemeSizes = {{"smallPizzaPicture", 1}, {"pizzaPicture", 1},
                                                   {"smallPizzaPicture", 3}, {"pizzaPicture", 2},
                                                   {"pizzaPicture", 4},      {"pizzaPicture", 8}};
    // The window icons offer the sizes drawn by hand: Qt hands each size to
    // the X server at every start, and an enlargement made there costs the
    // start its time and memory. Title bars that want more, and launchers and
    // switchers, take the icon theme's files through the desktop entry.
    const CompiledIcon icons[] = {
        {"pizzaIconPictures", {{"smallPizzaPicture", 1}, {"pizzaPicture", 1}}},
        {"bulbIconPictures", {{"bulbPicture", 1}}},
    };
    saveFile(pictureSource(compiled, icons), dir, "pictures.cpp");
    auto compiledPicture = [&](std::string_view function) -> const QImage & {
        for (const CompiledPicture &picture : compiled)
            if (function == picture.function)
                return picture.image;
        throw std::logic_error("no picture " + std::string(function));
    };
    for (const IconSize &size : pizzaThemeSizes) {
        const QImage image = scaledUp(compiledPicture(size.picture), size.factor);
        savePng(image, dir, QString("pizza-%1.png").arg(image.width()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        const QDir dir(QString::fromLocal8Bit(argv[1]));
        if (!dir.mkpath("."))
            throw std::runtime_error("could not create the output directory");
        writePictures(dir);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "corvenna-pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
