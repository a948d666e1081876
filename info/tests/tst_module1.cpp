/*
 * Checks that each call of Module1::ShowInfo passes exactly one entry, the one InfoFor gives for
 * that code, to the installed shower. No window takes part: recordEntry stands in as the shower
 * and appends caption and text to a shared list. That list is emptied and the recorder installed
 * before each data row, so a row sees only its own requests. One test looks closely at a single
 * request, the other compares a whole series in order.
 */
#include "info/info.h"
#include "info/module1.h"

#include <QList>
#include <QString>
#include <QTest>

namespace
{

// The length comes from the view, so no terminator is needed, and the result is a deep copy that
// does not depend on the viewed text.
QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// What the information window would be handed, request by request: the
// slots are seen only through the entries the shower receives.
struct Handed {
    QString caption;
    QString text;
    bool operator==(const Handed &) const = default;
};

QList<Handed> handed;

void recordEntry(const InfoEntry &entry)
{
    handed.append({toQString(entry.Caption), toQString(entry.Text)});
}

Handed catalogued(std::int16_t code)
{
    const InfoEntry entry = InfoFor(code);
    return {toQString(entry.Caption), toQString(entry.Text)};
}

} // namespace

QT_BEGIN_NAMESPACE
namespace QTest
{
// QCOMPARE prints a mismatch through this and frees the result with delete[], which matches
// qstrdup. Entries that differ only in their text print alike.
template <> char *toString(const Handed &entry)
{
    return qstrdup(qPrintable(entry.caption));
}
} // namespace QTest
QT_END_NAMESPACE

class TestModule1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void handsEntryToShower_data();
    void handsEntryToShower();
    void sequences_data();
    void sequences();
};

void TestModule1::init()
{
    handed.clear();
    Module1::InstallInfoWindow(recordEntry);
}

void TestModule1::handsEntryToShower_data()
{
    // The type must match both QFETCH and the streamed values, hence the qint16(...) around plain
    // numbers below.
    QTest::addColumn<qint16>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstLine");

    const QString error = QStringLiteral("ERROR IN LOADING FORM!");
    const QString errorLine = QStringLiteral("Something went wrong in the call to the form.");
    QTest::newRow("disclaimer") << InfoCode(InfoKind::Disclaimer) << QStringLiteral("DISCLAIMER!")
                                << QStringLiteral("The Corvenna is not Medical or health advise!");
    QTest::newRow("arithmetic") << InfoCode(InfoKind::Arithmetic) << QStringLiteral("BMI Math!")
                                << QStringLiteral(
                                       "The math behind the calculation of BMI is very simple!");
    QTest::newRow("about") << InfoCode(InfoKind::About)
                           << QStringLiteral("ABOUT! (c) 2026 The Corvenna developers")
                           << QStringLiteral("Corvenna is written by:");
    // Codes outside the kinds 0 to 2, up to both ends of the 16-bit range, give the error entry.
    QTest::newRow("error 3") << qint16(3) << error << errorLine;
    QTest::newRow("error -1") << qint16(-1) << error << errorLine;
    QTest::newRow("error 32767") << qint16(32767) << error << errorLine;
    QTest::newRow("error -32768") << qint16(-32768) << error << errorLine;
}

void TestModule1::handsEntryToShower()
{
    QFETCH(qint16, code);
    QFETCH(QString, caption);
    QFETCH(QString, firstLine);

    const std::int16_t requested = code;
    Module1::ShowInfo(requested);

    // The window is asked for once, with the whole entry of the code.
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.front().caption, caption);
    QCOMPARE(handed.front().text, toQString(InfoFor(code).Text));
    // The line break pins the end of the first line, so a longer line that merely begins with
    // these words fails.
    QVERIFY(handed.front().text.startsWith(firstLine + QStringLiteral("\r\n")));
}

void TestModule1::sequences_data()
{
    QTest::addColumn<QList<int>>("codes");

    // Each request replaces the slots whole: a shorter entry after a longer
    // one, the same twice, the error entry between two kinds.
    QTest::newRow("arithmetic then About") << QList<int>{1, 2};
    QTest::newRow("About then arithmetic") << QList<int>{2, 1};
    QTest::newRow("same request twice") << QList<int>{0, 0};
    QTest::newRow("error between kinds") << QList<int>{0, 7, 2};
    QTest::newRow("every code in turn") << QList<int>{0, 1, 2, -1, 1, 0};
}

void TestModule1::sequences()
{
    QFETCH(QList<int>, codes);

    QList<Handed> expected;
    for (const int step : codes) {
        const auto code = static_cast<std::int16_t>(step);
        Module1::ShowInfo(code);
        expected.append(catalogued(code));
    }
    // The list has grown over the whole loop: {0, 7, 2} must leave three entries, disclaimer,
    // error, About, in that order.
    QCOMPARE(handed, expected);
}

QTEST_GUILESS_MAIN(TestModule1)
#include "tst_module1.moc"
