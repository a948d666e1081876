/*
 * Checks the information texts that InfoFor returns, in three ways. The shape test compares the
 * caption, the number of lines and the position of the empty ones, and looks for stray control
 * characters. The lines test compares single lines word for word. The last test looks at the About
 * entry, whose credit and address are checked by form instead of by wording. The helpers at the
 * top turn the views into QStrings and split them at CR LF, so a lone CR or LF does not count as a
 * line end.
 */
#include "info/info.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

namespace
{

// Passes the length along because a string_view need not end in a NUL. The cast turns the unsigned
// size into Qt's signed one.
QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// The split keeps empty parts, so blank lines keep their place in the count: "a", CR LF, CR LF,
// "b" gives three lines. A CR LF at the very end would add an empty last line.
QStringList linesOf(std::u16string_view text)
{
    return toQString(text).split(QStringLiteral("\r\n"));
}

// Line numbers count from 1, as the texts are read on screen.
QList<int> emptyLineNumbers(const QStringList &lines)
{
    // The lines "a", "" and "b" give the list {2}. A line that holds only blanks is not empty and
    // is left out.
    QList<int> numbers;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].isEmpty())
            numbers.append(static_cast<int>(i + 1));
    return numbers;
}

// Any control character left once the CR LF pairs are gone is a stray break or a tab.
bool hasStrayControl(std::u16string_view text)
{
    // Whole pairs go first because CR and LF are themselves below 0x20. A lone LF, as in "a", LF,
    // "b", survives the removal and is found by the loop.
    const QString rest = toQString(text).remove(QStringLiteral("\r\n"));
    for (const QChar c : rest)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

const QString Rule(13, u'-');

} // namespace

class TestInfo : public QObject
{
    Q_OBJECT

private slots:
    void shape_data();
    void shape();
    void lines_data();
    void lines();
    void aboutNamesUsWithoutAThirdParty();
};

void TestInfo::shape_data()
{
    // The rows write qint16(0) and not 0, since Qt Test checks that the type of each value matches
    // its column, and a bare 0 is an int.
    QTest::addColumn<qint16>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QList<int>>("emptyLines");

    const QString error = QStringLiteral("ERROR IN LOADING FORM!");
    const QList<int> errorEmpty{2};
    // Twelve lines, with 2, 4 and 6 empty. The count comes from splitting at CR LF, so a lost or
    // doubled break changes it.
    QTest::newRow("disclaimer") << qint16(0) << QStringLiteral("DISCLAIMER!") << 12
                                << QList<int>{2, 4, 6};
    QTest::newRow("arithmetic") << qint16(1) << QStringLiteral("BMI Math!") << 23
                                << QList<int>{4, 12};
    // Year and credit are written out here while info.cpp takes them from macros, so a new year or
    // name there makes this row fail until it is updated too.
    QTest::newRow("about") << qint16(2) << QStringLiteral("ABOUT! (c) 2026 The Corvenna developers")
                           << 5 << QList<int>{2, 4};
    // This is the first code past the kinds; the next rows take the first one below them and both
    // ends of the 16-bit range.
    QTest::newRow("error 3") << qint16(3) << error << 3 << errorEmpty;
    QTest::newRow("error -1") << qint16(-1) << error << 3 << errorEmpty;
    QTest::newRow("error 32767") << qint16(32767) << error << 3 << errorEmpty;
    QTest::newRow("error -32768") << qint16(-32768) << error << 3 << errorEmpty;
    // Codes whose low byte is 0, 1 or 2: a lookup that narrows the code would take them.
    QTest::newRow("error 256") << qint16(256) << error << 3 << errorEmpty;
    QTest::newRow("error 257") << qint16(257) << error << 3 << errorEmpty;
    // As 16 bits -254 is 0xFF02, so its low byte is 2, the About code.
    QTest::newRow("error -254") << qint16(-254) << error << 3 << errorEmpty;
}

void TestInfo::shape()
{
    QFETCH(qint16, code);
    QFETCH(QString, caption);
    QFETCH(int, lineCount);
    QFETCH(QList<int>, emptyLines);

    const InfoEntry entry = InfoFor(code);
    QCOMPARE(toQString(entry.Caption), caption);
    // The entry's views are split into a list of its own strings, which the count and the
    // empty-line check below both use.
    const QStringList lines = linesOf(entry.Text);
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(emptyLineNumbers(lines), emptyLines);
    QVERIFY(!hasStrayControl(entry.Text));
    QVERIFY(!hasStrayControl(entry.Caption));
    // hasStrayControl drops whole pairs, so it would let a text ending in CR LF through; this
    // check does not.
    QVERIFY(!toQString(entry.Text).endsWith(u'\n'));
    QVERIFY(!toQString(entry.Text).endsWith(u'\r'));
}

// Each row names one line by its number on screen, starting at 1, so a failure points at the very
// line that differs. Inserting a line in a text shifts the number of every row after it, and the
// counts in shape_data as well.
void TestInfo::lines_data()
{
    QTest::addColumn<qint16>("code");
    QTest::addColumn<int>("lineNumber");
    QTest::addColumn<QString>("expected");

    QTest::newRow("disclaimer 1") << qint16(0) << 1
                                  << QStringLiteral(
                                         "The Corvenna is not Medical or health advise!");
    // An empty QString stands for a blank line; Qt treats a null string and an empty one as equal
    // when comparing.
    QTest::newRow("disclaimer 2") << qint16(0) << 2 << QString();
    QTest::newRow("disclaimer 3")
        << qint16(0) << 3
        << QStringLiteral("This is simply a product made to try some form functions in Visual "
                          "Basic and I have no intention whatsoever to guarantee accuracy to the "
                          "returned data, medically irronious data or other information that may "
                          "be displayed in the result of using this form!");
    QTest::newRow("disclaimer 4") << qint16(0) << 4 << QString();
    QTest::newRow("disclaimer 5")
        << qint16(0) << 5
        << QStringLiteral("Should you be interested in more specific details regarding your BMI "
                          "calculus and the personal implications these values may have on your "
                          "diet, health or similar, please contact a licensed and qualified "
                          "physichian who is better equipped than a PC to give you any advise "
                          "whatsover.");
    QTest::newRow("disclaimer 6") << qint16(0) << 6 << QString();
    QTest::newRow("disclaimer 7") << qint16(0) << 7
                                  << QStringLiteral("ALSO NOTE BMI doesn't work for:");
    QTest::newRow("disclaimer 8") << qint16(0) << 8
                                  << QStringLiteral("    anyone less than 18 years old");
    QTest::newRow("disclaimer 9") << qint16(0) << 9 << QStringLiteral("    competitive athletes");
    QTest::newRow("disclaimer 10") << qint16(0) << 10 << QStringLiteral("    body builders");
    QTest::newRow("disclaimer 11")
        << qint16(0) << 11 << QStringLiteral("    pregnant or nursing women");
    // The blank before the closing quote is easy to lose in an editor that strips line ends, which
    // is why this row's name mentions it.
    QTest::newRow("disclaimer 12 keeps its trailing blank")
        << qint16(0) << 12 << QStringLiteral("    frail or sedentary elderly persons ");

    QTest::newRow("arithmetic 1") << qint16(1) << 1
                                  << QStringLiteral(
                                         "The math behind the calculation of BMI is very simple!");
    QTest::newRow("arithmetic rule 2") << qint16(1) << 2 << Rule;
    QTest::newRow("arithmetic 3") << qint16(1) << 3
                                  << QStringLiteral(
                                         "In Metric values, perform the following operations.");
    QTest::newRow("arithmetic 4") << qint16(1) << 4 << QString();
    QTest::newRow("arithmetic 5 keeps its trailing blank")
        << qint16(1) << 5 << QStringLiteral("Your Height in Meters x ");
    QTest::newRow("arithmetic 6 keeps its trailing blank")
        << qint16(1) << 6 << QStringLiteral("Your Height in Meters ");
    QTest::newRow("arithmetic 7") << qint16(1) << 7
                                  << QStringLiteral("Then Divide the weight in KG by");
    QTest::newRow("arithmetic 8") << qint16(1) << 8 << QStringLiteral("the first result");
    QTest::newRow("arithmetic 9") << qint16(1) << 9 << QStringLiteral("Formula = Kg / (M*M)");
    QTest::newRow("arithmetic rule 10") << qint16(1) << 10 << Rule;
    QTest::newRow("arithmetic 11")
        << qint16(1) << 11 << QStringLiteral("To calculate US std values do as follows!");
    QTest::newRow("arithmetic 12") << qint16(1) << 12 << QString();
    QTest::newRow("arithmetic 13")
        << qint16(1) << 13 << QStringLiteral("Your height in Inches * 2.54 / 100");
    QTest::newRow("arithmetic 14")
        << qint16(1) << 14 << QStringLiteral("equals your height in Meters");
    QTest::newRow("arithmetic 15")
        << qint16(1) << 15 << QStringLiteral("Your weight in lbs * 0.4536");
    QTest::newRow("arithmetic 16") << qint16(1) << 16 << QStringLiteral("equals your weight in kg");
    QTest::newRow("arithmetic 17")
        << qint16(1) << 17 << QStringLiteral("Apply the results to the Metric formula above.");
    QTest::newRow("arithmetic rule 18") << qint16(1) << 18 << Rule;
    QTest::newRow("arithmetic 19")
        << qint16(1) << 19 << QStringLiteral("In general 25.00 is the desired result");
    QTest::newRow("arithmetic 20")
        << qint16(1) << 20 << QStringLiteral("Below 20 is seriously underweight");
    QTest::newRow("arithmetic 21") << qint16(1) << 21 << QStringLiteral("Above 30 is obese!");
    QTest::newRow("arithmetic rule 22") << qint16(1) << 22 << Rule;
    // The source writes this line in several pieces. A missing or doubled blank where they join,
    // as between "20," and "whilst", fails here although the line count stays the same.
    QTest::newRow("arithmetic 23 joins at one blank")
        << qint16(1) << 23
        << QStringLiteral("As this formula doesnt really work for serious athletes it is worth "
                          "mentioning that long distance runners for instance, often find them "
                          "selves around the BMI 20, whilst sprinters can go as high as 27 - 35. "
                          "This due to that muscle mass weighs more than body fat!");

    // Lines 1 and 3 of the About text are our own credit and address.
    QTest::newRow("about 2") << qint16(2) << 2 << QString();
    QTest::newRow("about 4") << qint16(2) << 4 << QString();
    QTest::newRow("about 5") << qint16(2) << 5
                             << QStringLiteral("Just realy simple cause I was bored and needed "
                                               "something to do to generate some sample code for "
                                               "tedious tasks!");

    // The three error rows use different unknown codes, 7, 3 and -7, and so also show that the
    // same text comes back for each.
    QTest::newRow("error 1") << qint16(7) << 1
                             << QStringLiteral("Something went wrong in the call to the form.");
    QTest::newRow("error 2") << qint16(3) << 2 << QString();
    QTest::newRow("error 3") << qint16(-7) << 3
                             << QStringLiteral("The call to the form has no message generated.");
}

void TestInfo::lines()
{
    QFETCH(qint16, code);
    QFETCH(int, lineNumber);
    QFETCH(QString, expected);

    const QStringList lines = linesOf(InfoFor(code).Text);
    // QVERIFY leaves the test when it fails, so the index below is not used on a text that is too
    // short. Row numbers start at 1, which keeps lineNumber - 1 from going negative.
    QVERIFY(lineNumber <= lines.size());
    QCOMPARE(lines[lineNumber - 1], expected);
}

void TestInfo::aboutNamesUsWithoutAThirdParty()
{
    const InfoEntry about = InfoFor(2);
    const QString caption = toQString(about.Caption);
    QVERIFY(caption.startsWith(QStringLiteral("ABOUT! ")));
    // "ABOUT! " is 7 characters long, so something has to follow it.
    QVERIFY(caption.size() > 7);

    const QStringList lines = linesOf(about.Text);
    // Must come before the lookups of lines[0] and lines[2], as it ends the test if the text has
    // lost lines.
    QCOMPARE(lines.size(), 5);
    QVERIFY(!lines[0].trimmed().isEmpty());
    // The contact address must sit under a domain reserved for examples, never a real one.
    static const QRegularExpression reservedAddress(QStringLiteral(
        R"([\w.+-]+@(?:[\w-]+\.)*(?:example\.(?:org|com|net)|[\w-]+\.(?:invalid|example|test))\b)"));
    // The match may start anywhere in the line, so the credit and the angle bracket before the
    // address do not disturb it.
    const QRegularExpressionMatch address = reservedAddress.match(lines[2]);
    // Prints the whole line on failure and ends the test there, so capturedStart below is read
    // only after a match.
    QVERIFY2(address.hasMatch(), qPrintable(lines[2]));
    QVERIFY(!lines[2].left(address.capturedStart()).trimmed().isEmpty());
}

// The class is declared in a .cpp file, so the .moc file has to be included after it for the
// Q_OBJECT code to be built.
QTEST_GUILESS_MAIN(TestInfo)
#include "tst_info.moc"
