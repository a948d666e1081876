// Long entries in the main window's fields: every way a text comes in is
// cut at the field's limit, and the message box names the field that was
// cut; what fits goes in whole and says nothing.

#include "calc/entry.h"
#include "form1.h"
#include "harness.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace
{

// bring() turns each value into the events that route would cause, so a row in longText_data()
// names its route instead of coding it.
enum class Way { CtrlV, ShiftInsert, ContextMenu, Drop, Typing };

// The program's own words, written out: a change to a message shows here.
QString cutMessage(const char *field)
{
    // The limit is written as a number too. The rows build their texts from EntryLimit and would
    // follow a new value, while this message would not and the test would fail.
    return QStringLiteral("You entered too much for %1: the field keeps only 50000 characters, "
                          "the rest was left out")
        .arg(QLatin1String(field));
}

// Called by the zero timer that bring() starts. Without an open popup there is nothing to paste
// from, so qFatal ends the whole run.
void triggerPasteInMenu()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        qFatal("no context menu opened");
    // Qt puts a tab and the native shortcut behind the caption, as in "\tCtrl+V". Matching that
    // ending finds the paste action whatever the caption says.
    const QString shortcut =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *action : menu->actions())
        if (action->text().endsWith(shortcut))
            action->trigger();
    menu->close();
}

// The three paste routes overwrite the clipboard, while a drop carries its own data. Typing sends
// one key per character, so its rows use one to three characters.
void bring(QLineEdit *field, Way way, const QString &text)
{
    switch (way) {
    case Way::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::ContextMenu: {
        QGuiApplication::clipboard()->setText(text);
        // Set before the menu event is sent, so it fires whether the menu runs a loop of its own
        // or waits for the processEvents() in longText().
        QTimer::singleShot(0, &triggerPasteInMenu);
        QContextMenuEvent event(QContextMenuEvent::Mouse, field->rect().center(),
                                field->mapToGlobal(field->rect().center()));
        QApplication::sendEvent(field, &event);
        break;
    }
    case Way::Drop: {
        // QDropEvent keeps a pointer to this, so it has to live until the direct call below
        // returns.
        QMimeData dropped;
        dropped.setText(text);
        QDropEvent event(QPointF(field->rect().center()), Qt::CopyAction, &dropped, Qt::LeftButton,
                         Qt::NoModifier);
        // Straight to the field: a drop sent through the application
        // needs a drag in progress.
        static_cast<QObject *>(field)->event(&event);
        break;
    }
    case Way::Typing:
        QTest::keyClicks(field, text);
        break;
    }
}

} // namespace

// Lets Way travel through a QVariant as a table column. The macro specialises a global template,
// so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)

class TestEntryBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void longText_data();
    void longText();

private:
    // Becomes null if the window deletes itself, and cleanup() then deletes nothing.
    QPointer<Form1> form;
};

void TestEntryBox::initTestCase()
{
    setMessageSink(&recordMessage);
}

// Runs before each row. The recorded messages are global, and longText() counts them, so they are
// cleared here.
void TestEntryBox::init()
{
    shownMessages.clear();
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void TestEntryBox::cleanup()
{
    delete form;
}

void TestEntryBox::longText_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");  // the field's text; the caret at its end
    QTest::addColumn<bool>("replaceAll"); // the text selected before it comes in
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("message"); // empty: no box

    const QString tenMb(10'000'000, QLatin1Char('7'));
    const QString full(EntryLimit, QLatin1Char('1'));
    // With a limit of 50000 this is 49998 zeros and "180", 50001 characters. What is held must end
    // in "18", which shows that the tail is cut.
    const QString limitPlusOne = QString(EntryLimit - 2, QLatin1Char('0')) + QStringLiteral("180");

    QTest::newRow("10 MB by Ctrl+V into txtH1")
        << false << "txtH1"
        << "0" << true << Way::CtrlV << tenMb << tenMb.left(EntryLimit)
        << cutMessage("height (feet)");
    QTest::newRow("one more than fits by Shift+Insert into txtW1, metric")
        << true << "txtW1"
        << "0" << true << Way::ShiftInsert << limitPlusOne << limitPlusOne.left(EntryLimit)
        << cutMessage("weight (kg)");
    QTest::newRow("10 MB from the context menu into txtH2")
        << false << "txtH2"
        << "0" << true << Way::ContextMenu << tenMb << tenMb.left(EntryLimit)
        << cutMessage("height (inches)");
    QTest::newRow("10 MB dropped on txtResult")
        << false << "txtResult"
        << "" << false << Way::Drop << tenMb << tenMb.left(EntryLimit)
        << cutMessage("the result box");
    QTest::newRow("a key typed into a full txtH1, metric")
        << true << "txtH1" << full << false << Way::Typing << "9" << full
        << cutMessage("height (centimeters)");
    QTest::newRow("three keys typed into a full txtW2: one box")
        << false << "txtW2" << full << false << Way::Typing << "999" << full
        << cutMessage("weight (ounces)");
    // The three characters already there count: 49997 of the sevens still fit, and "180" stays in
    // front of them.
    QTest::newRow("a paste at the end of 180 in txtW2")
        << false << "txtW2"
        << "180" << false << Way::CtrlV << tenMb
        << QStringLiteral("180") + tenMb.left(EntryLimit - 3) << cutMessage("weight (ounces)");
    // A character outside the BMP is two UTF-16 units: never half of one.
    const QString smile =
        QString(EntryLimit - 1, QLatin1Char('5')) + QString::fromUtf8("\U0001F600");
    // The text is 49999 fives and two units. A cut at 50000 would keep the first half of the pair,
    // so 49999 units are expected.
    QTest::newRow("a cut through a surrogate pair in txtH1")
        << false << "txtH1"
        << "" << false << Way::CtrlV << smile << smile.left(EntryLimit - 1)
        << cutMessage("height (feet)");
    QTest::newRow("exactly the limit by Ctrl+V into txtH1")
        << false << "txtH1"
        << "0" << true << Way::CtrlV << full << full << "";
    // The selected text goes out before the new one is measured: 50000 less 50000 plus 50000 is
    // within the limit, so no box comes.
    QTest::newRow("a selection replaced that makes room in txtW1")
        << false << "txtW1" << full << true << Way::CtrlV << full << full << "";
    QTest::newRow("the limit dropped on an empty txtW2")
        << false << "txtW2"
        << "" << false << Way::Drop << full << full << "";
}

void TestEntryBox::longText()
{
    QFETCH(bool, metric);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(bool, replaceAll);
    QFETCH(Way, way);
    QFETCH(QString, incoming);
    QFETCH(QString, held);
    QFETCH(QString, message);

    // Switched before the text comes in, because the message names the field by the scale in use,
    // such as "weight (kg)".
    if (metric)
        QTest::mouseClick(findControl<QPushButton>(form, "unitshiftCmd"), Qt::LeftButton);
    auto *box = findControl<QLineEdit>(form, field.toLatin1().constData());
    box->setFocus();
    box->setText(before);
    // end(false) drops a selection, so selectAll() has to come after it.
    box->end(false);
    if (replaceAll)
        box->selectAll();

    bring(box, way, incoming);
    // The box waits for the field to finish its edit.
    QCoreApplication::processEvents();

    // The sizes are compared first and the texts with QVERIFY, so a failure prints two numbers and
    // not 50000 characters.
    QCOMPARE(box->text().size(), held.size());
    QVERIFY(box->text() == held);
    if (message.isEmpty()) {
        QCOMPARE(shownMessages.size(), 0);
        return;
    }
    QCOMPARE(shownMessages.size(), 1);
    QCOMPARE(shownMessages[0].title, QStringLiteral("Corvenna!"));
    QCOMPARE(shownMessages[0].prompt, message);
    QCOMPARE(shownMessages[0].icon, QMessageBox::Information);
}

QTEST_MAIN(TestEntryBox)
#include "tst_entrybox.moc"
