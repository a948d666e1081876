/*
 * Checks the BMI calculation and the writing of its result against tables of rows: Qt Test calls a
 * _data slot to fill a table, then runs the slot of the same name once per row. Two pairs of slots
 * send typed texts through CalcBmi, without and with a separator passed in; the other two hand
 * doubles straight to FormatResult. A calculation row expects either a message or a result and an
 * empty text for the other, so a refusal that still gives a number fails too. Texts are compared
 * exactly, which fixes the wording, the rounding and the order of the checks.
 */
#include "calc/bmi.h"

#include <QString>
#include <QTest>
#include <cfloat>

// The slots are paired by name: renaming one without its _data twin leaves it without rows.
// Because Q_OBJECT stands in a source file, the .moc include at the end is needed too.
class BmiTest : public QObject
{
    Q_OBJECT

private slots:
    void calcBmi_data();
    void calcBmi();
    void formatResult_data();
    void formatResult();
    void separator_data();
    void separator();
    void formatWithSeparator_data();
    void formatWithSeparator();
};

namespace
{

constexpr bool Metric = true;
constexpr bool UsStandard = false;

// CalcBmi's messages, compared character by character, so a change of wording there must be made
// here and in the KnownMessages list of tests/monkey/monkey.cpp.
const QString NoCentimetres = "You didnt enter a numerical value for height (centimeters)";
const QString NoKilograms = "You didnt enter a numerical value for wieght (kg)";
const QString NoFeet = "You didnt enter a numerical value for height (feet)";
const QString NoInches = "You didnt enter a numerical value for height (inches)";
const QString NoPounds = "You didnt enter a numerical value for wieght (lbs)";
const QString NoOunces = "You didnt enter a numerical value for weight (ounces)";
const QString ZeroHeight = "You didnt enter a non-zero value for height";
const QString OutOfRange = "You didnt enter values that give a BMI within range";

// The four typed texts in CalcBmi's argument order: both heights, then both weights. Under the
// metric scale h2 and w2 belong to hidden fields, so most metric rows leave them empty.
struct Entries {
    QString h1, h2, w1, w2;
};

void index(const char *name, bool unitSet, const Entries &e, const QString &resultText)
{
    // The values are streamed in the order calcBmi_data adds its columns. The null QString stands
    // for "no message" and compares equal to the empty text of a successful outcome.
    QTest::newRow(name) << unitSet << e.h1 << e.h2 << e.w1 << e.w2 << QString() << resultText;
}

void refused(const char *name, bool unitSet, const Entries &e, const QString &message)
{
    QTest::newRow(name) << unitSet << e.h1 << e.h2 << e.w1 << e.w2 << message << QString();
}

} // namespace

void BmiTest::calcBmi_data()
{
    // A column added, moved or retyped here must change in index and refused as well, since Qt
    // Test checks the type of a streamed value only at run time.
    QTest::addColumn<bool>("unitSet");
    QTest::addColumn<QString>("h1");
    QTest::addColumn<QString>("h2");
    QTest::addColumn<QString>("w1");
    QTest::addColumn<QString>("w2");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("resultText");

    // 180 cm is 1.8 m, and 75 / 1.8² = 23.148, written as 23.15. A negative weight is a valid
    // number and gives the same index with a minus.
    index("metric 180 cm 75 kg", Metric, {"180", "", "75", ""}, "23.15");
    index("metric negative weight", Metric, {"180", "", "-75", ""}, "-23.15");
    index("metric zero weight", Metric, {"180", "", "0", ""}, "0.00");
    index("metric fractions", Metric, {"150.5", "", "60.25", ""}, "26.60");
    // The same sum in other spellings: blanks, a tab, an exponent, a plus and a trailing point
    // must all still read as 180 and 75.
    index("metric other forms", Metric, {" 1.8e2\t", "", "+75.", ""}, "23.15");
    // Text left in the two hidden fields must not cause a refusal under the metric scale.
    index("metric ignores hidden letters", Metric, {"180", "abc", "75", "xyz"}, "23.15");
    refused("metric empty height", Metric, {"", "", "75", ""}, NoCentimetres);
    refused("metric empty weight", Metric, {"180", "", "", ""}, NoKilograms);
    refused("metric both empty", Metric, {"", "", "", ""}, NoCentimetres);
    refused("metric comma height", Metric, {"1,80", "", "75", ""}, NoCentimetres);
    // Both texts are tested for being numbers before the height is tested for zero, so the bad
    // weight is what gets reported here.
    refused("metric weight tested before zero height", Metric, {"0", "", "kg", ""}, NoKilograms);
    refused("metric start values", Metric, {"0", "0", "0", "0"}, ZeroHeight);
    refused("metric minus zero height", Metric, {"-0", "", "75", ""}, ZeroHeight);
    // 1e-400 is a number too small for a double and reads as 0, so it gets the zero-height message
    // and not the one for text that is no number.
    refused("metric height rounds to zero", Metric, {"1e-400", "", "75", ""}, ZeroHeight);
    refused("metric height of 400 zeros then one", Metric,
            {"0." + QString(400, u'0') + "1", "", "75", ""}, ZeroHeight);
    // Zero height is reported ahead of a value out of range when both apply.
    refused("metric zero height before infinite weight", Metric, {"0", "", "1e400", ""},
            ZeroHeight);
    // Not zero, so not the zero-height report: the square has underflowed.
    refused("metric square underflows", Metric, {"1e-170", "", "75", ""}, OutOfRange);
    refused("metric height 1e-200 cm", Metric, {"1e-200", "", "75", ""}, OutOfRange);
    // In metres this height would round to 0, yet the expected message is the range one: the test
    // for zero has to go by the value as entered, before any scaling.
    refused("metric smallest subnormal height", Metric, {"4.9e-324", "", "75", ""}, OutOfRange);
    // An infinite height would give 75 / infinity = 0, a finite index, so checking the index alone
    // would let this through.
    refused("metric height overflows", Metric, {"1e400", "", "75", ""}, OutOfRange);
    refused("metric height of one and 400 zeros", Metric, {"1" + QString(400, u'0'), "", "75", ""},
            OutOfRange);
    refused("metric weight overflows", Metric, {"180", "", "1e400", ""}, OutOfRange);
    refused("metric negative weight overflows", Metric, {"180", "", "-1e400", ""}, OutOfRange);
    index("metric weight rounds to zero", Metric, {"180", "", "1e-400", ""}, "0.00");
    // The weight reads as minus zero, and the result must still carry no minus sign.
    index("metric negative weight rounds to zero", Metric, {"180", "", "-1e-400", ""}, "0.00");
    // 1 cm squared is 0.0001 m², so 1e308 kg gives 1e312, beyond the largest double, although both
    // entries are finite.
    refused("metric index overflows", Metric, {"1", "", "1e308", ""}, OutOfRange);
    refused("metric negative index overflows", Metric, {"1", "", "-1e308", ""}, OutOfRange);
    // The index would be a finite 0 here, but nothing sound stands behind it.
    refused("metric square overflows", Metric, {"1e200", "", "75", ""}, OutOfRange);

    // 5 ft 10 in is 70 in. A factor of exactly 703 would give 165 * 703 / 70² = 23.672, written as
    // 23.67, so this row is sensitive to small changes of the conversion factor.
    index("us 5 ft 10 in 165 lb", UsStandard, {"5", "10", "165", "0"}, "23.68");
    index("us 6 ft 0 in 200 lb 8 oz", UsStandard, {"6", "0", "200", "8"}, "27.19");
    // 5.5 * 12 = 66 in, so this row and the next, with 0 ft 66 in, must give the same index.
    index("us 5.5 ft as 66 in", UsStandard, {"5.5", "0", "150", "0"}, "24.21");
    index("us 0 ft 66 in", UsStandard, {"0", "66", "150", "0"}, "24.21");
    index("us fractional inches", UsStandard, {"5", "6.5", "150", "0"}, "23.85");
    index("us fractional ounces", UsStandard, {"5", "5", "120", "3.5"}, "20.01");
    index("us ounces only", UsStandard, {"5", "6", "0", "8"}, "0.08");
    refused("us empty feet", UsStandard, {"", "10", "165", "0"}, NoFeet);
    refused("us empty inches", UsStandard, {"5", "", "165", "0"}, NoInches);
    refused("us empty pounds", UsStandard, {"5", "10", "", "0"}, NoPounds);
    refused("us empty ounces", UsStandard, {"5", "10", "165", ""}, NoOunces);
    // With several bad fields the first in the order feet, inches, pounds, ounces is reported;
    // this row and the next three hold that order.
    refused("us empty feet letters in ounces", UsStandard, {"", "10", "165", "abc"}, NoFeet);
    refused("us all empty", UsStandard, {"", "", "", ""}, NoFeet);
    refused("us inches before pounds", UsStandard, {"5", "", "", "x"}, NoInches);
    refused("us pounds before ounces", UsStandard, {"5", "10", "", "x"}, NoPounds);
    refused("us start values", UsStandard, {"0", "0", "0", "0"}, ZeroHeight);
    // Zero is tested on the total height: 1 * 12 - 12 = 0, although neither entry is zero.
    refused("us height cancels out", UsStandard, {"1", "-12", "165", "0"}, ZeroHeight);
    refused("us index overflows", UsStandard, {"0", "1", "1e308", "0"}, OutOfRange);
    // Each weight fits a double, but 1.7e308 + 1.7e308 / 16 is about 1.806e308, above the largest
    // double of about 1.798e308.
    refused("us pounds overflow", UsStandard, {"6", "0", "1.7e308", "1.7e308"}, OutOfRange);
    // 1e307 ft is 1.2e308 in, still finite; it is the square that overflows, and dividing by it
    // would give a plausible 0.
    refused("us feet overflow", UsStandard, {"1e307", "0", "165", "0"}, OutOfRange);
    refused("us height and pounds overflow", UsStandard, {"1e308", "0", "1.7e308", "1.7e308"},
            OutOfRange);
    refused("us feet round to zero", UsStandard, {"1e-400", "0", "165", "0"}, ZeroHeight);
    refused("us inches round to zero", UsStandard, {"0", "-1e-400", "165", "0"}, ZeroHeight);
    refused("us square underflows", UsStandard, {"0", "1e-170", "165", "0"}, OutOfRange);
    refused("us feet infinite", UsStandard, {"1e400", "0", "165", "0"}, OutOfRange);
    // Infinity plus minus infinity is NaN, which equals nothing, zero included, so it must end as
    // out of range and not as zero height.
    refused("us infinities cancel out", UsStandard, {"1e400", "-1e400", "165", "0"}, OutOfRange);
    refused("us pounds infinite", UsStandard, {"5", "10", "1e400", "0"}, OutOfRange);
    refused("us weights cancel out", UsStandard, {"5", "10", "1e400", "-1e400"}, OutOfRange);
    index("us ounces round to zero", UsStandard, {"5", "10", "165", "1e-400"}, "23.68");
}

void BmiTest::calcBmi()
{
    QFETCH(bool, unitSet);
    QFETCH(QString, h1);
    QFETCH(QString, h2);
    QFETCH(QString, w1);
    QFETCH(QString, w2);
    QFETCH(QString, message);
    QFETCH(QString, resultText);

    const CalcOutcome outcome = CalcBmi(unitSet, h1.toStdU16String(), h2.toStdU16String(),
                                        w1.toStdU16String(), w2.toStdU16String());
    // The message is compared first; when it differs, QCOMPARE leaves the slot and the result text
    // is not looked at.
    QCOMPARE(QString::fromStdU16String(outcome.Message), message);
    QCOMPARE(QString::fromStdU16String(outcome.ResultText), resultText);
}

void BmiTest::formatResult_data()
{
    QTest::addColumn<double>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("rounds down") << 23.148148148148145 << "23.15";
    QTest::newRow("rounds up") << 27.186 << "27.19";
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12
    // and 0.38.
    QTest::newRow("tie to even down") << 0.125 << "0.12";
    QTest::newRow("tie to even up") << 0.375 << "0.38";
    // 2.675 is stored slightly below its decimal value and 0.005 slightly above, so rounding
    // follows the stored double: 2.67 and 0.01.
    QTest::newRow("binary just below half") << 2.675 << "2.67";
    QTest::newRow("binary just above half") << 0.005 << "0.01";
    QTest::newRow("carry into new digit") << 999.995 << "1000.00";
    QTest::newRow("whole number") << 23.0 << "23.00";
    QTest::newRow("below one") << 0.5 << "0.50";
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("minus zero") << -0.0 << "0.00";
    // Rounding to two places leaves -0.00 here; the minus has to be dropped after rounding, not by
    // a test of the sign of the input.
    QTest::newRow("tiny negative") << -0.001 << "0.00";
    QTest::newRow("negative just below half") << -0.0049999 << "0.00";
    QTest::newRow("negative rounds away") << -0.005 << "-0.01";
    QTest::newRow("negative") << -23.148148148148145 << "-23.15";
    QTest::newRow("smallest subnormal") << 4.9e-324 << "0.00";
    QTest::newRow("large") << 1e20 << "100000000000000000000.00";
    // The longest outputs: 309 digits before the point, then the point and two decimals make 312
    // characters, and the minus of the next row 313. They must come out complete and without an
    // exponent.
    QTest::newRow("largest double")
        << DBL_MAX
        << "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058"
           "95586327668781715404589535143824642343213268894641827684675467035375169860499105765512"
           "82076245490090389328944075868508455133942304583236903222948165808559332123348274797826"
           "204144723168738177180919299881250404026184124858368.00";
    QTest::newRow("most negative double")
        << -DBL_MAX
        << "-1797693134862315708145274237317043567980705675258449965989174768031572607800285387605"
           "89558632766878171540458953514382464234321326889464182768467546703537516986049910576551"
           "28207624549009038932894407586850845513394230458323690322294816580855933212334827479782"
           "6204144723168738177180919299881250404026184124858368.00";
}

void BmiTest::formatResult()
{
    QFETCH(double, index);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdU16String(FormatResult(index)), text);
}

// The whole calculation with a locale's separator: the entries may use it in
// place of ".", and the result is written with it.
void BmiTest::separator_data()
{
    QTest::addColumn<bool>("unitSet");
    QTest::addColumn<QString>("h1");
    QTest::addColumn<QString>("h2");
    QTest::addColumn<QString>("w1");
    QTest::addColumn<QString>("w2");
    QTest::addColumn<char16_t>("separator");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("resultText");

    // Unlike index and refused, this takes both expected texts; a row passes {} for the one that
    // must be empty.
    const auto row = [](const char *name, bool unitSet, const Entries &e, char16_t separator,
                        const QString &message, const QString &resultText) {
        QTest::newRow(name) << unitSet << e.h1 << e.h2 << e.w1 << e.w2 << separator << message
                            << resultText;
    };
    row("comma weight", Metric, {"180", "", "75,5", ""}, u',', {}, "23,30");
    // The point stays valid beside the locale's separator, and the result is written with the
    // comma whichever of the two was typed: 75.5 / 1.8² = 23.302.
    row("point weight under comma", Metric, {"180", "", "75.5", ""}, u',', {}, "23,30");
    row("comma exponent height", Metric, {"1,8e2", "", "75", ""}, u',', {}, "23,15");
    row("comma negative weight", Metric, {"180", "", "-75", ""}, u',', {}, "-23,15");
    row("comma tiny negative weight", Metric, {"180", "", "-0,0001", ""}, u',', {}, "0,00");
    row("comma us", UsStandard, {"5", "10,5", "165,5", "0"}, u',', {}, "23,41");
    row("comma grouping refused", Metric, {"180", "", "1.234,5", ""}, u',', NoKilograms, {});
    row("two commas refused", Metric, {"180", "", "75,5,5", ""}, u',', NoKilograms, {});
    row("comma ounces refused under point", UsStandard, {"5", "10", "165", "0,5"}, u'.', NoOunces,
        {});
    row("comma weight refused under point", Metric, {"180", "", "75,5", ""}, u'.', NoKilograms, {});
    row("arabic separator", Metric, {"180", "", QString::fromUtf16(u"75\u066B5"), ""}, u'\u066B',
        {}, QString::fromUtf16(u"23\u066B30"));
    // Since "e" cannot be a separator, "." takes its place: 7.55e1 reads as 75.5 and the result is
    // written with a point.
    row("e taken as point", Metric, {"180", "", "7.55e1", ""}, u'e', {}, "23.30");
}

void BmiTest::separator()
{
    QFETCH(bool, unitSet);
    QFETCH(QString, h1);
    QFETCH(QString, h2);
    QFETCH(QString, w1);
    QFETCH(QString, w2);
    QFETCH(char16_t, separator);
    QFETCH(QString, message);
    QFETCH(QString, resultText);

    const CalcOutcome outcome = CalcBmi(unitSet, h1.toStdU16String(), h2.toStdU16String(),
                                        w1.toStdU16String(), w2.toStdU16String(), separator);
    QCOMPARE(QString::fromStdU16String(outcome.Message), message);
    QCOMPARE(QString::fromStdU16String(outcome.ResultText), resultText);
}

void BmiTest::formatWithSeparator_data()
{
    QTest::addColumn<double>("index");
    QTest::addColumn<char16_t>("separator");
    QTest::addColumn<QString>("text");

    QTest::newRow("comma") << 23.148148148148145 << u',' << "23,15";
    QTest::newRow("comma below one") << 0.5 << u',' << "0,50";
    QTest::newRow("comma minus zero") << -0.0 << u',' << "0,00";
    QTest::newRow("comma tiny negative") << -0.004 << u',' << "0,00";
    QTest::newRow("comma negative") << -0.005 << u',' << "-0,01";
    QTest::newRow("comma no grouping") << 1e20 << u',' << "100000000000000000000,00";
    QTest::newRow("arabic separator") << 23.3 << u'\u066B' << QString::fromUtf16(u"23\u066B30");
    // A character refused as a separator must not reach the output either; with "-" accepted this
    // would read "-23-30".
    QTest::newRow("minus taken as point") << -23.3 << u'-' << "-23.30";
    QTest::newRow("digit taken as point") << 23.3 << u'0' << "23.30";
    QTest::newRow("surrogate taken as point") << 23.3 << char16_t(0xDC00) << "23.30";
}

void BmiTest::formatWithSeparator()
{
    QFETCH(double, index);
    QFETCH(char16_t, separator);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdU16String(FormatResult(index, separator)), text);
}

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(BmiTest)
#include "bmi_test.moc"
