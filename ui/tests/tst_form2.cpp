/*
 * Drives the information window from the outside, mostly by real clicks and keys on the main
 * window's menu bar, and checks what the user would then see. Every test starts with a fresh main
 * window and finds the information window through a helper that yields null unless exactly one is
 * open, so a missing or doubled window fails at once. Closing merely queues a window's deletion,
 * so tests that expect it gone flush that queue before they look. The last test runs the
 * application's own event loop instead. The list of captions is shared by the file, so the test
 * that uses it empties it first.
 */
#include "form1.h"
#include "form2.h"
#include "harness.h"
#include "info/info.h"
#include "info/module1.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <cstdint>
#include <string>

namespace
{

// Qt holds back a deleteLater() until control returns to an event loop, which a test function does
// not do by itself. Sending the deferred deletions by hand makes a closed window disappear now,
// and a QPointer to it turn null. The null receiver means the deletions of all objects, not those
// of one.
void DeleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The captions of the entries that requests hand the window, in order.
QStringList handedCaptions;

// Stands in for openInfoWindow where a test wants to know what was requested. The caption is noted
// before the call, so a request that an open window ignores is still counted.
void recordAndOpen(const InfoEntry &entry)
{
    handedCaptions << toQString(entry.Caption);
    openInfoWindow(entry);
}

} // namespace

// QtTest calls init and cleanup around every data row, not just around every function, so no row
// sees a window left by another. A slot ending in _data fills the table for the slot of the same
// name and is not run as a test itself.
class TestForm2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuOpensText_data();
    void menuOpensText();
    void accessKeys_data();
    void accessKeys();
    void layout_data();
    void layout();
    void closing_data();
    void closing();
    void atMostOneKeepsItsText();
    void openWindowKeepsItsEntry_data();
    void openWindowKeepsItsEntry();
    void requestBringsItBack_data();
    void requestBringsItBack();
    void keysOnOk_data();
    void keysOnOk();
    void mainWindowWorksMeanwhile();
    void closingMainWindowLeavesInfoOpen();

private:
    void clickMenu(const char *item);
    Form2 *onlyInfoWindow();

    // Turns null if the window deletes itself, as in the last test, so cleanup can delete it
    // without freeing it twice.
    QPointer<Form1> form;
    QFont startFont;
};

void TestForm2::initTestCase()
{
    // Taken before a test changes the application's font, which outlives the windows and would
    // otherwise carry over into later rows.
    startFont = QApplication::font();
    setMessageSink(&recordMessage);
}

// A failed QVERIFY here skips the test function. Waiting for activation matters because keyboard
// focus and shortcuts need an active window.
void TestForm2::init()
{
    shownMessages.clear();
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

// Runs after a failed test too, so it copes with windows in whatever state the test left them.
void TestForm2::cleanup()
{
    delete form;
    for (Form2 *info : infoWindows())
        delete info;
    // A test that stopped between a close and its flush leaves a deletion queued; it is carried
    // out here rather than during the next test.
    DeleteClosedWindows();
    QApplication::setFont(startFont);
}

// Clicks the centre of the entry's rectangle in the bar, so the action is triggered the way a user
// does it and not by calling trigger(). The entry has to sit directly in the menu bar, since an
// action elsewhere has no rectangle there.
void TestForm2::clickMenu(const char *item)
{
    auto *bar = findControl<QMenuBar>(form, "menuBar");
    auto *action = findControl<QAction>(form, item);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
}

// Returns null for no window and for several; the warning gives the count, which the caller's
// failed check could not tell. Comparing the result with a known window therefore also proves that
// no second one opened.
Form2 *TestForm2::onlyInfoWindow()
{
    const QList<Form2 *> windows = infoWindows();
    if (windows.size() != 1)
        qWarning("%lld information windows open", qlonglong(windows.size()));
    return windows.size() == 1 ? windows.first() : nullptr;
}

void TestForm2::menuOpensText_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lines");

    QTest::newRow("Dislcaimer!") << "mnuDisclaimer"
                                 << "&Dislcaimer!" << 0 << 12;
    QTest::newRow("BMI Math") << "mnuBMIMath"
                              << "&BMI Math" << 1 << 23;
    QTest::newRow("About!") << "mnuAbout"
                            << "&About!" << 2 << 5;
}

// Follows an entry from its caption in the menu to the text on display, with the catalogue entry
// of the same code as the yardstick.
void TestForm2::menuOpensText()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(int, code);
    QFETCH(int, lines);

    QCOMPARE(findControl<QAction>(form, item.toLatin1().constData())->text(), caption);
    clickMenu(item.toLatin1().constData());
    Form2 *info = onlyInfoWindow();
    QVERIFY(info);
    const auto entry = InfoFor(std::int16_t(code));
    QCOMPARE(info->windowTitle(), toQString(entry.Caption));
    const QString shown = findControl<QPlainTextEdit>(info, "Text1")->toPlainText();
    QCOMPARE(shown, infoTextShown(std::int16_t(code)));
    QVERIFY(!shown.contains(QLatin1Char('\r')));
    // The last line has no break after it, so 22 breaks make the 23 lines of the BMI Math text.
    QCOMPARE(shown.count(QLatin1Char('\n')) + 1, lines);
    // focusWidget() is null while no window of the application is active, so the focus can be
    // checked only after this wait.
    QVERIFY(QTest::qWaitForWindowActive(info));
    QCOMPARE(QApplication::focusWidget(), findControl<QWidget>(info, "Text1"));
}

void TestForm2::accessKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");

    // The letters are those marked by & in the menu captions.
    QTest::newRow("Alt+D") << int(Qt::Key_D) << 0;
    QTest::newRow("Alt+B") << int(Qt::Key_B) << 1;
    QTest::newRow("Alt+A") << int(Qt::Key_A) << 2;
}

void TestForm2::accessKeys()
{
    QFETCH(int, key);
    QFETCH(int, code);

    // Sent to a text field on purpose: the shortcut has to work while the user is typing, and the
    // letter must not end up in the field.
    QTest::keyClick(findControl<QWidget>(form, "txtH1"), Qt::Key(key), Qt::AltModifier);
    Form2 *info = onlyInfoWindow();
    QVERIFY(info);
    QCOMPARE(info->windowTitle(), toQString(InfoFor(std::int16_t(code)).Caption));
    // The access key opens the window and types nothing.
    QCOMPARE(findControl<QLineEdit>(form, "txtH1")->text(), QStringLiteral("0"));
}

void TestForm2::layout_data()
{
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("textBox");
    QTest::addColumn<QRect>("button");

    // At DejaVu Sans 8 px, the design's twips over 15; at 16 px, 1.646 times
    // as much, the font's average letter against the design's.
    QTest::newRow("DejaVu Sans 8 px")
        << 8 << QSize(314, 213) << QRect(0, 0, 313, 177) << QRect(112, 184, 89, 25);
    // Worked through: the width 314 times 1.646 is 516.8, hence 517, and the text box's height 177
    // gives 291.3, hence 291.
    QTest::newRow("DejaVu Sans 16 px")
        << 16 << QSize(517, 351) << QRect(0, 0, 515, 291) << QRect(184, 303, 147, 41);
}

void TestForm2::layout()
{
    QFETCH(int, fontPixels);
    QFETCH(QSize, size);
    QFETCH(QRect, textBox);
    QFETCH(QRect, button);

    // Set before the window opens, so that the window is laid out in this font from the start.
    pinFont(fontPixels);
    clickMenu("mnuBMIMath");
    Form2 *info = onlyInfoWindow();
    QVERIFY(info);
    QCOMPARE(QFontInfo(info->font()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(info->size(), size);
    // The mask drops hints such as title bar buttons and leaves the window's type, which must be a
    // plain window, not a dialog or tool window.
    QCOMPARE(info->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(info->testAttribute(Qt::WA_DeleteOnClose));
    // Equal minimum and maximum sizes would mean a window the user cannot resize.
    QVERIFY(info->minimumSize() != info->maximumSize());
    auto *text = findControl<QPlainTextEdit>(info, "Text1");
    auto *ok = findControl<QPushButton>(info, "Command1");
    QCOMPARE(ok->text(), QStringLiteral("OK!"));
    QCOMPARE(text->geometry(), textBox);
    QCOMPARE(ok->geometry(), button);
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!text->isReadOnly());
    // The arithmetic text is longer than the box: it scrolls to its last line.
    QVERIFY(text->verticalScrollBar()->maximum() > 0);

    // The controls stay where they are when the window is resized.
    info->resize(info->size() * 2);
    QCoreApplication::processEvents();
    QCOMPARE(text->geometry(), textBox);
    QCOMPARE(ok->geometry(), button);

    // Tab leaves the text box for the button.
    text->setFocus();
    // A QPlainTextEdit types a tab character by default; the focus moves on only if
    // tabChangesFocus is set.
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
}

void TestForm2::closing_data()
{
    QTest::addColumn<bool>("withOk");

    QTest::newRow("OK!") << true;
    QTest::newRow("close box") << false;
}

void TestForm2::closing()
{
    QFETCH(bool, withOk);

    clickMenu("mnuDisclaimer");
    // A QPointer, because the checks below ask whether the window still exists, which a plain
    // pointer could not answer.
    QPointer<Form2> info = onlyInfoWindow();
    QVERIFY(info);
    if (withOk)
        QTest::mouseClick(findControl<QPushButton>(info, "Command1"), Qt::LeftButton);
    else
        QVERIFY(info->close());
    // Closed but not yet deleted: the window is hidden at once, and the object lives on until the
    // flush.
    QVERIFY(info && info->isHidden());
    DeleteClosedWindows();
    QVERIFY(!info);

    // The next request opens a fresh window with the text it asks for.
    clickMenu("mnuAbout");
    Form2 *next = onlyInfoWindow();
    QVERIFY(next);
    QCOMPARE(next->windowTitle(), toQString(InfoFor(2).Caption));
    QCOMPARE(findControl<QPlainTextEdit>(next, "Text1")->toPlainText(), infoTextShown(2));
}

void TestForm2::atMostOneKeepsItsText()
{
    // Form1 has installed the real window; this only listens in on it.
    handedCaptions.clear();
    Module1::InstallInfoWindow(&recordAndOpen);
    clickMenu("mnuDisclaimer");
    QPointer<Form2> first = onlyInfoWindow();
    QVERIFY(first);
    // Puts the open window behind, so that its coming to the front later is the request's doing.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));

    clickMenu("mnuBMIMath");
    QCOMPARE(onlyInfoWindow(), first.data());
    QCOMPARE(first->windowTitle(), toQString(InfoFor(0).Caption));
    QCOMPARE(findControl<QPlainTextEdit>(first, "Text1")->toPlainText(), infoTextShown(0));
    // The request is handed on all the same; only the open window ignores it.
    QCOMPARE(handedCaptions,
             QStringList({toQString(InfoFor(0).Caption), toQString(InfoFor(1).Caption)}));
    // The request is seen to do something: the window comes to the front.
    QVERIFY(QTest::qWaitForWindowActive(first));

    QTest::mouseClick(findControl<QPushButton>(first, "Command1"), Qt::LeftButton);
    DeleteClosedWindows();
    QVERIFY(!first);
    clickMenu("mnuBMIMath");
    Form2 *second = onlyInfoWindow();
    QVERIFY(second);
    QCOMPARE(second->windowTitle(), toQString(InfoFor(1).Caption));
    // Three requests: the one that opened the first window, the one it ignored, and the one after
    // it was closed.
    QCOMPARE(handedCaptions.size(), 3);
}

// The window shows the entry it is handed when it is created, whatever the
// catalogue holds, and keeps it while it is open.
void TestForm2::openWindowKeepsItsEntry_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // The empty third line checks that each CR LF becomes one break, neither doubled nor merged
    // with its neighbour.
    QTest::newRow("lines joined by CR LF")
        << QStringLiteral("First caption") << QStringLiteral("one\r\ntwo\r\n\r\nfour")
        << QStringLiteral("one\ntwo\n\nfour");
    QTest::newRow("one line") << QStringLiteral("ERROR IN LOADING FORM!")
                              << QStringLiteral("no break") << QStringLiteral("no break");
    QTest::newRow("empty text") << QStringLiteral("Only a caption") << QString() << QString();
}

void TestForm2::openWindowKeepsItsEntry()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    // Named strings rather than temporaries, so the characters stay alive through both requests.
    const std::u16string firstCaption = caption.toStdU16String();
    const std::u16string firstText = text.toStdU16String();
    openInfoWindow(InfoEntry{firstCaption, firstText});
    QPointer<Form2> info = onlyInfoWindow();
    QVERIFY(info);
    QCOMPARE(info->windowTitle(), caption);
    QCOMPARE(findControl<QPlainTextEdit>(info, "Text1")->toPlainText(), shown);

    openInfoWindow(InfoEntry{u"Second caption", u"second text"});
    QCOMPARE(onlyInfoWindow(), info.data());
    QCOMPARE(info->windowTitle(), caption);
    QCOMPARE(findControl<QPlainTextEdit>(info, "Text1")->toPlainText(), shown);

    QVERIFY(info->close());
    DeleteClosedWindows();
    QVERIFY(!info);
    openInfoWindow(InfoEntry{u"Second caption", u"second\r\ntext"});
    Form2 *next = onlyInfoWindow();
    QVERIFY(next);
    QCOMPARE(next->windowTitle(), QStringLiteral("Second caption"));
    QCOMPARE(findControl<QPlainTextEdit>(next, "Text1")->toPlainText(),
             QStringLiteral("second\ntext"));
}

// The window the request finds open comes back in front with the keyboard,
// in the state it had before it was minimised.
void TestForm2::requestBringsItBack_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("minimised");

    QTest::newRow("behind the main window") << int(Qt::WindowNoState) << false;
    QTest::newRow("minimised") << int(Qt::WindowNoState) << true;
    // Here both state flags are set at once, and the request must take away the minimised one
    // alone: clearing the whole state would bring the window back at its normal size.
    QTest::newRow("minimised when maximised") << int(Qt::WindowMaximized) << true;
}

void TestForm2::requestBringsItBack()
{
    QFETCH(int, state);
    QFETCH(bool, minimised);

    openInfoWindow(InfoEntry{u"First caption", u"first text"});
    QPointer<Form2> info = onlyInfoWindow();
    QVERIFY(info);
    QVERIFY(QTest::qWaitForWindowActive(info));
    // Sets the state to return to first; the minimised flag is then added to it, not put in its
    // place.
    info->setWindowState(Qt::WindowStates(state));
    if (minimised)
        info->setWindowState(info->windowState() | Qt::WindowMinimized);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));

    openInfoWindow(InfoEntry{u"Second caption", u"second text"});
    QCOMPARE(onlyInfoWindow(), info.data());
    QCOMPARE(info->windowTitle(), QStringLiteral("First caption"));
    QCOMPARE(info->windowState(), Qt::WindowStates(state));
    QVERIFY(QTest::qWaitForWindowActive(info));
}

void TestForm2::keysOnOk_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

// None of these keys may close the window, whether the button or the text box has the focus. Both
// controls are tried on the same window, so a key that closed it would also fail the second round.
void TestForm2::keysOnOk()
{
    QFETCH(int, key);

    clickMenu("mnuAbout");
    QPointer<Form2> info = onlyInfoWindow();
    QVERIFY(info);
    for (const char *name : {"Command1", "Text1"}) {
        auto *control = findControl<QWidget>(info, name);
        control->setFocus();
        QTest::keyClick(control, Qt::Key(key));
        // Without the flush, a window closed by the key would still be there as an object;
        // visibility is checked as well, for one that was merely hidden.
        DeleteClosedWindows();
        QVERIFY2(info && info->isVisible(), name);
    }
}

// The information window must not be modal: the main window takes clicks and typing and finishes a
// calculation while it is open.
void TestForm2::mainWindowWorksMeanwhile()
{
    clickMenu("mnuDisclaimer");
    QVERIFY(onlyInfoWindow());
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));

    QTest::mouseClick(findControl<QPushButton>(form, "unitshiftCmd"), Qt::LeftButton);
    typeInto(findControl<QLineEdit>(form, "txtH1"), QStringLiteral("180"));
    typeInto(findControl<QLineEdit>(form, "txtW1"), QStringLiteral("75"));
    QTest::mouseClick(findControl<QPushButton>(form, "calcCmd"), Qt::LeftButton);
    QCOMPARE(form->UnitSet, true);
    // 75 / (1.80 * 1.80) = 23.148, shown to two decimals.
    QCOMPARE(findControl<QLineEdit>(form, "txtResult")->text(), QStringLiteral("23.15"));
    QVERIFY(onlyInfoWindow());
}

// Run as the program runs, in the application's event loop, which must
// outlive the main window and end with the information window.
void TestForm2::closingMainWindowLeavesInfoOpen()
{
    clickMenu("mnuBMIMath");
    QPointer<Form2> info = onlyInfoWindow();
    QVERIFY(info);

    bool infoOutlivedMainWindow = false;
    // Owns every step below, so none can run once this test has returned.
    QObject steps;
    // A zero timer fires once exec() is running, so the close happens inside the loop.
    QTimer::singleShot(0, &steps, [&] { form->close(); });
    // Queued, so the step runs from the loop after the deletion has finished.
    connect(
        form, &QObject::destroyed, &steps,
        [&] {
            infoOutlivedMainWindow = info && info->isVisible();
            // With the main window gone this is the last window, and closing it lets Qt end the
            // loop with code 0. Code 3 ends it at once when there is nothing left to close.
            if (infoOutlivedMainWindow)
                info->close();
            else
                QCoreApplication::exit(3);
        },
        Qt::QueuedConnection);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, &steps, [] { QCoreApplication::exit(2); });
    // Keeps a failure from hanging the run: if the deletion or the end of the loop never comes,
    // the timer ends it with code 2.
    giveUp.start(10000);

    const int exitCode = QCoreApplication::exec();
    // Checked before the flag, because after a timeout the flag may be false merely because its
    // step never ran.
    QVERIFY2(exitCode != 2, "the main window was not deleted, or the loop did not end, in 10 s");
    QVERIFY2(infoOutlivedMainWindow, "the information window was gone with the main window");
    QCOMPARE(exitCode, 0);
    // No flush by hand here, since deleting a closed window is the running loop's own work.
    QVERIFY(!info);
}

// Supplies main() with a QApplication. The moc output is included below it because the Q_OBJECT
// class is declared in a source file, not in a header.
QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
