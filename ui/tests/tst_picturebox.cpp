#include "assets/pictures.h"
#include "form1.h"
#include "harness.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QTest>
#include <cmath>

// The banner as the main window shows it on a screen of the device pixel
// ratio this process runs at (QT_SCALE_FACTOR, set by the test's CTest
// entry): the box keeps its logical size, and its device pixels are the
// rendition drawn for that ratio.
class TestPictureBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void boxKeepsItsLogicalSize();
    void devicePixelsAreTheRendition();
    void stillAPictureToAScreenReader();

private:
    QImage shown() const;

    Form1 *form = nullptr;
    QWidget *picture = nullptr;
    double ratio = 1.0;
};

namespace
{

// How far two pictures of one size lie apart: the mean difference of their
// colour channels, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

QImage opaque(const QImage &image)
{
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    copy.setDevicePixelRatio(1);
    return copy;
}

QImage resizedTo(const QImage &image, QSize size)
{
    return opaque(image).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void TestPictureBox::initTestCase()
{
    ratio = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    // A font no larger than the design's, so the window keeps the design's
    // size and the banner's box is the banner's own 240 x 54.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(6);
    QApplication::setFont(font);
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    picture = findControl<QWidget>(form, "Image1");
    QVERIFY(picture);
    QCOMPARE(picture->devicePixelRatioF(), ratio);
}

void TestPictureBox::cleanupTestCase()
{
    delete form;
}

QImage TestPictureBox::shown() const
{
    return opaque(picture->grab().toImage());
}

void TestPictureBox::boxKeepsItsLogicalSize()
{
    QCOMPARE(picture->size(), QSize(240, 54));
    QCOMPARE(shown().size(), (QSizeF(240, 54) * ratio).toSize());
}

// At 1x the design's own pixels; at 2x and 3x the renditions drawn for
// them, one to one; at 1.5x the 2x rendition reduced smoothly, which lies
// far closer to the design than the 1x pixels enlarged.
void TestPictureBox::devicePixelsAreTheRendition()
{
    const QImage device = shown();
    if (ratio == 1.0)
        QCOMPARE(device, opaque(bannerPicture()));
    else if (ratio == 2.0)
        QCOMPARE(device, opaque(bannerPicture2x()));
    else if (ratio == 3.0)
        QCOMPARE(device, opaque(bannerPicture3x()));
    else {
        const double fromDenser =
            meanDifference(device, resizedTo(bannerPicture2x(), device.size()));
        const double fromDesign = meanDifference(device, resizedTo(bannerPicture(), device.size()));
        QVERIFY2(fromDenser < 1.0 && fromDenser * 4 < fromDesign,
                 qPrintable(QStringLiteral("mean difference %1 from the 2x rendition reduced, %2 "
                                           "from the design enlarged")
                                .arg(fromDenser)
                                .arg(fromDesign)));
    }
}

void TestPictureBox::stillAPictureToAScreenReader()
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Graphic);
    QVERIFY(accessible->text(QAccessible::Name).startsWith(QLatin1String("BMI scale")));
}

QTEST_MAIN(TestPictureBox)
#include "tst_picturebox.moc"
