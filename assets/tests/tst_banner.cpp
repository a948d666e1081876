/*
 * Checks the compiled-in banner from coarse to fine: colours, row bands, bar columns, positions,
 * and at last the characters themselves. To read text, white pixels are joined into shapes, which
 * are sorted into figures and the word by whether they reach below the bar; the ink goes into a
 * Mask, readWords cuts it at blank columns into glyphs, and pairUp sets each beside its expected
 * character. The glyphs are then compared with one another and with the looks table. The tests
 * share the banner that initTestCase loads.
 */
#include "assets/pictures.h"
#include "bannerfacts.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <vector>

// Facts of the banner under the main window's controls, read pixel by pixel
// from the pixels compiled into the program.
class TestBanner : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase before the tests, and calls a slot ending in _data to fill the
    // rows for the test of the same name, which then runs once per row.
    void initTestCase();
    void onlyItsOwnColours();
    void rowBands_data();
    void rowBands();
    void segments_data();
    void segments();
    void gaps_data();
    void gaps();
    void figures_data();
    void figures();
    void averageCentredAboveBar();
    void averageDescenderInGreenTopRows();
    void labelsBelowBarAtBothEnds();
    void drawnText_data();
    void drawnText();
    void lettersAlikeAcrossWords();

private:
    QImage banner;
};

namespace
{

// The green segment's columns, inclusive; their middle, 119.5, is also the middle of the 240
// columns.
constexpr int greenFirst = 75;
constexpr int greenLast = 164;

// A white figure or word: its pixels, joined through edges and corners.
struct Shape {
    std::vector<QPoint> pixels;
    // The bounding box, inclusive on all four sides.
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

// Flood fill over eight neighbours, started from each white pixel not yet seen. Shapes come out in
// the order a row-by-row scan meets them, which need not be left to right. Two drawings that
// touch, even at a corner, become one shape.
std::vector<Shape> whiteShapes(const QImage &image)
{
    std::vector<Shape> shapes;
    std::vector<char> seen(static_cast<std::size_t>(image.width() * image.height()), 0);
    auto index = [&](int x, int y) { return static_cast<std::size_t>(y * image.width() + x); };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (seen[index(x, y)] || at(image, x, y) != white)
                continue;
            // The box starts as the single pixel; the pixel list starts empty because the loop
            // below adds the first pixel too.
            Shape shape{{}, y, y, x, x};
            std::vector<QPoint> todo{{x, y}};
            seen[index(x, y)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                shape.pixels.push_back(p);
                shape.top = std::min(shape.top, p.y());
                shape.bottom = std::max(shape.bottom, p.y());
                shape.left = std::min(shape.left, p.x());
                shape.right = std::max(shape.right, p.x());
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height())
                            continue;
                        if (seen[index(nx, ny)] || at(image, nx, ny) != white)
                            continue;
                        // Marking on queueing, not on visiting, keeps a pixel from being queued
                        // twice by two neighbours. It also covers the step of 0, 0, since the
                        // pixel itself is already marked.
                        seen[index(nx, ny)] = 1;
                        todo.push_back({nx, ny});
                    }
            }
            shapes.push_back(shape);
        }
    return shapes;
}

// The figures are the white shapes that reach below the bar.
std::vector<Shape> figureShapes(const QImage &image)
{
    // Row 29 is the bar's last, so a shape counts as a figure once it has a pixel in row 30. A
    // descender touching a figure would be swallowed into that figure's shape.
    std::vector<Shape> figures;
    for (const Shape &shape : whiteShapes(image))
        if (shape.bottom > barBottom)
            figures.push_back(shape);
    return figures;
}

struct Span {
    int left;
    int right;
};

// Figures closer than a figure's width belong to one number.
std::vector<Span> numbers(std::vector<Shape> figures)
{
    // whiteShapes orders by row first, so the figures must be put in order from left to right
    // before neighbours can be joined.
    std::sort(figures.begin(), figures.end(),
              [](const Shape &a, const Shape &b) { return a.left < b.left; });
    std::vector<Span> spans;
    for (const Shape &figure : figures) {
        // The difference counts one more than the blank columns between: a figure ending in column
        // 28 and one starting in 32 differ by 4, have three blank columns between them and are
        // joined. A difference of 6 starts a new number.
        if (!spans.empty() && figure.left - spans.back().right <= 5)
            spans.back().right = std::max(spans.back().right, figure.right);
        else
            spans.push_back({figure.left, figure.right});
    }
    return spans;
}

struct ColumnRange {
    // Both stay -1 when no column in the searched area has the colour.
    int first = -1;
    int last = -1;
};

// The outermost columns holding the colour within a rectangle whose bounds are inclusive. Columns
// without it in between do not end the range, so it spans a whole word, gaps included.
ColumnRange columnsOf(const QImage &image, QRgb colour, int top, int bottom, int left, int right)
{
    ColumnRange range;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (at(image, x, y) == colour) {
                if (range.first < 0)
                    range.first = x;
                range.last = x;
                // One pixel settles the column.
                break;
            }
    return range;
}

bool rowHas(const QImage &image, int y, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x)
        if (at(image, x, y) == colour)
            return true;
    return false;
}

// Where ink of one colour lies, over the whole banner.
struct Mask {
    int width = 0;
    int height = 0;
    // Row by row, width * height entries, non-zero for ink.
    std::vector<char> ink;
    bool has(int x, int y) const
    {
        // Coordinates outside the mask count as blank, whereas set does no such check and must be
        // given a pixel inside.
        return x >= 0 && y >= 0 && x < width && y < height &&
               ink[static_cast<std::size_t>(y * width + x)];
    }
    void set(int x, int y) { ink[static_cast<std::size_t>(y * width + x)] = 1; }
};

Mask emptyMask(const QImage &image)
{
    return {image.width(), image.height(),
            std::vector<char>(static_cast<std::size_t>(image.width() * image.height()), 0)};
}

Mask figureMask(const QImage &image)
{
    // Colour alone cannot tell the figures from the word's descender, as both are white on the
    // bar, so the ink is taken by shape.
    Mask mask = emptyMask(image);
    for (const Shape &figure : figureShapes(image))
        for (const QPoint &p : figure.pixels)
            mask.set(p.x(), p.y());
    return mask;
}

// The word above the bar, with the part of its descender that lies on the bar.
Mask averageMask(const QImage &image)
{
    // The counterpart of figureMask: the two conditions exclude each other, so each white pixel of
    // the banner lands in exactly one of the masks.
    Mask mask = emptyMask(image);
    for (const Shape &shape : whiteShapes(image))
        if (shape.bottom <= barBottom)
            for (const QPoint &p : shape.pixels)
                mask.set(p.x(), p.y());
    return mask;
}

Mask labelsMask(const QImage &image)
{
    // Here the colour is enough, since rowBands allows dark red in the label rows alone.
    Mask mask = emptyMask(image);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (at(image, x, y) == darkRed)
                mask.set(x, y);
    return mask;
}

// A glyph's ink, relative to its first column and to the top of the line.
struct Glyph {
    // The column in the banner, kept for messages; sameShape leaves it out so that a letter can be
    // compared wherever it stands.
    int left = 0;
    // Row by row and left to right within a row, the order glyphIn collects them in.
    std::vector<QPoint> pixels;
};

using Word = std::vector<Glyph>;

bool columnHasInk(const Mask &mask, int x)
{
    for (int y = 0; y < mask.height; ++y)
        if (mask.has(x, y))
            return true;
    return false;
}

int topOfInk(const Mask &mask)
{
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.has(x, y))
                return y;
    // An empty mask; readWords then finds no inked column and never uses the value.
    return -1;
}

Glyph glyphIn(const Mask &mask, int first, int last, int top)
{
    // Rows count from the top of the line rather than of the glyph, so equal ink at a different
    // height makes a different glyph. With first 100 and top 34, the pixel at 103,40 is stored as
    // 3,6.
    Glyph glyph{first, {}};
    for (int y = 0; y < mask.height; ++y)
        for (int x = first; x <= last; ++x)
            if (mask.has(x, y))
                glyph.pixels.push_back({x - first, y - top});
    return glyph;
}

// Glyphs are runs of inked columns; a blank run wider than the spacing
// between two letters of a word separates words.
constexpr int widestGapInWord = 4;

// Walks the columns once, from left to right. One blank column is enough to end a glyph, so
// letters whose columns touch or overlap would be read as a single glyph, and a letter with a
// blank column inside as two.
std::vector<Word> readWords(const Mask &mask)
{
    const int top = topOfInk(mask);
    std::vector<Word> words;
    int lastInk = -1;
    int x = 0;
    while (x < mask.width) {
        if (!columnHasInk(mask, x)) {
            ++x;
            continue;
        }
        const int first = x;
        while (x < mask.width && columnHasInk(mask, x))
            ++x;
        // With the last ink in column 20, a glyph starting in 24 leaves three blank columns and
        // stays in the word; one starting in 26 leaves five and begins the next. The first glyph
        // has no word to join yet.
        if (words.empty() || first - lastInk - 1 > widestGapInWord)
            words.emplace_back();
        words.back().push_back(glyphIn(mask, first, x - 1, top));
        lastInk = x - 1;
    }
    return words;
}

bool sameShape(const Glyph &a, const Glyph &b)
{
    // Comparing the lists in order is enough because glyphIn fills each of them in the same scan
    // order.
    return a.pixels == b.pixels;
}

// Enclosed counters, found as blank areas that cannot reach the border of
// the glyph's box widened by one blank pixel all round.
int holes(const Glyph &glyph)
{
    int right = 0;
    // The glyph needs at least one pixel. Those from readWords have one, as each is cut from inked
    // columns.
    int top = glyph.pixels.front().y();
    int bottom = top;
    for (const QPoint &p : glyph.pixels) {
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // Columns 0 to right plus a blank one on either side: a glyph reaching column 9 and covering
    // rows 4 to 13 gets a box of 12 x 12. The blank frame links all the outer background, so
    // notches at the glyph's edge do not count as holes.
    const int width = right + 3;
    const int height = bottom - top + 3;
    std::vector<char> filled(static_cast<std::size_t>(width * height), 0);
    auto index = [&](int x, int y) { return static_cast<std::size_t>(y * width + x); };
    // Ink is entered as already filled, so the fill below treats it as a wall. The offset of one
    // leaves room for the frame.
    for (const QPoint &p : glyph.pixels)
        filled[index(p.x() + 1, p.y() - top + 1)] = 1;
    int found = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (filled[index(x, y)])
                continue;
            bool open = false;
            std::vector<QPoint> todo{{x, y}};
            filled[index(x, y)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                // The fill goes on after reaching the border, so that the whole area is marked and
                // no later start counts a part of it again.
                open =
                    open || p.x() == 0 || p.y() == 0 || p.x() == width - 1 || p.y() == height - 1;
                // Four directions only: background must not slip out diagonally between ink pixels
                // that touch at a corner, the joints whiteShapes treats as connected.
                for (const QPoint step :
                     {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + step;
                    if (n.x() < 0 || n.y() < 0 || n.x() >= width || n.y() >= height ||
                        filled[index(n.x(), n.y())])
                        continue;
                    filled[index(n.x(), n.y())] = 1;
                    todo.push_back(n);
                }
            }
            if (!open)
                ++found;
        }
    return found;
}

// Whether the glyph's top or bottom row is inked across its whole width,
// as the base stroke of a 2 and the top bar of a 5 are.
bool rowInkedAcross(const Glyph &glyph, bool topRow)
{
    // Column 0 of a glyph is inked, so the largest x plus one is its width.
    int right = 0;
    int edge = glyph.pixels.front().y();
    for (const QPoint &p : glyph.pixels) {
        right = std::max(right, p.x());
        edge = topRow ? std::min(edge, p.y()) : std::max(edge, p.y());
    }
    const auto inked = std::count_if(glyph.pixels.begin(), glyph.pixels.end(),
                                     [&](const QPoint &p) { return p.y() == edge; });
    // No pixel is listed twice, so the count reaches the width only if the row has no gap: a glyph
    // with right 7 needs 8 pixels there.
    return inked == right + 1;
}

// What any drawing of a character shows, whatever the typeface's details.
struct Look {
    char character;
    int holes;
    // These two are the results rowInkedAcross must give for the top and the bottom row.
    bool flatTop;
    bool flatBase;
};

// Holds each character of the banner's texts; one that is missing makes lookMismatch report it.
// The l is flat at both ends because its stroke fills its whole width.
constexpr Look looks[] = {
    {'0', 1, false, false}, {'2', 0, false, true},  {'3', 0, false, false}, {'5', 0, true, false},
    {'A', 1, false, false}, {'B', 2, false, false}, {'a', 1, false, false}, {'b', 1, false, false},
    {'e', 1, false, false}, {'g', 1, false, false}, {'l', 0, true, true},   {'o', 1, false, false},
    {'r', 0, false, false}, {'v', 0, false, false}, {'w', 0, false, false},
};

const Look *lookOf(char c)
{
    for (const Look &look : looks)
        if (look.character == c)
            return &look;
    return nullptr;
}

// One glyph per character, in reading order.
struct Reading {
    char character;
    // Points into the words given to pairUp, which must therefore outlive the readings.
    const Glyph *glyph;
};

// Indexes words and glyphs without checking, so callers first verify that the number of words, and
// of glyphs in each word, matches the expected text.
std::vector<Reading> pairUp(const std::vector<Word> &words, const QStringList &expected)
{
    std::vector<Reading> readings;
    for (qsizetype w = 0; w < expected.size(); ++w) {
        const std::string text = expected[w].toStdString();
        const Word &word = words[static_cast<std::size_t>(w)];
        for (std::size_t g = 0; g < text.size(); ++g)
            readings.push_back({text[g], &word[g]});
    }
    return readings;
}

// For a failure message: the three numbers on the bar, read properly, give "glyphs per word: 2 2
// 2".
QString describeWords(const std::vector<Word> &words)
{
    QStringList sizes;
    for (const Word &word : words)
        sizes << QString::number(word.size());
    return QString("glyphs per word: %1").arg(sizes.join(' '));
}

// Two glyphs must be drawn alike exactly when they stand for the same character.
QString alikeMismatch(const std::vector<Reading> &readings)
{
    // Each pair is looked at once, and the first that breaks the rule is described; an empty
    // string means none does. In 20, 25, 30 the glyphs 0 and 2 must be equal, as must 1 and 5, and
    // all other pairs must differ.
    for (std::size_t i = 0; i < readings.size(); ++i)
        for (std::size_t j = i + 1; j < readings.size(); ++j) {
            const bool same = readings[i].character == readings[j].character;
            if (same != sameShape(*readings[i].glyph, *readings[j].glyph))
                return QString("glyph %1 ('%2') and glyph %3 ('%4') are %5")
                    .arg(i)
                    .arg(readings[i].character)
                    .arg(j)
                    .arg(readings[j].character)
                    .arg(same ? "drawn differently" : "drawn alike");
        }
    return {};
}

// Returns the first glyph whose holes or flat edges differ from the table, or an empty string if
// all agree.
QString lookMismatch(const std::vector<Reading> &readings)
{
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const Look *look = lookOf(readings[i].character);
        if (!look)
            return QString("no look known for '%1'").arg(readings[i].character);
        const Glyph &glyph = *readings[i].glyph;
        const int found = holes(glyph);
        const bool flatTop = rowInkedAcross(glyph, true);
        const bool flatBase = rowInkedAcross(glyph, false);
        if (found != look->holes || flatTop != look->flatTop || flatBase != look->flatBase)
            return QString("glyph %1 at column %2 should be '%3' but has %4 holes, %5 top, %6 base")
                .arg(i)
                .arg(glyph.left)
                .arg(look->character)
                .arg(found)
                .arg(flatTop ? "a flat" : "no flat")
                .arg(flatBase ? "a flat" : "no flat");
    }
    return {};
}

// Unscoped, so that a line converts to the int that the test's data column carries.
enum Line { figuresLine, averageLine, labelsLine };

Mask maskOf(const QImage &image, int line)
{
    switch (line) {
    case figuresLine:
        return figureMask(image);
    case averageLine:
        return averageMask(image);
    default:
        return labelsMask(image);
    }
}

} // namespace

void TestBanner::initTestCase()
{
    // Loaded once for all the tests. If a check here fails, Qt Test runs none of them, so they can
    // rely on the size.
    banner = bannerPicture();
    QCOMPARE(banner.size(), QSize(240, 54));
    // The file the other programs show is the same picture.
    QCOMPARE(QImage(CORVENNA_PICTURE_DIR "/banner.png").convertToFormat(QImage::Format_RGB32),
             banner);
}

void TestBanner::onlyItsOwnColours()
{
    const QList<QRgb> allowed = {black, white, red, orange, green, darkRed};
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x)
            QVERIFY2(qAlpha(banner.pixel(x, y)) == 255 && allowed.contains(at(banner, x, y)),
                     qPrintable(QString("pixel %1,%2 is #%3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(banner.pixel(x, y), 8, 16, QChar('0'))));
}

void TestBanner::rowBands_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QList<QRgb>>("allowed");

    // The bands follow on one another from row 0 to 53, leaving no row unchecked. The bar's band
    // allows white for the figures and the descender; their places are checked by other tests.
    QTest::newRow("margin above the word") << 0 << 1 << QList<QRgb>{black};
    QTest::newRow("Average") << 2 << 15 << QList<QRgb>{black, white};
    QTest::newRow("bar") << barTop << barBottom << QList<QRgb>{black, white, red, orange, green};
    QTest::newRow("figures' last row") << 30 << 30 << QList<QRgb>{black, white};
    QTest::newRow("gap above the labels") << 31 << 33 << QList<QRgb>{black};
    QTest::newRow("labels") << 34 << 51 << QList<QRgb>{black, darkRed};
    QTest::newRow("margin below the labels") << 52 << 53 << QList<QRgb>{black};
}

void TestBanner::rowBands()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QList<QRgb>, allowed);
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < banner.width(); ++x)
            QVERIFY2(allowed.contains(at(banner, x, y)),
                     qPrintable(QString("unexpected colour at %1,%2").arg(x).arg(y)));
}

void TestBanner::segments_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QRgb>("colour");

    QTest::newRow("red, left") << 1 << 29 << red;
    QTest::newRow("orange, left") << 31 << 73 << orange;
    QTest::newRow("green") << greenFirst << greenLast << green;
    QTest::newRow("orange, right") << 166 << 208 << orange;
    QTest::newRow("red, right") << 210 << 238 << red;
}

// Only white may cover a segment, and no column of it may be covered whole.
void TestBanner::segments()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QRgb, colour);
    for (int x = first; x <= last; ++x) {
        // Tells whether the segment's own colour is seen anywhere in this column.
        bool shows = false;
        for (int y = barTop; y <= barBottom; ++y) {
            const QRgb pixel = at(banner, x, y);
            QVERIFY2(pixel == colour || pixel == white,
                     qPrintable(QString("wrong colour at %1,%2").arg(x).arg(y)));
            shows = shows || pixel == colour;
        }
        QVERIFY2(shows, qPrintable(QString("column %1 lacks the segment colour").arg(x)));
    }
}

void TestBanner::gaps_data()
{
    QTest::addColumn<int>("column");
    // The columns the segments leave out: one at either edge and four between. Together with the
    // 234 columns in segments_data they make up all 240.
    for (int column : {0, 30, 74, 165, 209, 239})
        QTest::addRow("column %d", column) << column;
}

void TestBanner::gaps()
{
    QFETCH(int, column);
    // Black over the full height also means that the numbers centred on columns 30 and 209 must
    // leave those columns free between their figures.
    for (int y = barTop; y <= barBottom; ++y)
        QCOMPARE(at(banner, column, y), black);
}

void TestBanner::figures_data()
{
    // The position of the number from left to right, used as an index into the spans.
    QTest::addColumn<int>("number");
    QTest::addColumn<double>("centre");

    QTest::newRow("20 on the first red-orange boundary") << 0 << 30.0;
    QTest::newRow("25 in the middle of the green") << 1 << (greenFirst + greenLast) / 2.0;
    QTest::newRow("30 on the second orange-red boundary") << 2 << 209.0;
}

void TestBanner::figures()
{
    QFETCH(int, number);
    QFETCH(double, centre);
    const std::vector<Shape> figures = figureShapes(banner);
    const std::vector<Span> spans = numbers(figures);
    // Checked before the spans are indexed below; a stray figure or two numbers run together would
    // change the count.
    QCOMPARE(spans.size(), std::size_t{3});
    for (const Shape &figure : figures) {
        QVERIFY2(figure.top >= barTop, "a figure sticks out above the bar");
        QCOMPARE(figure.bottom, barBottom + 1);
    }
    const Span span = spans[static_cast<std::size_t>(number)];
    // One column of tolerance: a number in columns 23 to 38 has its centre at 30.5 and passes for
    // 30, one in 24 to 39 has it at 31.5 and fails.
    QVERIFY2(std::abs((span.left + span.right) / 2.0 - centre) <= 1.0,
             qPrintable(QString("number spans columns %1-%2").arg(span.left).arg(span.right)));
    // Bounds are inclusive, so this asks for at least 13 columns.
    QVERIFY(span.right - span.left >= 12);
}

void TestBanner::averageCentredAboveBar()
{
    // Rows 2 and 15 are the first and last of the word's band, so its ink must fill the band's
    // full height.
    QVERIFY(rowHas(banner, 2, white));
    QVERIFY(rowHas(banner, 15, white));
    const ColumnRange word = columnsOf(banner, white, 2, 15, 0, banner.width() - 1);
    // Also catches a missing word: its range would be -1 to -1, a difference of 0.
    QVERIFY(word.last - word.first >= 50);
    QVERIFY2(std::abs((word.first + word.last) / 2.0 - 119.5) <= 1.0,
             qPrintable(QString("word spans columns %1-%2").arg(word.first).arg(word.last)));
}

// Every white shape that does not reach below the bar is part of the word,
// so whatever of it lies on the bar is the descender.
void TestBanner::averageDescenderInGreenTopRows()
{
    int descenderPixels = 0;
    for (const Shape &shape : whiteShapes(banner)) {
        if (shape.bottom > barBottom)
            continue;
        // Each remaining shape must begin above the bar, or it could not be a part of the word.
        QVERIFY2(shape.top <= 15, "a white shape floats on the bar");
        for (const QPoint &p : shape.pixels) {
            if (p.y() < barTop)
                continue;
            ++descenderPixels;
            // The descender may use rows 16 to 20 of the bar, and only on green.
            QVERIFY2(p.x() >= greenFirst && p.x() <= greenLast && p.y() <= barTop + 4,
                     qPrintable(QString("descender pixel at %1,%2").arg(p.x()).arg(p.y())));
        }
    }
    // Without this a word with no descender would pass, since the loop would have nothing to
    // check.
    QVERIFY2(descenderPixels > 0, "the g of Average has no descender on the bar");
}

void TestBanner::labelsBelowBarAtBothEnds()
{
    QVERIFY(rowHas(banner, 34, darkRed));
    QVERIFY(rowHas(banner, 51, darkRed));
    // Each half of the banner is searched by itself, so that the range of one label cannot stretch
    // to the other.
    const ColumnRange left = columnsOf(banner, darkRed, 34, 51, 0, 119);
    const ColumnRange right = columnsOf(banner, darkRed, 34, 51, 120, banner.width() - 1);
    QVERIFY2(left.first >= 0 && left.first <= 4, "no label at the left edge");
    // An absent label gives -1, which is why the lower bound is needed here; on the right, -1
    // fails the comparison by itself.
    QVERIFY2(right.last >= banner.width() - 5, "no label at the right edge");
    // At least 20 blank columns must lie between the labels.
    QVERIFY2(left.last < right.first - 20, "the two labels run together");
    QVERIFY(left.last - left.first >= 60);
    QVERIFY(right.last - right.first >= 60);
}

void TestBanner::drawnText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("words");

    // Words are listed from left to right across the whole line, so both labels share one row of
    // four words.
    QTest::newRow("figures on the bar") << int{figuresLine} << QStringList{"20", "25", "30"};
    QTest::newRow("word above the bar") << int{averageLine} << QStringList{"Average"};
    QTest::newRow("labels below the bar")
        << int{labelsLine} << QStringList{"Below", "Avg", "Above", "Avg"};
}

// Reads the glyphs back from the picture: one per character, alike exactly
// where the characters repeat, and each with the counters and flat strokes
// its character has.
void TestBanner::drawnText()
{
    QFETCH(int, line);
    QFETCH(QStringList, words);
    const std::vector<Word> found = readWords(maskOf(banner, line));
    // These size checks must stay ahead of pairUp. They also give the clearest message when
    // letters run together or fall apart.
    QVERIFY2(found.size() == static_cast<std::size_t>(words.size()),
             qPrintable(describeWords(found)));
    for (qsizetype w = 0; w < words.size(); ++w)
        QVERIFY2(found[static_cast<std::size_t>(w)].size() ==
                     static_cast<std::size_t>(words[w].size()),
                 qPrintable(words[w] + ", " + describeWords(found)));
    const std::vector<Reading> readings = pairUp(found, words);
    // Comparing glyphs with one another finds a slip in a single copy of a letter; the looks then
    // show that the repeated shape is the right character.
    const QString alike = alikeMismatch(readings);
    QVERIFY2(alike.isEmpty(), qPrintable(alike));
    const QString look = lookMismatch(readings);
    QVERIFY2(look.isEmpty(), qPrintable(look));
}

// The word and the labels share one font: the A, v, e and g of "Average"
// must be the very glyphs of the labels, and its other letters none of them.
void TestBanner::lettersAlikeAcrossWords()
{
    const QStringList average{"Average"};
    const QStringList labels{"Below", "Avg", "Above", "Avg"};
    // Each mask measures from its own topmost ink, row 2 for the word and row 34 for the labels,
    // so equal letters compare equal although the lines lie at different heights.
    const std::vector<Word> averageWords = readWords(averageMask(banner));
    const std::vector<Word> labelWords = readWords(labelsMask(banner));
    QCOMPARE(averageWords.size(), std::size_t{1});
    QCOMPARE(averageWords.front().size(), std::size_t{7});
    QCOMPARE(labelWords.size(), std::size_t{4});
    for (std::size_t w = 0; w < labelWords.size(); ++w)
        QCOMPARE(labelWords[w].size(),
                 static_cast<std::size_t>(labels[static_cast<qsizetype>(w)].size()));
    std::vector<Reading> readings = pairUp(averageWords, average);
    const std::vector<Reading> labelReadings = pairUp(labelWords, labels);
    // In one list the glyphs are compared across the lines as well as within them: 7 of the word
    // and 16 of the labels, 253 pairs. In a failure message, glyph numbers from 7 on belong to the
    // labels.
    readings.insert(readings.end(), labelReadings.begin(), labelReadings.end());
    const QString alike = alikeMismatch(readings);
    QVERIFY2(alike.isEmpty(), qPrintable(alike));
}

// Supplies a main without a GUI application, so the test runs without a display; QImage does not
// need one. The moc output is included below because the Q_OBJECT class is defined in a source
// file rather than a header.
QTEST_GUILESS_MAIN(TestBanner)
#include "tst_banner.moc"
