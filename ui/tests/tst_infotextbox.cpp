// Long pastes into the information window's text box: what fits goes in
// whole and says nothing; what does not is cut at the box's limit, and one
// message box says so.

#include "form1.h"
#include "form2.h"
#include "harness.h"
#include "info/module1.h"

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

namespace
{

enum class Way { CtrlV, Drop };

void bring(QPlainTextEdit *box, Way way, const QString &text)
{
    switch (way) {
    case Way::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::Drop: {
        // A drop goes in at the point it lands, beside what the box holds:
        // here into an empty box, so the box holds what was kept of it.
        box->clear();
        QMimeData dropped;
        dropped.setText(text);
        QWidget *viewport = box->viewport();
        const QPoint at = viewport->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        break;
    }
    }
}

const QString cutMessage = QStringLiteral(
    "You entered too much for the text box: it keeps only 50000 characters, the rest was left out");

} // namespace

Q_DECLARE_METATYPE(Way)

class TestInfoTextBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void paste_data();
    void paste();

private:
    QPointer<Form1> form;
};

void TestInfoTextBox::initTestCase()
{
    setMessageSink(&recordMessage);
}

void TestInfoTextBox::init()
{
    shownMessages.clear();
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void TestInfoTextBox::cleanup()
{
    for (Form2 *info : allInfoWindows())
        delete info;
    delete form;
}

void TestInfoTextBox::paste_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("cut");

    const QString tenMegabytes(10 * 1000 * 1000, QLatin1Char('x'));
    const QString exactly(50000, QLatin1Char('y'));
    const QString oneTooMany(50001, QLatin1Char('z'));
    // A character outside the BMP straddling the limit: neither half stays.
    const QString straddling = QString(49999, QLatin1Char('a')) + QString::fromUtf8("\U0001F355");

    QTest::newRow("ctrl+v, ten megabytes") << Way::CtrlV << tenMegabytes << 50000 << true;
    QTest::newRow("drop, ten megabytes") << Way::Drop << tenMegabytes << 50000 << true;
    QTest::newRow("ctrl+v, exactly the limit") << Way::CtrlV << exactly << 50000 << false;
    QTest::newRow("ctrl+v, one past the limit") << Way::CtrlV << oneTooMany << 50000 << true;
    QTest::newRow("ctrl+v, a pair across the limit") << Way::CtrlV << straddling << 49999 << true;
    QTest::newRow("ctrl+v, a short text") << Way::CtrlV << QStringLiteral("note") << 4 << false;
}

// The paste replaces the whole text, so what is kept is the paste's start.
void TestInfoTextBox::paste()
{
    QFETCH(Way, way);
    QFETCH(QString, pasted);
    QFETCH(int, kept);
    QFETCH(bool, cut);

    Module1::ShowInfo(std::int16_t{1});
    QCOMPARE(allInfoWindows().size(), 1);
    auto *box = findControl<QPlainTextEdit>(allInfoWindows().first(), "Text1");
    box->selectAll();
    bring(box, way, pasted);

    QCOMPARE(box->toPlainText(), pasted.left(kept));
    // The report is queued after the paste: let it arrive, then make sure
    // no second one follows.
    if (cut)
        QTRY_COMPARE(shownMessages.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(shownMessages.size(), cut ? 1 : 0);
    if (cut) {
        QCOMPARE(shownMessages.first().prompt, cutMessage);
        QCOMPARE(shownMessages.first().title, QStringLiteral("Corvenna!"));
    }
}

QTEST_MAIN(TestInfoTextBox)
#include "tst_infotextbox.moc"
