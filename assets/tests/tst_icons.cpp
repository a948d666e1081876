/*
 * Checks the icon pictures pixel by pixel, both those compiled in and the PNG files of the picture
 * directory. Qt Test first runs a _data function to build a table of rows, then calls the test of
 * the same name once per row, which picks up its columns by name with QFETCH. The helpers in the
 * unnamed namespace load files and reduce a picture to simpler facts, such as the opaque span of a
 * row or the colour runs of a column. The tests share no state.
 */
#include "assets/pictures.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QTest>

// Facts of the window icons and of the program's icon in the sizes the
// desktop picks from.
class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    // A test and its table are paired by name alone, so renaming one without the other would leave
    // the QFETCH calls with no data.
    void classicColoursAndClearSurround_data();
    void classicColoursAndClearSurround();
    void blackOutline_data();
    void blackOutline();
    void pizzaPointsDown_data();
    void pizzaPointsDown();
    void pizzaRimThenBandThenCheese_data();
    void pizzaRimThenBandThenCheese();
    void enlargementsAreWholeMultiples_data();
    void enlargementsAreWholeMultiples();
    void windowIconSizes_data();
    void windowIconSizes();
};

namespace
{

// qRgb sets alpha to 255, so an entry equals an image pixel only if that pixel is fully opaque.
const QList<QRgb> classicPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
constexpr QRgb black = qRgb(0, 0, 0);
constexpr QRgb maroon = qRgb(128, 0, 0);
constexpr QRgb green = qRgb(0, 128, 0);
constexpr QRgb olive = qRgb(128, 128, 0);
constexpr QRgb grey = qRgb(128, 128, 128);
constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb yellow = qRgb(255, 255, 0);
constexpr QRgb white = qRgb(255, 255, 255);

// The macro must expand to a string literal, as it is joined to the file name at compile time. A
// size of 48 gives pizza-48.png.
QString themeFile(int size)
{
    return QStringLiteral(CORVENNA_PICTURE_DIR "/pizza-%1.png").arg(size);
}

// An unreadable file gives a null image, and converting that gives a null image again, so nothing
// is reported here; classicColoursAndClearSurround notices it by its 0 x 0 size. The common format
// matters to windowIconSizes, as images of different formats compare unequal.
QImage loaded(const QString &path)
{
    QImage image(path);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Positions outside the picture count as transparent, which blackOutline relies on when it asks
// for column -1 or row -1. The range tests must come first, since pixel() needs a valid position.
bool opaque(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           qAlpha(image.pixel(x, y)) != 0;
}

// Opaque pixels of one row, first and last column; {-1, -1} if none.
std::pair<int, int> opaqueSpan(const QImage &image, int y)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (opaque(image, x, y)) {
            // Only the outermost columns are kept, so a gap inside the row goes unnoticed: opaque
            // columns 3, 4 and 9 give {3, 9}.
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

// Colours met walking down a column, each run counted once.
QList<QRgb> coloursDownColumn(const QImage &image, int x)
{
    QList<QRgb> runs;
    for (int y = 0; y < image.height(); ++y) {
        // A clear pixel is skipped without ending the run, so black, clear, black counts as one
        // run of black.
        if (!opaque(image, x, y))
            continue;
        const QRgb colour = image.pixel(x, y) | 0xff000000u;
        if (runs.isEmpty() || runs.back() != colour)
            runs.append(colour);
    }
    return runs;
}

// Values streamed into a row must follow the order and types of the columns added here.
// blackOutline fetches just the image, classicColoursAndClearSurround all three columns.
void addEveryIcon()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<QRgb>>("mustShow");
    const QList<QRgb> pizza = {black, yellow, maroon, red, grey, green};
    const QList<QRgb> bulb = {black, white, yellow, red, grey, olive};
    QTest::newRow("pizza compiled in") << pizzaPicture() << 32 << pizza;
    QTest::newRow("bulb compiled in") << bulbPicture() << 32 << bulb;
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::addRow("pizza %d", size) << loaded(themeFile(size)) << size << pizza;
}

} // namespace

void TestIcons::classicColoursAndClearSurround_data()
{
    addEveryIcon();
}

void TestIcons::classicColoursAndClearSurround()
{
    QFETCH(QImage, image);
    QFETCH(int, size);
    QFETCH(QList<QRgb>, mustShow);
    // This has to precede the loops, which use size rather than the image's own width and height
    // as their bounds.
    QCOMPARE(image.size(), QSize(size, size));
    QSet<QRgb> used;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(qAlpha(pixel) == 0 || qAlpha(pixel) == 255, "partly transparent pixel");
            if (qAlpha(pixel) == 255) {
                QVERIFY2(classicPalette.contains(pixel),
                         qPrintable(QString("pixel %1,%2 is not of the 16 colours").arg(x).arg(y)));
                used.insert(pixel);
            }
        }
    // Further palette colours are allowed; only a listed one that is absent fails. The message
    // drops alpha and pads to six digits, so green reads #008000.
    for (QRgb colour : mustShow)
        QVERIFY2(used.contains(colour),
                 qPrintable(QString("#%1 is missing").arg(colour & 0xffffff, 6, 16, QChar('0'))));
    for (const auto &[x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
        QVERIFY2(!opaque(image, x, y), "a corner is not transparent");
}

void TestIcons::blackOutline_data()
{
    addEveryIcon();
}

// Every opaque pixel that touches the transparent surround, or the edge of
// the picture, belongs to the outline.
void TestIcons::blackOutline()
{
    QFETCH(QImage, image);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!opaque(image, x, y))
                continue;
            // Only the four side neighbours count: a coloured pixel whose sole clear neighbour
            // lies diagonally is not on the edge.
            const bool edge = !opaque(image, x - 1, y) || !opaque(image, x + 1, y) ||
                              !opaque(image, x, y - 1) || !opaque(image, x, y + 1);
            if (edge)
                QVERIFY2((image.pixel(x, y) | 0xff000000u) == black,
                         qPrintable(QString("outline broken at %1,%2").arg(x).arg(y)));
        }
}

void TestIcons::pizzaPointsDown_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("compiled in") << pizzaPicture();
    QTest::newRow("16") << loaded(themeFile(16));
    QTest::newRow("256") << loaded(themeFile(256));
}

// Below its widest row the slice narrows to a tip in the middle.
void TestIcons::pizzaPointsDown()
{
    QFETCH(QImage, image);
    int widest = 0;
    int widestRow = -1;
    int lastRow = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto [first, last] = opaqueSpan(image, y);
        if (first < 0)
            continue;
        lastRow = y;
        // Strictly greater, so the topmost of several equally wide rows is kept and the search for
        // widening rows starts right below it.
        if (last - first + 1 > widest) {
            widest = last - first + 1;
            widestRow = y;
        }
    }
    // For a 32 x 32 picture the limits here and below are a widest row of at least 24 columns,
    // found in rows 0 to 7, and a tip at most 4 columns wide.
    QVERIFY(widest >= image.width() * 3 / 4);
    QVERIFY2(widestRow < image.height() / 4, "the wide edge is not at the top");
    int previous = widest;
    for (int y = widestRow + 1; y <= lastRow; ++y) {
        const auto [first, last] = opaqueSpan(image, y);
        // Checked before the width, because the {-1, -1} of an empty row would pass for a width of
        // 1.
        QVERIFY2(first >= 0, "the slice has a hole across it");
        QVERIFY2(last - first + 1 <= previous, qPrintable(QString("row %1 widens").arg(y)));
        previous = last - first + 1;
    }
    const auto [tipFirst, tipLast] = opaqueSpan(image, lastRow);
    QVERIFY(tipLast - tipFirst + 1 <= image.width() / 8);
    // An even width has its middle between two columns, 15.5 for 32, hence the division by 2.0. A
    // tip on column 15 alone is 0.5 off and passes.
    QVERIFY(std::abs((tipFirst + tipLast) / 2.0 - (image.width() - 1) / 2.0) <= 1.0);
}

void TestIcons::pizzaRimThenBandThenCheese_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("compiled in") << pizzaPicture();
    QTest::newRow("16") << loaded(themeFile(16));
    QTest::newRow("128") << loaded(themeFile(128));
}

// Down the middle: outline, yellow rim, dark red band, then the cheese.
void TestIcons::pizzaRimThenBandThenCheese()
{
    QFETCH(QImage, image);
    // The left one of the two middle columns: 15 of 32, or 7 of 16.
    const QList<QRgb> runs = coloursDownColumn(image, image.width() / 2 - 1);
    QVERIFY(runs.size() >= 4);
    QCOMPARE(runs.mid(0, 4), (QList<QRgb>{black, yellow, maroon, yellow}));
    QCOMPARE(runs.back(), black);
}

void TestIcons::enlargementsAreWholeMultiples_data()
{
    QTest::addColumn<QImage>("small");
    QTest::addColumn<QImage>("big");
    QTest::addColumn<int>("factor");
    const QImage pizza = pizzaPicture().convertToFormat(QImage::Format_ARGB32);
    QTest::newRow("32 is the window icon") << pizza << loaded(themeFile(32)) << 1;
    // 48 is no whole multiple of 32, so this size is checked against the 16 pixel drawing.
    QTest::newRow("48 from 16") << loaded(themeFile(16)) << loaded(themeFile(48)) << 3;
    QTest::newRow("64 from 32") << pizza << loaded(themeFile(64)) << 2;
    QTest::newRow("128 from 32") << pizza << loaded(themeFile(128)) << 4;
    QTest::newRow("256 from 32") << pizza << loaded(themeFile(256)) << 8;
}

// Nearest-neighbour copies stay as crisp as the drawing.
void TestIcons::enlargementsAreWholeMultiples()
{
    QFETCH(QImage, small);
    QFETCH(QImage, big);
    QFETCH(int, factor);
    // Equal sizes here keep x / factor and y / factor inside the small picture below.
    QCOMPARE(big.size(), small.size() * factor);
    // Integer division maps a block of factor x factor pixels to one source pixel: with factor 3,
    // columns 45 to 47 all come from column 15.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            QVERIFY2(big.pixel(x, y) == small.pixel(x / factor, y / factor),
                     qPrintable(QString("pixel %1,%2 differs").arg(x).arg(y)));
}

void TestIcons::windowIconSizes_data()
{
    QTest::addColumn<QList<QImage>>("sizes");
    QTest::addColumn<QList<QImage>>("expected");
    QList<QImage> theme;
    // Ascending order matters, since the pictures are compared by index.
    for (int size : {16, 32})
        theme << loaded(themeFile(size));
    const QList<QImage> bulb{loaded(QStringLiteral(CORVENNA_PICTURE_DIR "/bulb.png"))};
    QTest::newRow("pizza, the icon theme's files") << pizzaIconPictures() << theme;
    QTest::newRow("bulb, as drawn") << bulbIconPictures() << bulb;
}

// The window icons hand the window manager each size drawn by hand,
// smallest first, as the theme's files have it.
void TestIcons::windowIconSizes()
{
    QFETCH(QList<QImage>, sizes);
    QFETCH(QList<QImage>, expected);
    // Also guarantees that expected[i] exists for every i in the loop.
    QCOMPARE(sizes.size(), expected.size());
    for (qsizetype i = 0; i < sizes.size(); ++i)
        QVERIFY2(sizes[i].convertToFormat(QImage::Format_ARGB32) == expected[i],
                 qPrintable(QString("the %1 x %1 picture differs").arg(expected[i].width())));
}

// The tests handle QImage and no QPixmap, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestIcons)
#include "tst_icons.moc"
