#include "info/info.h"
#include "info/module1.h"

#include <QList>
#include <QString>
#include <QTest>
#include <climits>

namespace
{

QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// Stands in for the information window: like the real one it copies the slots only when it
// is created, and stays as it is until it is closed.
struct FakeForm2 {
    bool open = false;
    int shows = 0;
    QString caption;
    QString text;
};

FakeForm2 fake;

void showFake()
{
    ++fake.shows;
    if (fake.open)
        return;
    fake.open = true;
    fake.caption = toQString(Module1::InfoCaption);
    fake.text = toQString(Module1::InfoText);
}

// A step of a request sequence besides the codes themselves.
constexpr int CloseWindow = INT_MAX;

void runSteps(const QList<int> &steps)
{
    for (const int step : steps) {
        if (step == CloseWindow) {
            fake.open = false;
        } else {
            const auto code = static_cast<std::int16_t>(step);
            Module1::ShowInfo(code);
        }
    }
}

} // namespace

class TestModule1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fillsSlotsAndShows_data();
    void fillsSlotsAndShows();
    void sequences_data();
    void sequences();
};

void TestModule1::initTestCase()
{
    QVERIFY(Module1::InfoCaption.empty());
    QVERIFY(Module1::InfoText.empty());
}

void TestModule1::init()
{
    fake = {};
    Module1::InstallInfoWindow(showFake);
}

void TestModule1::fillsSlotsAndShows_data()
{
    QTest::addColumn<qint16>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstLine");

    const QString error = QStringLiteral("ERROR IN LOADING FORM!");
    const QString errorLine = QStringLiteral("Something went wrong in the call to the form.");
    QTest::newRow("disclaimer") << qint16(0) << QStringLiteral("DISCLAIMER!")
                                << QStringLiteral("The Corvenna is not Medical or health advise!");
    QTest::newRow("arithmetic") << qint16(1) << QStringLiteral("BMI Math!")
                                << QStringLiteral(
                                       "The math behind the calculation of BMI is very simple!");
    QTest::newRow("about") << qint16(2) << QStringLiteral("ABOUT! (c) 2026 The Corvenna developers")
                           << QStringLiteral("Corvenna is written by:");
    QTest::newRow("error 3") << qint16(3) << error << errorLine;
    QTest::newRow("error -1") << qint16(-1) << error << errorLine;
    QTest::newRow("error 32767") << qint16(32767) << error << errorLine;
    QTest::newRow("error -32768") << qint16(-32768) << error << errorLine;
}

void TestModule1::fillsSlotsAndShows()
{
    QFETCH(qint16, code);
    QFETCH(QString, caption);
    QFETCH(QString, firstLine);

    const std::int16_t requested = code;
    Module1::ShowInfo(requested);

    QCOMPARE(toQString(Module1::InfoCaption), caption);
    QCOMPARE(toQString(Module1::InfoText), toQString(InfoFor(code).Text));
    QVERIFY(toQString(Module1::InfoText).startsWith(firstLine + QStringLiteral("\r\n")));
    // The window is asked for once, and only after both slots hold the new entry.
    QCOMPARE(fake.shows, 1);
    QCOMPARE(fake.caption, caption);
    QCOMPARE(fake.text, toQString(Module1::InfoText));
}

void TestModule1::sequences_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("shows");
    QTest::addColumn<int>("windowCode");
    QTest::addColumn<qint16>("slotCode");

    QTest::newRow("open window keeps the disclaimer") << QList<int>{0, 1} << 2 << 0 << qint16(1);
    QTest::newRow("same request twice") << QList<int>{1, 1} << 2 << 1 << qint16(1);
    QTest::newRow("after closing the next request shows")
        << QList<int>{0, CloseWindow, 2} << 2 << 2 << qint16(2);
    QTest::newRow("stale again after reopening")
        << QList<int>{0, CloseWindow, 1, 5} << 3 << 1 << qint16(5);
    QTest::newRow("error entry in a fresh window")
        << QList<int>{2, CloseWindow, -3} << 2 << -3 << qint16(-3);
}

void TestModule1::sequences()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, shows);
    QFETCH(int, windowCode);
    QFETCH(qint16, slotCode);

    runSteps(steps);

    QCOMPARE(fake.shows, shows);
    const InfoEntry shown = InfoFor(static_cast<std::int16_t>(windowCode));
    QCOMPARE(fake.caption, toQString(shown.Caption));
    QCOMPARE(fake.text, toQString(shown.Text));
    const InfoEntry stored = InfoFor(slotCode);
    QCOMPARE(toQString(Module1::InfoCaption), toQString(stored.Caption));
    QCOMPARE(toQString(Module1::InfoText), toQString(stored.Text));
}

QTEST_GUILESS_MAIN(TestModule1)
#include "tst_module1.moc"
