#include <QImage>
#include <QList>
#include <QPoint>
#include <QTest>
#include <algorithm>
#include <vector>

// Facts of the banner under the main window's controls, read pixel by pixel
// from the resource the program shows.
class TestBanner : public QObject
{
    Q_OBJECT

private slots:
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

private:
    QImage banner;
};

namespace
{

constexpr QRgb black = qRgb(0, 0, 0);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb orange = qRgb(255, 153, 52);
constexpr QRgb green = qRgb(0, 153, 51);
constexpr QRgb darkRed = qRgb(196, 19, 35);

constexpr int barTop = 16;
constexpr int barBottom = 29;
constexpr int greenFirst = 75;
constexpr int greenLast = 164;

QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xff000000u;
}

// A white figure or word: its pixels, joined through edges and corners.
struct Shape {
    std::vector<QPoint> pixels;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

std::vector<Shape> whiteShapes(const QImage &image)
{
    std::vector<Shape> shapes;
    std::vector<char> seen(static_cast<std::size_t>(image.width() * image.height()), 0);
    auto index = [&](int x, int y) { return static_cast<std::size_t>(y * image.width() + x); };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (seen[index(x, y)] || at(image, x, y) != white)
                continue;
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
    std::sort(figures.begin(), figures.end(),
              [](const Shape &a, const Shape &b) { return a.left < b.left; });
    std::vector<Span> spans;
    for (const Shape &figure : figures) {
        if (!spans.empty() && figure.left - spans.back().right <= 5)
            spans.back().right = std::max(spans.back().right, figure.right);
        else
            spans.push_back({figure.left, figure.right});
    }
    return spans;
}

struct ColumnRange {
    int first = -1;
    int last = -1;
};

ColumnRange columnsOf(const QImage &image, QRgb colour, int top, int bottom, int left, int right)
{
    ColumnRange range;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (at(image, x, y) == colour) {
                if (range.first < 0)
                    range.first = x;
                range.last = x;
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

} // namespace

void TestBanner::initTestCase()
{
    QVERIFY(banner.load(":/corvenna/banner.png"));
    QCOMPARE(banner.size(), QSize(240, 54));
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
    for (int column : {0, 30, 74, 165, 209, 239})
        QTest::addRow("column %d", column) << column;
}

void TestBanner::gaps()
{
    QFETCH(int, column);
    for (int y = barTop; y <= barBottom; ++y)
        QCOMPARE(at(banner, column, y), black);
}

void TestBanner::figures_data()
{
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
    QCOMPARE(spans.size(), std::size_t{3});
    for (const Shape &figure : figures) {
        QVERIFY2(figure.top >= barTop, "a figure sticks out above the bar");
        QCOMPARE(figure.bottom, barBottom + 1);
    }
    const Span span = spans[static_cast<std::size_t>(number)];
    QVERIFY2(std::abs((span.left + span.right) / 2.0 - centre) <= 1.0,
             qPrintable(QString("number spans columns %1-%2").arg(span.left).arg(span.right)));
    QVERIFY(span.right - span.left >= 12);
}

void TestBanner::averageCentredAboveBar()
{
    QVERIFY(rowHas(banner, 2, white));
    QVERIFY(rowHas(banner, 15, white));
    const ColumnRange word = columnsOf(banner, white, 2, 15, 0, banner.width() - 1);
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
        QVERIFY2(shape.top <= 15, "a white shape floats on the bar");
        for (const QPoint &p : shape.pixels) {
            if (p.y() < barTop)
                continue;
            ++descenderPixels;
            QVERIFY2(p.x() >= greenFirst && p.x() <= greenLast && p.y() <= barTop + 4,
                     qPrintable(QString("descender pixel at %1,%2").arg(p.x()).arg(p.y())));
        }
    }
    QVERIFY2(descenderPixels > 0, "the g of Average has no descender on the bar");
}

void TestBanner::labelsBelowBarAtBothEnds()
{
    QVERIFY(rowHas(banner, 34, darkRed));
    QVERIFY(rowHas(banner, 51, darkRed));
    const ColumnRange left = columnsOf(banner, darkRed, 34, 51, 0, 119);
    const ColumnRange right = columnsOf(banner, darkRed, 34, 51, 120, banner.width() - 1);
    QVERIFY2(left.first >= 0 && left.first <= 4, "no label at the left edge");
    QVERIFY2(right.last >= banner.width() - 5, "no label at the right edge");
    QVERIFY2(left.last < right.first - 20, "the two labels run together");
    QVERIFY(left.last - left.first >= 60);
    QVERIFY(right.last - right.first >= 60);
}

QTEST_GUILESS_MAIN(TestBanner)
#include "tst_banner.moc"
