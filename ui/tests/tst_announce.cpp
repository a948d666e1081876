#include "announce.h"
#include "form1.h"
#include "harness.h"

#include <QAccessible>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace
{

// What a screen reader is told to speak: each time the notification shows,
// the name it has at that moment. Its Show event comes with the accessible
// show event that the bridge turns into speech, which offscreen never sends.
class Listener : public QObject
{
public:
    QStringList heard;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            heard << static_cast<QWidget *>(watched)->accessibleName();
        return false;
    }
};

// One user action on the main window, as a table cell: "type NAME TEXT",
// "click NAME".
void act(QWidget *form, const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QByteArray name = words.value(1).toLatin1();
    if (words.first() == QLatin1String("type"))
        typeInto(findControl<QLineEdit>(form, name.constData()),
                 words.mid(2).join(QLatin1Char(' ')));
    else if (words.first() == QLatin1String("click"))
        QTest::mouseClick(findControl<QPushButton>(form, name.constData()), Qt::LeftButton);
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

class TestAnnounce : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roles_data();
    void roles();
    void announcements_data();
    void announcements();
    void announcerStaysOutOfTheWay();

private:
    QPointer<Form1> form;
    Listener listener;
};

void TestAnnounce::initTestCase()
{
    setMessageSink(&recordMessage);
}

void TestAnnounce::init()
{
    shownMessages.clear();
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    listener.heard.clear();
    form->findChild<Announcer *>()->notification()->installEventFilter(&listener);
}

void TestAnnounce::cleanup()
{
    delete form;
}

void TestAnnounce::roles_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("parentRole");

    // A screen reader speaks a notification's role too, unless it stands in
    // a status bar; and a window of the role dialog is counted as one that
    // waits for an answer.
    QTest::newRow("announcement") << "announcement" << int(QAccessible::Notification)
                                  << int(QAccessible::StatusBar);
    QTest::newRow("main window") << "Form1" << int(QAccessible::Window)
                                 << int(QAccessible::Application);
}

void TestAnnounce::roles()
{
    QFETCH(QString, object);
    QFETCH(int, role);
    QFETCH(int, parentRole);

    QObject *found =
        object == form->objectName() ? form.data() : form->findChild<QWidget *>(object);
    QVERIFY(found);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(found);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QVERIFY(iface->parent());
    QCOMPARE(int(iface->parent()->role()), parentRole);
}

void TestAnnounce::announcements_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("messages");

    QTest::newRow("result in US units")
        << QStringList{"type txtH1 6", "type txtH2 0", "type txtW1 200", "type txtW2 8",
                       "click calcCmd"}
        << QStringList{"Body mass index 27.19"} << 0;
    QTest::newRow("same result twice is heard twice")
        << QStringList{"click unitshiftCmd", "type txtH1 180", "type txtW1 75", "click calcCmd",
                       "click calcCmd"}
        << QStringList{"Shift to US Std. scale", "Body mass index 23.15", "Body mass index 23.15"}
        << 0;
    QTest::newRow("an error goes to the message box only")
        << QStringList{"type txtH1 abc", "click calcCmd"} << QStringList{} << 1;
    QTest::newRow("error after a result says nothing new")
        << QStringList{"type txtH1 6", "click calcCmd", "type txtW2 x", "click calcCmd"}
        << QStringList{"Body mass index 0.00"} << 1;
    QTest::newRow("each scale switch names the next scale")
        << QStringList{"click unitshiftCmd", "click unitshiftCmd"}
        << QStringList{"Shift to US Std. scale", "Shift to metric scale"} << 0;
}

void TestAnnounce::announcements()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(int, messages);

    for (const QString &step : steps) {
        act(form, step);
        // Announcing leaves the focus on the button that was clicked.
        if (step.startsWith(QLatin1String("click")))
            QCOMPARE(QApplication::focusWidget(),
                     findControl<QWidget>(form, step.section(QLatin1Char(' '), 1).toLatin1()));
    }
    QCOMPARE(listener.heard, expected);
    QCOMPARE(shownMessages.size(), messages);
}

// The announcer is drawn as nothing and takes neither focus nor clicks.
void TestAnnounce::announcerStaysOutOfTheWay()
{
    auto *announcer = form->findChild<Announcer *>();
    QVERIFY(announcer);
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    QVERIFY(announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!announcer->autoFillBackground());
    QVERIFY(announcer->width() * announcer->height() <= 1);
    QCOMPARE(announcer->notification()->focusPolicy(), Qt::NoFocus);
    QVERIFY(announcer->notification()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

QTEST_MAIN(TestAnnounce)
#include "tst_announce.moc"
