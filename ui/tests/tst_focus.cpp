#include "form1.h"
#include "harness.h"
#include "info/module1.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>
#include <cmath>
#include <cstdint>

// What a keyboard user sees: where Tab puts the focus, the pixels that change
// must stand out from what they were, and the result box must read as
// something else than one more entry field. Both in the light palette and a
// dark one.

namespace
{

// WCAG 2 contrast, worked out here rather than taken from the program.
double Luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
           0.0722 * linear(qBlue(pixel));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage Picture(QWidget *window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixel in the middle of the right quarter of a text box: background,
// away from its text and its frame.
QRgb BackgroundOf(const QImage &picture, const QWidget *window, const QWidget *box)
{
    const QRect r(box->mapTo(window, QPoint(0, 0)), box->size());
    return picture.pixel(r.left() + r.width() * 7 / 8, r.center().y());
}

} // namespace

class TestFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void focusVisible_data();
    void focusVisible();
    void resultBoxStandsApart_data();
    void resultBoxStandsApart();

private:
    QWidget *open(const QPalette &palette, bool info);

    QPalette startPalette;
    QPointer<Form1> form;
};

void TestFocus::initTestCase()
{
    startPalette = QApplication::palette();
}

void TestFocus::cleanup()
{
    for (Form2 *info : infoWindows())
        delete info;
    delete form;
    QApplication::setPalette(startPalette);
}

// The main window, or the information window opened from its menu.
QWidget *TestFocus::open(const QPalette &palette, bool info)
{
    QApplication::setPalette(palette);
    form = new Form1;
    form->show();
    if (!QTest::qWaitForWindowActive(form))
        return nullptr;
    if (!info)
        return form;
    Module1::ShowInfo(std::int16_t{0});
    const QList<Form2 *> windows = infoWindows();
    if (windows.size() != 1 || !QTest::qWaitForWindowActive(windows.first()))
        return nullptr;
    return windows.first();
}

void TestFocus::focusVisible_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("info");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // Each focusable control, reached by Tab from the one before it.
    const QList<std::pair<QString, QString>> mainSteps = {
        {"calcCmd", "txtH1"},      {"txtH1", "txtH2"}, {"txtH2", "unitshiftCmd"},
        {"unitshiftCmd", "txtW2"}, {"txtW2", "txtW1"}, {"txtW1", "txtResult"},
        {"txtResult", "calcCmd"}};
    const QList<std::pair<QString, QString>> infoSteps = {{"Command1", "Text1"},
                                                          {"Text1", "Command1"}};
    const QList<std::pair<const char *, QPalette>> palettes = {{"light", QApplication::palette()},
                                                               {"dark", darkPalette(Qt::black)}};
    for (const auto &[paletteName, palette] : palettes) {
        for (const auto &[from, to] : mainSteps)
            QTest::addRow("%s, main window, %s", paletteName, qPrintable(to))
                << palette << false << from << to;
        for (const auto &[from, to] : infoSteps)
            QTest::addRow("%s, information window, %s", paletteName, qPrintable(to))
                << palette << true << from << to;
    }
}

// WCAG 2.2 focus appearance: the pixels that change when the control takes
// the focus, at 3:1 or more against what they were, add up to at least a
// 2 px thick line along the control's edge.
void TestFocus::focusVisible()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, info);
    QFETCH(QString, from);
    QFETCH(QString, to);

    QWidget *window = open(palette, info);
    QVERIFY(window);
    auto *before = findControl<QWidget>(window, qPrintable(from));
    auto *target = findControl<QWidget>(window, qPrintable(to));
    before->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), before);
    const QImage unfocused = Picture(window);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    const QImage focused = Picture(window);
    QCOMPARE(focused.size(), unfocused.size());

    // The control and a few pixels around it, where an indicator may lie.
    const QRect area =
        QRect(target->mapTo(window, QPoint(0, 0)), target->size()).adjusted(-3, -3, 3, 3) &
        unfocused.rect();
    int strong = 0;
    int weak = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = unfocused.pixel(x, y);
            const QRgb b = focused.pixel(x, y);
            if (a == b)
                continue;
            (Contrast(a, b) >= 3.0 ? strong : weak) += 1;
        }
    // The pixels of a 2 px line along the inside of the control's edge.
    const int line = 4 * (target->width() + target->height()) - 16;
    QVERIFY2(strong >= line, qPrintable(QStringLiteral("%1 pixels changed at 3:1 or more, %2 less, "
                                                       "a 2 px line around %3x%4 has %5")
                                            .arg(strong)
                                            .arg(weak)
                                            .arg(target->width())
                                            .arg(target->height())
                                            .arg(line)));
}

void TestFocus::resultBoxStandsApart_data()
{
    QTest::addColumn<QPalette>("palette");

    QTest::newRow("light") << QApplication::palette();
    QTest::newRow("dark") << darkPalette(Qt::black);
    // A second background that would hide the text, and fields whose text
    // only just reads: the box must be set off without losing its text.
    QPalette darkAlternate = QApplication::palette();
    darkAlternate.setColor(QPalette::AlternateBase, QColor(64, 64, 64));
    QTest::newRow("light, dark second background") << darkAlternate;
    QPalette grey = QApplication::palette();
    grey.setColor(QPalette::Base, QColor(0x76, 0x76, 0x76));
    grey.setColor(QPalette::Text, Qt::white);
    QTest::newRow("grey fields, white text") << grey;
}

// As drawn: the result box's background against an entry field's, and the
// result's text on it.
void TestFocus::resultBoxStandsApart()
{
    QFETCH(QPalette, palette);

    QWidget *window = open(palette, false);
    QVERIFY(window);
    auto *result = findControl<QLineEdit>(window, "txtResult");
    auto *entry = findControl<QLineEdit>(window, "txtW1");
    window->setFocus(); // no caret or selection in either box
    const QImage picture = Picture(window);
    const QRgb resultBackground = BackgroundOf(picture, window, result);
    const QRgb entryBackground = BackgroundOf(picture, window, entry);
    const double apart = Contrast(resultBackground, entryBackground);
    QVERIFY2(apart >= 1.4,
             qPrintable(QStringLiteral("%1 on %2: %3")
                            .arg(QColor(resultBackground).name(), QColor(entryBackground).name())
                            .arg(apart)));
    const QRgb text = result->palette().color(QPalette::Text).rgb();
    const double readable = Contrast(text, resultBackground);
    QVERIFY2(readable >= 4.5,
             qPrintable(QStringLiteral("%1 on %2: %3")
                            .arg(QColor(text).name(), QColor(resultBackground).name())
                            .arg(readable)));
}

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
