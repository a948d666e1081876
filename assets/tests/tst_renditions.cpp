/*
 * Compares the 2x and 3x banners with the 1x design by scaling the design's coordinates up and
 * looking at what lies there. The tables give rows and columns in design units, and a range first
 * to last becomes first * scale to (last + 1) * scale - 1, both ends included. Sizes, colours,
 * bands and bar columns are checked pixel by pixel. The letters and figures are checked in two
 * further ways: by counting design pixels that an edge cuts through, and by splitting the ink into
 * connected patches and matching them with the design's.
 */
#include "assets/pictures.h"
#include "bannerfacts.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTest>
#include <algorithm>
#include <vector>

// The banner drawn for denser screens: the 240 x 54 design at twice and
// three times the pixels, each colour where the design puts it, and its
// letters and figures drawn on the finer grid rather than enlarged.
class TestRenditions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the table for a test by the _data suffix and runs the test once for each row
    // in it.
    void sizeAndColours_data();
    void sizeAndColours();
    void rowBands_data();
    void rowBands();
    void barColumns_data();
    void barColumns();
    void drawnOnTheFinerGrid_data();
    void drawnOnTheFinerGrid();
    void sameGlyphsInTheirPlaces_data();
    void sameGlyphsInTheirPlaces();
};

namespace
{

// A picture that is its 240 x 54 pixels blown up, as a plain enlargement
// of the design would show it.
QImage enlarged(int scale)
{
    // FastTransformation copies the nearest pixel without blending, so each design pixel becomes a
    // solid block. Smooth scaling would mix colours and cut blocks, and drawnOnTheFinerGrid would
    // lose its counterexample.
    QImage big = bannerPicture().scaled(bannerPicture().size() * scale, Qt::IgnoreAspectRatio,
                                        Qt::FastTransformation);
    big.setDevicePixelRatio(scale);
    return big;
}

// The columns come first, then the rows, whose values must follow the same order.
// drawnOnTheFinerGrid_data adds further rows to this table, so a new column here needs a value
// there too.
void addRenditions()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("scale");
    QTest::newRow("2x") << bannerPicture2x() << 2;
    QTest::newRow("3x") << bannerPicture3x() << 3;
}

// One connected patch of a colour (through edges and corners) within rows
// top to bottom: a glyph, or a figure.
struct Patch {
    // Smallest rectangle around the patch, in pixels of the picture searched, so a 1x box must be
    // scaled before it is compared with a 2x or 3x one.
    QRect box;
    int holes = 0;
};

// Enclosed areas of other colours within the patch: counters, as in o, e, B.
int countHoles(const std::vector<char> &ink, int width, QRect box)
{
    const QRect padded = box.adjusted(-1, -1, 1, 1);
    std::vector<char> seen(static_cast<std::size_t>(padded.width() * padded.height()), 0);
    // The box test keeps the ring from being read out of ink, where a glyph at the picture's left
    // edge would ask for column -1. ink is indexed by picture coordinates, seen by coordinates
    // relative to the ring.
    auto inkAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && box.contains(x, y) &&
               ink[static_cast<std::size_t>(y * width + x)];
    };
    auto index = [&](int x, int y) {
        return static_cast<std::size_t>((y - padded.top()) * padded.width() + x - padded.left());
    };
    int found = 0;
    for (int y = padded.top(); y <= padded.bottom(); ++y)
        for (int x = padded.left(); x <= padded.right(); ++x) {
            if (seen[index(x, y)] || inkAt(x, y))
                continue;
            bool open = false;
            std::vector<QPoint> todo{{x, y}};
            seen[index(x, y)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                // One point on the ring is enough to make the whole area open.
                open = open || !box.contains(p);
                // Steps go through edges only, while patches() also joins ink through corners.
                // With diagonal steps here, a counter would leak out between two ink pixels that
                // touch at a corner.
                for (const QPoint step :
                     {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + step;
                    if (!padded.contains(n) || seen[index(n.x(), n.y())] || inkAt(n.x(), n.y()))
                        continue;
                    seen[index(n.x(), n.y())] = 1;
                    todo.push_back(n);
                }
            }
            found += open ? 0 : 1;
        }
    return found;
}

// Marks the pixels of the colour within the rows, then grows a patch from each marked pixel not
// yet reached. The rows are inclusive and must lie inside the picture. Parts of a letter that
// don't touch, such as a dot above a stem, become patches of their own.
std::vector<Patch> patches(const QImage &image, QRgb colour, int top, int bottom)
{
    const int width = image.width();
    std::vector<char> ink(static_cast<std::size_t>(width * image.height()), 0);
    // Rows outside top to bottom stay 0, so ink of the same colour elsewhere in the picture plays
    // no part.
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < width; ++x)
            ink[static_cast<std::size_t>(y * width + x)] = at(image, x, y) == colour;
    std::vector<char> seen(ink.size(), 0);
    std::vector<Patch> found;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < width; ++x) {
            const auto start = static_cast<std::size_t>(y * width + x);
            if (!ink[start] || seen[start])
                continue;
            QRect box(x, y, 1, 1);
            std::vector<QPoint> todo{{x, y}};
            seen[start] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                // The box grows by one pixel at a time: from 4,2 1x1, adding the point 6,3 gives
                // 4,2 3x2.
                box = box.united(QRect(p, QSize(1, 1)));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint n = p + QPoint(dx, dy);
                        // Tested before the index is computed, since column -1 would otherwise
                        // land on the last pixel of the row above.
                        if (n.x() < 0 || n.x() >= width || n.y() < top || n.y() > bottom)
                            continue;
                        const auto i = static_cast<std::size_t>(n.y() * width + n.x());
                        if (ink[i] && !seen[i]) {
                            // Marked when queued rather than when taken out, so that no pixel
                            // enters the list twice.
                            seen[i] = 1;
                            todo.push_back(n);
                        }
                    }
            }
            found.push_back({box, 0});
        }
    for (Patch &patch : found)
        patch.holes = countHoles(ink, width, patch.box);
    // Left to right order is what lets sameGlyphsInTheirPlaces pair the patches of two pictures by
    // index.
    std::sort(found.begin(), found.end(),
              [](const Patch &a, const Patch &b) { return a.box.left() < b.box.left(); });
    return found;
}

// The values keep their alpha, so a translucent pixel would count as a colour of its own when the
// sets are compared.
QSet<QRgb> coloursOf(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

// A box at column 20, row 4, 10 wide and 14 high, reads 20,4 10x14.
QString describe(QRect box)
{
    return QString("%1,%2 %3x%4").arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height());
}

} // namespace

void TestRenditions::sizeAndColours_data()
{
    addRenditions();
}

void TestRenditions::sizeAndColours()
{
    QFETCH(QImage, picture);
    QFETCH(int, scale);
    QCOMPARE(picture.size(), QSize(240, 54) * scale);
    QCOMPARE(picture.devicePixelRatio(), double(scale));
    // The file the other programs show is the same picture.
    const QImage file(QStringLiteral(CORVENNA_PICTURE_DIR "/banner@%1x.png").arg(scale));
    // An unreadable file shows up here as a size of 0 x 0. Both sides are then brought to one
    // format, because images of different formats compare unequal.
    QCOMPARE(file.convertToFormat(QImage::Format_RGB32).size(), picture.size());
    QVERIFY(file.convertToFormat(QImage::Format_RGB32) ==
            QImage(picture).convertToFormat(QImage::Format_RGB32));
    // The design's six colours, opaque, and no colour in between.
    QCOMPARE(coloursOf(picture), coloursOf(bannerPicture()));
}

void TestRenditions::rowBands_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QList<QRgb>>("allowed");
    QTest::addColumn<QList<QRgb>>("shown");

    // Rows are design rows, both ends included. An empty shown list leaves just the check of the
    // allowed colours, as for the margins and gaps.
    struct Band {
        const char *name;
        int top;
        int bottom;
        QList<QRgb> allowed;
        QList<QRgb> shown; // on the band's first and last row
    };
    const Band bands[] = {
        {"margin above the word", 0, 1, {black}, {}},
        {"Average", 2, 15, {black, white}, {white}},
        {"bar", barTop, barBottom, {black, white, red, orange, green}, {red, orange, green}},
        {"figures' last row", 30, 30, {black, white}, {white}},
        {"gap above the labels", 31, 33, {black}, {}},
        {"labels", 34, 51, {black, darkRed}, {darkRed}},
        {"margin below the labels", 52, 53, {black}, {}},
    };
    // At 2x the band 2 to 15 becomes rows 4 to 31, at 3x rows 6 to 47.
    for (const auto &[image, scale] :
         {std::pair{bannerPicture2x(), 2}, std::pair{bannerPicture3x(), 3}})
        for (const Band &band : bands)
            QTest::addRow("%dx, %s", scale, band.name)
                << image << scale << band.top * scale << (band.bottom + 1) * scale - 1
                << band.allowed << band.shown;
}

// The design's rows, each now `scale` rows high.
void TestRenditions::rowBands()
{
    QFETCH(QImage, picture);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QList<QRgb>, allowed);
    QFETCH(QList<QRgb>, shown);
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < picture.width(); ++x)
            QVERIFY2(allowed.contains(at(picture, x, y)),
                     qPrintable(QString("unexpected colour at %1,%2").arg(x).arg(y)));
    // Asking for the colours on the outermost rows proves that the band is filled to its full
    // height; the allowed colours alone would also accept an all-black band.
    for (int y : {top, bottom})
        for (QRgb colour : shown) {
            bool found = false;
            for (int x = 0; x < picture.width() && !found; ++x)
                found = at(picture, x, y) == colour;
            QVERIFY2(found, qPrintable(QString("row %1 lacks #%2").arg(y).arg(colour, 0, 16)));
        }
}

void TestRenditions::barColumns_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QRgb>("colour");

    struct Columns {
        const char *name;
        int first;
        int last;
        QRgb colour;
    };
    // The ranges follow on from one another and cover columns 0 to 239 without a break, so no
    // column of the bar goes unchecked. A changed segment width has to move its neighbours too.
    const Columns columns[] = {
        {"gap at the left edge", 0, 0, black},
        {"red, left", 1, 29, red},
        {"gap after red", 30, 30, black},
        {"orange, left", 31, 73, orange},
        {"gap after orange", 74, 74, black},
        {"green", 75, 164, green},
        {"gap after green", 165, 165, black},
        {"orange, right", 166, 208, orange},
        {"gap after orange, right", 209, 209, black},
        {"red, right", 210, 238, red},
        {"gap at the right edge", 239, 239, black},
    };
    // Green, 75 to 164, becomes columns 150 to 329 at 2x and 225 to 494 at 3x.
    for (const auto &[image, scale] :
         {std::pair{bannerPicture2x(), 2}, std::pair{bannerPicture3x(), 3}})
        for (const Columns &c : columns)
            QTest::addRow("%dx, %s", scale, c.name)
                << image << scale << c.first * scale << (c.last + 1) * scale - 1 << c.colour;
}

// Each of the design's columns of the bar becomes `scale` columns: a
// segment's colour shows in every one of them, with only the white figures
// over it; a gap is black from the bar's top to its bottom.
void TestRenditions::barColumns()
{
    QFETCH(QImage, picture);
    QFETCH(int, scale);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QRgb, colour);
    const int top = barTop * scale;
    const int bottom = (barBottom + 1) * scale - 1;
    for (int x = first; x <= last; ++x) {
        bool shows = false;
        for (int y = top; y <= bottom; ++y) {
            const QRgb pixel = at(picture, x, y);
            // White is accepted over a segment but not over a gap, so a figure that runs into a
            // gap fails.
            QVERIFY2(pixel == colour || (colour != black && pixel == white),
                     qPrintable(QString("wrong colour at %1,%2").arg(x).arg(y)));
            // A column that is white from top to bottom would pass the check above, so the
            // segment's colour must also be seen once.
            shows = shows || pixel == colour;
        }
        QVERIFY2(shows, qPrintable(QString("column %1 lacks its colour").arg(x)));
    }
    // Just outside the range the colour changes: the range is the whole segment or gap.
    for (int x : {first - 1, last + 1})
        if (x >= 0 && x < picture.width())
            QVERIFY2(at(picture, x, (top + bottom) / 2) != colour,
                     qPrintable(QString("column %1 still shows the colour").arg(x)));
}

void TestRenditions::drawnOnTheFinerGrid_data()
{
    addRenditions();
    // These two rows are meant to fail the count. The test recognises them by the words "1x
    // pixels" in their names, so those words must stay in these names and out of the others.
    QTest::newRow("2x, the 1x pixels doubled") << enlarged(2) << 2;
    QTest::newRow("3x, the 1x pixels tripled") << enlarged(3) << 3;
}

// An enlargement shows every pixel of the design as a block of scale x
// scale pixels of one colour. Drawn on the finer grid, the edges of the
// letters and figures cut through such blocks in every word.
void TestRenditions::drawnOnTheFinerGrid()
{
    QFETCH(QImage, picture);
    QFETCH(int, scale);
    struct Line {
        const char *what;
        QRgb colour;
        int top;
        int bottom;
    };
    const Line lines[] = {
        {"Average", white, 2, 15},
        {"the figures", white, barTop, barBottom + 1},
        {"the labels", darkRed, 34, 51},
    };
    // Walks the design's pixels bx, by, and counts the ink in the block that each one covers in
    // the larger picture.
    for (const Line &line : lines) {
        int cutBlocks = 0;
        for (int by = line.top; by <= line.bottom; ++by)
            for (int bx = 0; bx < 240; ++bx) {
                int inked = 0;
                for (int y = by * scale; y < (by + 1) * scale; ++y)
                    for (int x = bx * scale; x < (bx + 1) * scale; ++x)
                        inked += at(picture, x, y) == line.colour;
                // A block is cut if it is partly ink: 1 to 3 of 4 pixels at 2x, 1 to 8 of 9 at 3x.
                // In a plain enlargement a block holds none or all, so the count stays 0.
                cutBlocks += inked > 0 && inked < scale * scale;
            }
        // The expectation covers just the next check, so it is set anew for each line of text.
        // Continue lets the loop go on after the expected failure, and an unexpected pass is
        // reported as an error.
        if (QByteArray(QTest::currentDataTag()).contains("1x pixels"))
            QEXPECT_FAIL("", "an enlargement has no block cut by an edge", Continue);
        QVERIFY2(cutBlocks >= 20, qPrintable(QString("%1: %2 blocks of %3 x %3 pixels are cut")
                                                 .arg(line.what)
                                                 .arg(cutBlocks)
                                                 .arg(scale)));
    }
}

void TestRenditions::sameGlyphsInTheirPlaces_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");

    for (const auto &[image, scale] :
         {std::pair{bannerPicture2x(), 2}, std::pair{bannerPicture3x(), 3}}) {
        // The word and the figures are both white, so the row ranges alone keep them apart. The
        // ranges here and for the labels take in the margins and gaps, so that stray ink there
        // would count as an extra glyph.
        QTest::addRow("%dx, Average", scale) << image << scale << white << 0 << barTop - 1;
        QTest::addRow("%dx, figures", scale) << image << scale << white << barTop << 30;
        QTest::addRow("%dx, labels", scale) << image << scale << darkRed << 31 << 53;
    }
}

// The same words: one glyph for each glyph of the design, each with the
// design's counters, and its ink within a pixel or two of the design's
// glyph's ink enlarged.
void TestRenditions::sameGlyphsInTheirPlaces()
{
    QFETCH(QImage, picture);
    QFETCH(int, scale);
    QFETCH(QRgb, colour);
    QFETCH(int, top);
    QFETCH(int, bottom);
    // The design is searched in its own rows, the rendition in the scaled ones; rows 31 to 53
    // become 62 to 107 at 2x.
    const std::vector<Patch> design = patches(bannerPicture(), colour, top, bottom);
    const std::vector<Patch> drawn =
        patches(picture, colour, top * scale, (bottom + 1) * scale - 1);
    // Without this, two empty lists would match and the test would pass having compared nothing.
    QVERIFY(design.size() >= 3);
    // Has to hold before the loop, which uses one index for both lists.
    QCOMPARE(drawn.size(), design.size());
    for (std::size_t i = 0; i < design.size(); ++i) {
        // A design box at 10,2 of 5 x 7 pixels is expected at 20,4 with 10 x 14 at 2x. QRect's
        // right and bottom are the last pixels inside, here 29 and 17, on both sides of the
        // comparison.
        const QRect expected(design[i].box.topLeft() * scale, design[i].box.size() * scale);
        const QRect found = drawn[i].box;
        // The worst of the four edges decides, measured in pixels of the rendition, so a glyph may
        // be shifted or resized by up to 2 of them.
        const int off = std::max({std::abs(found.left() - expected.left()),
                                  std::abs(found.top() - expected.top()),
                                  std::abs(found.right() - expected.right()),
                                  std::abs(found.bottom() - expected.bottom())});
        QVERIFY2(off <= 2, qPrintable(QString("glyph %1 at %2, the design's enlarged at %3")
                                          .arg(i)
                                          .arg(describe(found), describe(expected))));
        QVERIFY2(drawn[i].holes == design[i].holes,
                 qPrintable(QString("glyph %1 at %2 has %3 counters, the design's %4")
                                .arg(i)
                                .arg(describe(found))
                                .arg(drawn[i].holes)
                                .arg(design[i].holes)));
    }
}

// Expands to main(), as it does in tst_icons.cpp, so the two files must be built as separate
// programs. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestRenditions)
#include "tst_renditions.moc"
