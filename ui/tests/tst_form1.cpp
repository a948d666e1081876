/*
 * Drives the main window of the program, Form1, as a user would, with real clicks and key presses,
 * and reads the outcome back from its controls by object name. Each data row gets a fresh form,
 * built by init() and deleted by cleanup(), which also puts back the application's font and
 * palette. Messages go to a sink that records them in shownMessages; realMessageBox() alone takes
 * the sink away to meet the modal box itself. Tests of geometry, fit and colour set the
 * application's font or palette first and then call openForm() again, so that the form is built
 * under it. Two further tests call the free functions contrastRatio and layoutFactor directly and
 * compare them with tabled numbers.
 */
#include "assets/pictures.h"
#include "contrast.h"
#include "form1.h"
#include "harness.h"
#include "twips.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace
{

// The button's caption names the scale a click leads to, not the one in use: ToMetric shows while
// UnitSet is false.
const QString ToMetric = QStringLiteral("Shift to metric scale");
const QString ToUs = QStringLiteral("Shift to US Std. scale");

// The order matters: the entries lists of calculation() and messages() go into the fields by
// index, and Texts() joins the fields in the same order.
const char *const EntryNames[] = {"txtH1", "txtH2", "txtW1", "txtW2"};

// What of a control's geometry the design fixes.
enum Checked { WholeRect, PlaceOnly, SizeOnly };

// The four entries and the result in one string, so that a single comparison covers them all and a
// failure prints the whole state: a new form gives "0|0|0|0|Result:".
QString Texts(const QWidget *form)
{
    QStringList texts;
    for (const char *name : EntryNames)
        texts << findControl<QLineEdit>(form, name)->text();
    texts << findControl<QLineEdit>(form, "txtResult")->text();
    return texts.join(QLatin1Char('|'));
}

// The text's box inside a line edit, as the style lays it out.
QRect TextArea(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    // The contents rectangle depends on the frame's width, which initFrom() does not fill in.
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    return field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
}

// The room a button's caption has between its frame and margins.
QSize CaptionRoom(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle *style = button->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    // The margin comes off once, for both sides together, and the frame once for each side. With a
    // margin of 6 and a frame of 2, a button of 73 by 25 leaves 63 by 15.
    return button->size() - QSize(margin + 2 * frame, margin + 2 * frame);
}

// WCAG 2 contrast, worked out here rather than trusted to the program's own.
double SrgbToLinear(int channel)
{
    // Takes a channel from 0 to 255. The straight part of the curve covers channels up to 10 (10 /
    // 255 is 0.039), the power part starts at 11 (0.043).
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1. Alpha plays no part.
double RelativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * SrgbToLinear(rgb.red()) + 0.7152 * SrgbToLinear(rgb.green()) +
           0.0722 * SrgbToLinear(rgb.blue());
}

// The lighter colour goes on top whichever argument it is, so the order does not matter and the
// result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double WcagRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Qt Test runs the private slots as tests, and feeds each one the rows of the slot with the same
// name and "_data". init() and cleanup() run around every row, so no row sees what another typed.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void geometry_data();
    void geometry();
    void scaleSwitch_data();
    void scaleSwitch();
    void calculation_data();
    void calculation();
    void messages_data();
    void messages();
    void realMessageBox();
    void longPaste();
    void focusOrder_data();
    void focusOrder();
    void keysOnControls_data();
    void keysOnControls();
    void captionsFit_data();
    void captionsFit();
    void contrastRatio_data();
    void contrastRatio();
    void contrast_data();
    void contrast();
    void bannerPixelForPixel();
    void layoutFactor_data();
    void layoutFactor();

private:
    void openForm();
    void clickScaleButton(int times);

    // The form has WA_DeleteOnClose, so it may go without the test deleting it. The QPointer then
    // turns null, which keeps the deletes in openForm() and cleanup() harmless and lets
    // keysOnControls() notice.
    QPointer<Form1> form;
    // The application's font and palette as they were before the first test; cleanup() goes back
    // to them because several tests replace them for the whole application.
    QFont startFont;
    QPalette startPalette;
};

void TestForm1::initTestCase()
{
    startFont = QApplication::font();
    startPalette = QApplication::palette();
    // From here on a message is recorded instead of opening a modal box that would hold up the
    // click that caused it.
    setMessageSink(&recordMessage);
}

void TestForm1::init()
{
    // Emptied before the form opens, so that the counts the tests check cover this row alone, its
    // opening included.
    shownMessages.clear();
    openForm();
}

void TestForm1::cleanup()
{
    // The form goes before the font and palette change back, so the change reaches no form that is
    // still open.
    delete form;
    QApplication::setFont(startFont);
    QApplication::setPalette(startPalette);
}

// Replaces the form that init() opened. A test that needs another font or palette sets it first
// and then calls this, since the earlier form was built without it. Waiting for the window to be
// active matters to the tests that read the focus widget or send keys to it.
void TestForm1::openForm()
{
    delete form;
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

// A new form is in the US scale, so an odd number of clicks ends in metric, an even one in US, and
// 0 leaves the form alone.
void TestForm1::clickScaleButton(int times)
{
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(findControl<QPushButton>(form, "unitshiftCmd"), Qt::LeftButton);
}

void TestForm1::startState()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Corvenna"));
    QCOMPARE(form->UnitSet, false);
    QCOMPARE(Texts(form), QStringLiteral("0|0|0|0|Result:"));
    QCOMPARE(findControl<QPushButton>(form, "unitshiftCmd")->text(), ToMetric);
    QCOMPARE(findControl<QPushButton>(form, "calcCmd")->text(), QStringLiteral("Calculate!"));
    const QStringList labels = {"Label1", "Label2", "lblA", "lblB",
                                "Label5", "lblC",   "lblD", "Label3"};
    QStringList captions;
    for (const QString &name : labels)
        captions << findControl<QLabel>(form, name.toLatin1().constData())->text();
    QCOMPARE(captions.join(QLatin1Char('|')),
             QStringLiteral("Corvenna|Height|feet|inches|Weight|lbs|oz|BMI:"));
    for (const char *name : EntryNames)
        QVERIFY2(findControl<QLineEdit>(form, name)->isVisible(), name);
    QCOMPARE(QApplication::focusWidget(), findControl<QLineEdit>(form, "txtH1"));

    // A fixed frame: no minimise, no maximise, not resizable; a plain window,
    // so that the information window can come to lie above it.
    const Qt::WindowFlags flags = form->windowFlags();
    // The mask cuts the hints away and leaves the window's type, which must be a plain window and
    // not, for instance, a dialog.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Equal limits are what makes the window's size fixed.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));

    QCOMPARE(findControl<QLabel>(form, "Label1")->font().pointSizeF(), 13.5);
    QCOMPARE(findControl<QLabel>(form, "Label1")->font().family(), form->font().family());

    // The pizza in the sizes it is drawn in, none enlarged: each size goes
    // to the X server at every start.
    const QList<QSize> iconSizes{{16, 16}, {32, 32}};
    // The lists must match in order as well as content, so an extra size fails too.
    QCOMPARE(form->windowIcon().availableSizes(), iconSizes);
    QCOMPARE(findControl<QLineEdit>(form, "txtResult")->accessibleName(),
             QStringLiteral("Body mass index"));
    QVERIFY(findControl<QWidget>(form, "Image1")
                ->accessibleName()
                .startsWith(QStringLiteral("BMI scale")));
    for (const char *name : {"mnuDisclaimer", "mnuBMIMath", "mnuAbout"})
        QVERIFY2(form->findChild<QAction *>(QLatin1String(name)), name);

    // The start value is selected, as Tab into a field selects it: what the
    // user types first replaces it.
    auto *txtH1 = findControl<QLineEdit>(form, "txtH1");
    QCOMPARE(txtH1->selectedText(), QStringLiteral("0"));
    // The keys go to whichever widget has the focus, not to txtH1 by name, so this also shows that
    // typing works without a click first.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("180"));
    QCOMPARE(txtH1->text(), QStringLiteral("180"));
}

void TestForm1::geometry_data()
{
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("checked");

    // At DejaVu Sans 8 px the design's font is the larger one: the layout is
    // the design's twips over 15, as they are. At 16 px an average letter of
    // the alphabet is 9.878 px, 1.646 times the design's 6 px, and so is
    // everything. Labels fitted to their caption keep only their place; the
    // client area sits below a menu bar of the style's own height.
    const struct {
        const char *control;
        // The edges are rounded, not the sizes, so equal sizes may differ by a pixel. With 1.646,
        // txtH1 runs from 64 to 83, which becomes 105 to 137 and a height of 32; txtW1 runs from
        // 88 to 107, which becomes 145 to 176 and a height of 31. Line1 is the exception: it stays
        // 2 px high at both sizes.
        QRect at8, at16;
        Checked checked;
    } rows[] = {
        {"client", {0, 0, 249, 224}, {0, 0, 410, 369}, SizeOnly},
        {"Label1", {8, 0, 232, 24}, {13, 0, 382, 40}, PlaceOnly},
        {"unitshiftCmd", {48, 32, 145, 25}, {79, 53, 239, 41}, WholeRect},
        {"Label2", {8, 64, 41, 17}, {13, 105, 68, 28}, WholeRect},
        {"txtH1", {48, 64, 57, 19}, {79, 105, 94, 32}, WholeRect},
        {"lblA", {112, 64, 18, 13}, {184, 105, 30, 22}, PlaceOnly},
        {"txtH2", {144, 64, 49, 19}, {237, 105, 81, 32}, WholeRect},
        {"lblB", {200, 64, 31, 13}, {329, 105, 51, 22}, PlaceOnly},
        {"Label5", {8, 88, 41, 17}, {13, 145, 68, 28}, WholeRect},
        {"txtW1", {48, 88, 57, 19}, {79, 145, 94, 31}, WholeRect},
        {"lblC", {112, 88, 13, 13}, {184, 145, 22, 21}, PlaceOnly},
        {"txtW2", {144, 88, 49, 19}, {237, 145, 81, 31}, WholeRect},
        {"lblD", {200, 88, 11, 13}, {329, 145, 18, 21}, PlaceOnly},
        {"Label3", {8, 120, 25, 17}, {13, 198, 41, 28}, WholeRect},
        {"txtResult", {48, 120, 57, 19}, {79, 198, 94, 31}, WholeRect},
        {"calcCmd", {120, 120, 73, 25}, {198, 198, 120, 41}, WholeRect},
        {"Line1", {0, 160, 248, 2}, {0, 263, 408, 2}, WholeRect},
        {"Image1", {4, 168, 240, 54}, {7, 277, 395, 88}, WholeRect},
    };
    for (const auto &row : rows) {
        // A value streamed into a row must have the type of its column, hence the int; geometry()
        // compares it with the enumerators of Checked.
        QTest::addRow("%s at 8 px", row.control) << 8 << row.control << row.at8 << int(row.checked);
        QTest::addRow("%s at 16 px", row.control)
            << 16 << row.control << row.at16 << int(row.checked);
    }
}

void TestForm1::geometry()
{
    QFETCH(int, fontPixels);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(int, checked);

    // The font has to be in place before the form is built again: the one from init() was laid out
    // for the start font.
    pinFont(fontPixels);
    openForm();
    // The numbers in the table hold for this font only. QFontInfo tells the font really used, so a
    // system that substitutes another fails here with a clear reason and not with puzzling
    // rectangles.
    QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("DejaVu Sans"));

    const QWidget *widget = findControl<QWidget>(form, control.toLatin1().constData());
    if (checked == PlaceOnly)
        QCOMPARE(widget->pos(), geometry.topLeft());
    else if (checked == SizeOnly)
        QCOMPARE(widget->size(), geometry.size());
    else
        QCOMPARE(widget->geometry(), geometry);
}

void TestForm1::scaleSwitch_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("unitSet");
    QTest::addColumn<QString>("buttonCaption");
    // In the order lblA, lblC, lblB, lblD: the labels that change with the scale first, then the
    // two that are hidden in metric but keep their text.
    QTest::addColumn<QString>("units");
    QTest::addColumn<bool>("secondShown");
    QTest::addColumn<QString>("names");

    const QString usNames =
        QStringLiteral("Height in feet|Height in inches|Weight in pounds|Weight in ounces");
    // The hidden fields keep their names for inches and ounces; only the two fields that stay in
    // use are renamed.
    const QString metricNames = QStringLiteral(
        "Height in centimetres|Height in inches|Weight in kilograms|Weight in ounces");
    QTest::newRow("one click to metric")
        << 1 << true << ToUs << QStringLiteral("Centimeters|kg|inches|oz") << false << metricNames;
    QTest::newRow("two clicks back to US")
        << 2 << false << ToMetric << QStringLiteral("feet|lbs|inches|oz") << true << usNames;
    QTest::newRow("three clicks to metric again")
        << 3 << true << ToUs << QStringLiteral("Centimeters|kg|inches|oz") << false << metricNames;
}

void TestForm1::scaleSwitch()
{
    QFETCH(int, clicks);
    QFETCH(bool, unitSet);
    QFETCH(QString, buttonCaption);
    QFETCH(QString, units);
    QFETCH(bool, secondShown);
    QFETCH(QString, names);

    // A result and entries typed in the US scale, none of which a switch may touch.
    typeInto(findControl<QLineEdit>(form, "txtH1"), QStringLiteral("5"));
    typeInto(findControl<QLineEdit>(form, "txtH2"), QStringLiteral("10"));
    typeInto(findControl<QLineEdit>(form, "txtW1"), QStringLiteral("165"));
    // Letters first and then a number in the same field: the second text replaces the first, and
    // typing alone reports nothing, as the empty shownMessages at the end confirms.
    typeInto(findControl<QLineEdit>(form, "txtW2"), QStringLiteral("abc"));
    typeInto(findControl<QLineEdit>(form, "txtW2"), QStringLiteral("0"));
    QTest::mouseClick(findControl<QPushButton>(form, "calcCmd"), Qt::LeftButton);
    // Taken after the calculation and compared again after the clicks. A switch converts nothing:
    // the 5 typed as feet stays 5 when the label says centimetres, and the old result stays too.
    const QString before = Texts(form);
    QCOMPARE(before, QStringLiteral("5|10|165|0|23.68"));

    clickScaleButton(clicks);

    QCOMPARE(form->UnitSet, unitSet);
    QCOMPARE(findControl<QPushButton>(form, "unitshiftCmd")->text(), buttonCaption);
    QStringList shownUnits;
    // The same order as in the units column of the data.
    for (const char *name : {"lblA", "lblC", "lblB", "lblD"}) {
        const QLabel *label = findControl<QLabel>(form, name);
        shownUnits << label->text();
        // The unit labels follow their caption's size.
        QCOMPARE(label->size(), label->sizeHint());
    }
    QCOMPARE(shownUnits.join(QLatin1Char('|')), units);
    for (const char *name : {"txtH2", "txtW2", "lblB", "lblD"})
        QCOMPARE(findControl<QWidget>(form, name)->isVisible(), secondShown);
    QCOMPARE(Texts(form), before);
    QStringList accessibleNames;
    for (const char *name : EntryNames)
        accessibleNames << findControl<QLineEdit>(form, name)->accessibleName();
    QCOMPARE(accessibleNames.join(QLatin1Char('|')), names);
    QVERIFY(shownMessages.isEmpty());
}

void TestForm1::calculation_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("result");

    // 75 / (1.8 * 1.8) is 23.148, shown with two decimals. The inches and ounces are left empty,
    // which must not raise a message in metric.
    QTest::newRow("metric 180 cm 75 kg") << true << QStringList{"180", "", "75", ""} << "23.15";
    QTest::newRow("US 5 ft 10 in 165 lb 0 oz")
        << false << QStringList{"5", "10", "165", "0"} << "23.68";
    QTest::newRow("US 6 ft 0 in 200 lb 8 oz")
        << false << QStringList{"6", "0", "200", "8"} << "27.19";
    // A negative weight counts as a number: the result keeps its sign and no message appears.
    QTest::newRow("metric negative weight")
        << true << QStringList{"180", "", "-75", ""} << "-23.15";
    QTest::newRow("metric ignores letters in the hidden fields")
        << true << QStringList{"180", "inches?", "75", "ounces?"} << "23.15";
}

void TestForm1::calculation()
{
    QFETCH(bool, metric);
    QFETCH(QStringList, entries);
    QFETCH(QString, result);

    // Typed before the switch, while all four fields are still visible; in metric two of them are
    // hidden. The metric rows therefore also rely on the switch leaving the entries as they are.
    for (int i = 0; i < 4; ++i)
        typeInto(findControl<QLineEdit>(form, EntryNames[i]), entries.at(i));
    clickScaleButton(metric ? 1 : 0);
    QTest::mouseClick(findControl<QPushButton>(form, "calcCmd"), Qt::LeftButton);

    QVERIFY(shownMessages.isEmpty());
    // The calculation writes only the result box: the entries must read exactly as they were
    // typed, letters in hidden fields included.
    QCOMPARE(Texts(form), entries.join(QLatin1Char('|')) + QLatin1Char('|') + result);
}

void TestForm1::messages_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("prompt");

    // The prompts are compared letter for letter, so their spelling here has to follow what the
    // program shows.
    const QString prefix = QStringLiteral("You didnt enter a numerical value for ");
    QTest::newRow("US letters in feet")
        << false << QStringList{"five", "10", "165", "0"} << prefix + "height (feet)";
    QTest::newRow("US letters in inches")
        << false << QStringList{"5", "ten", "165", "0"} << prefix + "height (inches)";
    QTest::newRow("US letters in pounds")
        << false << QStringList{"5", "10", "lbs", "0"} << prefix + "wieght (lbs)";
    QTest::newRow("US letters in ounces")
        << false << QStringList{"5", "10", "165", "oz"} << prefix + "weight (ounces)";
    // Two faults at once: the fields are checked in order and the first fault alone is reported,
    // so feet come before ounces.
    QTest::newRow("US empty feet wins over ounces")
        << false << QStringList{"", "10", "165", "oz"} << prefix + "height (feet)";
    QTest::newRow("metric letters in centimetres")
        << true << QStringList{"tall", "0", "75", "0"} << prefix + "height (centimeters)";
    QTest::newRow("metric empty kilograms")
        << true << QStringList{"180", "0", "", "0"} << prefix + "wieght (kg)";
    const QString zeroHeight = QStringLiteral("You didnt enter a non-zero value for height");
    const QStringList start{"0", "0", "0", "0"};
    // Zeros pass as numbers, so the message about the height shows that the check for zero is a
    // separate one.
    QTest::newRow("US start values") << false << start << zeroHeight;
    QTest::newRow("metric start values") << true << start << zeroHeight;
}

void TestForm1::messages()
{
    QFETCH(bool, metric);
    QFETCH(QStringList, entries);
    QFETCH(QString, prompt);
    // Guards the table: a row without a prompt would expect no message and belongs in
    // calculation_data().
    QVERIFY(!prompt.isEmpty());

    for (int i = 0; i < 4; ++i)
        typeInto(findControl<QLineEdit>(form, EntryNames[i]), entries.at(i));
    clickScaleButton(metric ? 1 : 0);
    QTest::mouseClick(findControl<QPushButton>(form, "calcCmd"), Qt::LeftButton);

    // Exactly one: a click must stop at the first fault and not go on to report the next.
    QCOMPARE(shownMessages.size(), 1);
    const ShownMessage &shown = shownMessages.first();
    QCOMPARE(shown.prompt, prompt);
    const QStringList faults = messageBoxFaults(shown);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    // After a message the result box still holds its start text, so a failed calculation writes
    // nothing there.
    QCOMPARE(Texts(form), entries.join(QLatin1Char('|')) + QStringLiteral("|Result:"));
}

// The real box, through its modal loop, closed with the keyboard.
void TestForm1::realMessageBox()
{
    // Without a sink the click opens the real box and does not return until that box is closed.
    // The closing must therefore come from inside its modal loop, which is what the timer below is
    // for.
    setMessageSink(nullptr);
    typeInto(findControl<QLineEdit>(form, "txtH1"), QStringLiteral("x"));
    bool closed = false;
    bool gaveUp = false;
    const QDeadlineTimer bound(10000);
    // Looks again until the box is up: it may not be there yet on the first pass.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QMessageBox *box = openMessageBox()) {
            poll.stop();
            // Recorded before the key press, while the box is still open and can be read.
            recordMessage(*box);
            QTest::keyClick(box, Qt::Key_Return);
            closed = true;
        } else if (bound.hasExpired()) {
            poll.stop();
            gaveUp = true;
            // Closing whatever is modal lets the click return after 10 s, so the test fails with a
            // message and does not hang.
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    poll.start();
    QTest::mouseClick(findControl<QPushButton>(form, "calcCmd"), Qt::LeftButton);
    // Needed when the click returned without any box: the timer would otherwise still be running,
    // holding references to locals of this function.
    poll.stop();
    // The sink and any box left open are dealt with before the first check, because a failed check
    // returns at once and the tests after this one would then meet real boxes or a blocked window.
    setMessageSink(&recordMessage);
    QWidget *leftOpen = QApplication::activeModalWidget();
    const bool stillModal = leftOpen != nullptr;
    if (leftOpen)
        leftOpen->close();

    // The most telling failure comes first: a timeout also leaves closed false and would otherwise
    // be reported as a click that returned early.
    QVERIFY2(!gaveUp, "no message box became the active modal window within 10 s");
    QVERIFY2(closed, "the click returned without a message box in its modal loop");
    QVERIFY(!stillModal);
    QCOMPARE(shownMessages.size(), 1);
    QCOMPARE(shownMessages.first().prompt,
             QStringLiteral("You didnt enter a numerical value for height (feet)"));
    const QStringList faults = messageBoxFaults(shownMessages.first());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    QCOMPARE(findControl<QLineEdit>(form, "txtResult")->text(), QStringLiteral("Result:"));
}

void TestForm1::longPaste()
{
    // Twice what a field holds: the field keeps the first 50,000 characters
    // and says so, and the calculation reads what it kept.
    const QString pasted(100000, QLatin1Char('9'));
    const QString kept = pasted.left(50000);
    QApplication::clipboard()->setText(pasted);
    auto *feet = findControl<QLineEdit>(form, "txtH1");
    // The selection makes the paste replace the start value; otherwise its "0" would count among
    // the characters kept.
    feet->selectAll();
    // Pasting by keyboard goes through the field's own handling of input, which setText() would
    // not.
    QTest::keyClick(feet, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();

    // The sizes come first, so that a wrong limit is reported as two numbers and not as two texts
    // of 50,000 characters.
    QCOMPARE(feet->text().size(), kept.size());
    QCOMPARE(feet->text(), kept);
    QCOMPARE(shownMessages.size(), 1);
    QCOMPARE(shownMessages.first().prompt,
             QStringLiteral("You entered too much for height (feet): the field keeps only 50000 "
                            "characters, the rest was left out"));
    QTest::mouseClick(findControl<QPushButton>(form, "calcCmd"), Qt::LeftButton);
    // A number of 50,000 digits is still a number, one too large for the arithmetic.
    QCOMPARE(shownMessages.size(), 2);
    QCOMPARE(shownMessages.last().prompt,
             QStringLiteral("You didnt enter values that give a BMI within range"));
    QCOMPARE(feet->text(), kept);
    QCOMPARE(findControl<QLineEdit>(form, "txtResult")->text(), QStringLiteral("Result:"));
}

void TestForm1::focusOrder_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QStringList>("order");

    // Each list ends with the control it starts from, so the step that wraps round is tested as
    // well: seven Tabs in US, five in metric.
    QTest::newRow("US, ounces before pounds")
        << false << QStringList{"txtH1", "txtH2",     "unitshiftCmd", "txtW2",
                                "txtW1", "txtResult", "calcCmd",      "txtH1"};
    QTest::newRow("metric skips the hidden fields")
        << true << QStringList{"txtH1", "unitshiftCmd", "txtW1", "txtResult", "calcCmd", "txtH1"};
}

void TestForm1::focusOrder()
{
    QFETCH(bool, metric);
    QFETCH(QStringList, order);

    clickScaleButton(metric ? 1 : 0);
    findControl<QLineEdit>(form, "txtH1")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);

    // And backwards with Shift+Tab.
    QStringList back{QApplication::focusWidget()->objectName()};
    // The forward loop ended on txtH1, where the backward one starts. Since the list is a closed
    // circle, the backward visits turned round must equal it again.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back << QApplication::focusWidget()->objectName();
    }
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, order);
}

void TestForm1::keysOnControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("buttonCaption");

    // None of these keys may press a button, not even one that has the focus: the rows expect the
    // result box and the scale button unchanged for every control. Only Space, in the two rows
    // after the loop, acts on the focused button.
    const std::pair<const char *, int> keys[] = {
        {"Return", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Escape", Qt::Key_Escape}};
    for (const char *control :
         {"txtH1", "txtH2", "txtW1", "txtW2", "txtResult", "unitshiftCmd", "calcCmd"})
        for (const auto &[keyName, key] : keys)
            QTest::addRow("%s on %s", keyName, control) << control << key << "Result:" << ToMetric;
    QTest::newRow("Space presses calcCmd")
        << "calcCmd" << int(Qt::Key_Space) << "23.68" << ToMetric;
    QTest::newRow("Space presses unitshiftCmd")
        << "unitshiftCmd" << int(Qt::Key_Space) << "Result:" << ToUs;
}

void TestForm1::keysOnControls()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, result);
    QFETCH(QString, buttonCaption);

    // Entries that a click on calcCmd would turn into a result, so a key
    // that presses it shows.
    typeInto(findControl<QLineEdit>(form, "txtH1"), QStringLiteral("5"));
    typeInto(findControl<QLineEdit>(form, "txtH2"), QStringLiteral("10"));
    typeInto(findControl<QLineEdit>(form, "txtW1"), QStringLiteral("165"));
    auto *target = findControl<QWidget>(form, control.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));

    // Escape could close the window. Closing hides it at once and deletes it later, so both the
    // pointer and the visibility are checked before the form is used.
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(shownMessages.isEmpty());
    // txtW2 was not typed into and still shows its start value 0.
    QCOMPARE(Texts(form), QStringLiteral("5|10|165|0|") + result);
    QCOMPARE(findControl<QPushButton>(form, "unitshiftCmd")->text(), buttonCaption);
}

void TestForm1::captionsFit_data()
{
    QTest::addColumn<QFont>("font");

    QTest::newRow("default font") << QApplication::font();
    QFont large(QStringLiteral("DejaVu Sans"));
    large.setPointSizeF(16);
    QTest::newRow("DejaVu Sans 16 pt") << large;
    QFont wide(QStringLiteral("DejaVu Sans"));
    wide.setPointSizeF(11);
    // Stretched and bold, so the captions grow in width far more than in height, which a layout
    // based on height alone would not survive.
    wide.setStretch(QFont::Expanded);
    wide.setBold(true);
    QTest::newRow("DejaVu Sans 11 pt bold") << wide;
}

void TestForm1::captionsFit()
{
    QFETCH(QFont, font);
    QApplication::setFont(font);
    openForm();

    const QRect client = findControl<QWidget>(form, "client")->rect();
    // First pass in US, second in metric, as the click at the end of each pass switches the scale.
    // Hidden labels are measured too, since findChildren() returns them whether they show or not.
    for (int scale = 0; scale < 2; ++scale) {
        for (const QLabel *label : form->findChildren<QLabel *>()) {
            // Image1 is a label that holds the picture, so it has no caption to measure.
            if (label->objectName() == QLatin1String("Image1"))
                continue;
            const QFontMetrics metrics(label->font());
            const QString what = label->objectName() + QLatin1Char(' ') + label->text();
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(what));
            QVERIFY2(metrics.height() <= label->height(), qPrintable(what));
            QVERIFY2(client.contains(label->geometry()), qPrintable(what));
        }
        for (const QPushButton *button : form->findChildren<QPushButton *>()) {
            // TextShowMnemonic measures the caption as drawn, without the "&" that marks a
            // shortcut letter.
            const QSize text =
                QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
            const QSize room = CaptionRoom(button);
            QVERIFY2(text.width() <= room.width() && text.height() <= room.height(),
                     qPrintable(button->text()));
        }
        for (const QLineEdit *field : form->findChildren<QLineEdit *>()) {
            const QRect area = TextArea(field);
            const QFontMetrics metrics(field->font());
            QVERIFY2(metrics.height() <= area.height(), qPrintable(field->objectName()));
            // Every field must have room for both texts, not just the result box: the start text
            // and a negative result with two decimals.
            for (const QString &text : {QStringLiteral("Result:"), QStringLiteral("-23.15")})
                QVERIFY2(metrics.horizontalAdvance(text) <= area.width(),
                         qPrintable(field->objectName() + QLatin1Char(' ') + text));
        }
        clickScaleButton(1);
    }
}

void TestForm1::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");

    const QColor white(Qt::white);
    const QColor black(Qt::black);
    QTest::newRow("white on black") << white << black << 21.0;
    QTest::newRow("identical colours")
        << QColor(0x77, 0x77, 0x77) << QColor(0x77, 0x77, 0x77) << 1.0;
    QTest::newRow("#777777 on white, just short of AA")
        << QColor(0x77, 0x77, 0x77) << white << 4.48;
    QTest::newRow("#767676 on white, just AA") << QColor(0x76, 0x76, 0x76) << white << 4.54;
    // Red has a luminance of 0.2126, so against white it gives 1.05 / 0.2626 = 4.00; green against
    // black gives 0.7652 / 0.05 = 15.30.
    QTest::newRow("red on white") << QColor(255, 0, 0) << white << 4.00;
    QTest::newRow("blue on white") << QColor(0, 0, 255) << white << 8.59;
    QTest::newRow("green on black") << QColor(0, 255, 0) << black << 15.30;
}

// Values worked out by hand from the WCAG formula; either order of the pair.
void TestForm1::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);

    // The "::" reaches the program's function; without it the name would mean this test slot.
    const double forward = ::contrastRatio(first, second);
    const double backward = ::contrastRatio(second, first);
    QVERIFY2(std::abs(forward - ratio) <= 0.01, qPrintable(QString::number(forward)));
    QVERIFY2(std::abs(backward - ratio) <= 0.01, qPrintable(QString::number(backward)));
    // The test's own formula is held to the same values, because contrast() judges the form's
    // colours by it.
    QVERIFY2(std::abs(WcagRatio(first, second) - ratio) <= 0.01,
             qPrintable(QString::number(WcagRatio(first, second))));
}

void TestForm1::contrast_data()
{
    QTest::addColumn<QPalette>("palette");

    QTest::newRow("Qt default palette") << QApplication::palette();
    // The argument is the text colour on the accent, so both light and dark text on a dark
    // scheme's accent are covered.
    QTest::newRow("dark palette, white on the accent") << darkPalette(Qt::white);
    QTest::newRow("dark palette, black on the accent") << darkPalette(Qt::black);
    QPalette pale = QApplication::palette();
    pale.setColor(QPalette::Highlight, QColor(200, 220, 255));
    pale.setColor(QPalette::HighlightedText, Qt::black);
    QTest::newRow("light palette, pale accent") << pale;
}

void TestForm1::contrast()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    openForm();

    const QWidget *client = findControl<QWidget>(form, "client");
    const QColor background = client->palette().color(client->backgroundRole());
    // Without this the colour just read would stand in the palette but not be painted behind the
    // labels, and the ratios below would say nothing about the screen.
    QVERIFY(client->autoFillBackground());
    for (const QLabel *label : client->findChildren<QLabel *>()) {
        if (label->objectName() == QLatin1String("Image1"))
            continue;
        const double ratio = WcagRatio(label->palette().color(label->foregroundRole()), background);
        // 4.5 is the WCAG AA minimum for text of normal size; the large title in Label1 is held to
        // it as well.
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1: %2").arg(label->objectName()).arg(ratio)));
    }
    const QLineEdit *result = findControl<QLineEdit>(form, "txtResult");
    QVERIFY(WcagRatio(result->palette().color(QPalette::Text),
                      result->palette().color(QPalette::Base)) >= 4.5);
    // Readable, and still the scheme's accent rather than plain black or white.
    const QColor accent = palette.color(QPalette::Highlight);
    // The background may be lighter or darker than the accent but must keep its hue, give or take
    // 2 degrees for rounding. Grey, black and white have the hue -1 in Qt, so they fail against an
    // accent of hue 210, for instance.
    QVERIFY2(qAbs(background.hslHue() - accent.hslHue()) <= 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(background.name(), accent.name())));
}

// At scale 1 the banner is drawn unscaled, in the middle of its box.
void TestForm1::bannerPixelForPixel()
{
    const QImage banner = bannerPicture();
    QCOMPARE(banner.size(), QSize(240, 54));
    auto *picture = findControl<QWidget>(form, "Image1");
    // A precondition: with any other ratio the grabbed picture would have more or fewer pixels
    // than the widget's rectangle, and the copy below would cut out the wrong part.
    QCOMPARE(picture->devicePixelRatioF(), 1.0);
    // QImage takes the format into account when it compares, so the picture is brought to RGB32
    // first.
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect target(QPoint(0, 0), banner.size());
    // With whole pixels the middle may be off by one: in a box of 395 by 88 the banner starts at
    // (78, 17), with 78 px free on its left and 77 on its right.
    target.moveCenter(picture->rect().center());
    // If the box were smaller than the banner, copy() would fill the part outside with blank
    // pixels, and the comparison would fail for a less obvious reason.
    QVERIFY(picture->rect().contains(target));
    QCOMPARE(shown.copy(target), banner);
}

void TestForm1::layoutFactor_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<double>("factor");

    // DejaVu Sans, measured: the average letter of the alphabet against the
    // design's 6 px, never below 1. Its line height (7 px at 6 px, 14 at 12)
    // stays below the design's 13 px times the factor at every size here.
    QTest::newRow("6 px, smaller than the design") << 6 << 1.0;
    // 6.17 / 6 is about 1.028. Letters grow with the font, so at 6 px they average about 3.7 px
    // and the row above falls back to the lower limit of 1.
    QTest::newRow("10 px, letters of 6.17 px") << 10 << 1.0279;
    QTest::newRow("12 px, letters of 7.41 px") << 12 << 1.2342;
    QTest::newRow("24 px, letters of 14.82 px") << 24 << 2.4698;
}

void TestForm1::layoutFactor()
{
    QFETCH(int, pixelSize);
    QFETCH(double, factor);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    // The "::" is needed here too, as the slot has the same name as the function it tests.
    const double measured = ::layoutFactor(QFontMetricsF(font));
    QVERIFY2(std::abs(measured - factor) <= 0.0001, qPrintable(QString::number(measured, 'f', 6)));
    // Rounding the edges keeps controls that touch in the design touching.
    const TwipsLayout twips{measured};
    // The first rectangle ends at 4695 twips, where the second begins; that is 313 px at factor 1.
    // QRect::right() is the last column inside, so 1 is added to get the edge. Both must round to
    // the same pixel at every factor, or a gap or an overlap would appear.
    QCOMPARE(twips.rect(0, 0, 4695, 2655).right() + 1, twips.rect(4695, 0, 15, 15).left());
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
