/*
 * Holds IsNumericText and TextToReal to one reading of numbers, from tables of texts with the
 * expected verdict and value. The reading rows run with "." and the separators rows with a
 * separator of their own, and both end in checkReading, which calls the two functions on the same
 * text. An accepted text must give the exact double, bit for bit, and a refused one NaN. Several
 * rows are about 20000 characters long, so that no length limit or early stop goes unnoticed.
 */
#include "calc/bmi.h"

#include <QString>
#include <QTest>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

// IsNumericText and TextToReal side by side: a text passes exactly when it
// converts, and converts to the double the compiler makes of the same literal;
// a number beyond the range of a double converts to the infinity or the zero
// it rounds to.
class NumberTest : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void separators_data();
    void separators();
};

namespace
{

// pass and fail fill the three columns of reading_data; passWith and failWith put the separator in
// front, as separators_data declares it. Each pair fits its own table only.
void pass(const char *name, const QString &text, double value)
{
    QTest::newRow(name) << text << true << value;
}

void fail(const char *name, const QString &text)
{
    // The NaN fills the value column; for a refused text checkReading does not look at it.
    QTest::newRow(name) << text << false << std::nan("");
}

void passWith(const char *name, char16_t separator, const QString &text, double value)
{
    QTest::newRow(name) << separator << text << true << value;
}

void failWith(const char *name, char16_t separator, const QString &text)
{
    QTest::newRow(name) << separator << text << false << std::nan("");
}

// A failed check returns from this helper only, not from the slot that called it, so the slots
// call it as their last step.
void checkReading(const std::u16string &entry, char16_t separator, bool numeric, double value)
{
    QCOMPARE(IsNumericText(entry, separator), numeric);

    // TextToReal is called for refused texts as well: it has to answer NaN by itself, without
    // relying on a caller that asked IsNumericText first.
    const double real = TextToReal(entry, separator);
    if (numeric) {
        // Exact, sign of zero included: QCOMPARE on doubles would be fuzzy.
        QVERIFY2(std::bit_cast<quint64>(real) == std::bit_cast<quint64>(value),
                 qPrintable(
                     QString("read %1, expected %2").arg(real, 0, 'g', 17).arg(value, 0, 'g', 17)));
    } else {
        QVERIFY2(std::isnan(real), qPrintable(QString("read %1").arg(real, 0, 'g', 17)));
    }
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The zeros lead, so they do not change the value of a number in the tail: longText(19997, "1.5")
// is 20000 characters and still 1.5.
QString longText(qsizetype zeros, const QString &tail)
{
    return QString(zeros, u'0') + tail;
}

} // namespace

void NumberTest::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    pass("whole", "180", 180.0);
    pass("zero", "0", 0.0);
    pass("minus zero", "-0", -0.0);
    pass("leading zeros", "00012", 12.0);
    pass("decimal", "75.5", 75.5);
    pass("negative", "-3", -3.0);
    pass("plus", "+5", 5.0);
    pass("point first", ".5", 0.5);
    pass("point last", "5.", 5.0);
    pass("minus point first", "-.5", -0.5);
    pass("plus point first", "+.5", 0.5);
    pass("exponent", "1.8e2", 180.0);
    pass("capital exponent minus", "1E-3", 1e-3);
    pass("exponent plus", "2e+2", 200.0);
    pass("largest double", "1.7976931348623157e308", DBL_MAX);
    pass("subnormal", "4.9e-324", 4.9e-324);
    pass("blanks around", " 180 ", 180.0);
    pass("tabs around", "\t75.5\t", 75.5);
    pass("mixed blanks around sign", " \t -3 \t ", -3.0);
    pass("long leading zeros", longText(19997, "1.5"), 1.5);
    // The text differs from a third by far less than the spacing of doubles, so it must round to
    // the same double as 1.0 / 3.0.
    pass("long fraction", "0." + QString(19998, u'3'), 1.0 / 3.0);
    // The limit lies halfway between DBL_MAX and 2^1024, at about 1.79769313486231581e308: this
    // text is just below it and rounds down, while the one ending in 159 rounds to infinity.
    pass("largest before overflow", "1.7976931348623158e308", DBL_MAX);
    // The smallest subnormal is about 4.94e-324 and half of it 2.47e-324, so 3e-324 rounds up to
    // it and 2e-324, further down, rounds to zero.
    pass("rounds up to smallest subnormal", "3e-324", 4.9e-324);

    // Beyond the range of a double: the infinity or the zero the text rounds to.
    pass("overflow", "1e400", Infinity);
    pass("negative overflow", "-1e400", -Infinity);
    pass("plus overflow", "+1e400", Infinity);
    pass("just past largest", "1.7976931348623159e308", Infinity);
    pass("one and 400 zeros", "1" + QString(400, u'0'), Infinity);
    pass("long overflow", "1" + QString(19999, u'0'), Infinity);
    // The exponent does not fit a signed 64-bit integer, so it cannot simply be parsed into one;
    // the direction of the overflow must survive.
    pass("huge exponent", "1e99999999999999999999", Infinity);
    // Digits and exponent count together: 1e400 times 1e-50 is 1e350, still too large.
    pass("overflow despite negative exponent", "1" + QString(400, u'0') + "e-50", Infinity);
    pass("overflow around blanks", " -1e400\t", -Infinity);
    pass("underflow to zero", "1e-400", 0.0);
    pass("negative underflow", "-1e-400", -0.0);
    pass("point 400 zeros one", "0." + QString(400, u'0') + "1", 0.0);
    pass("huge negative exponent", "1e-99999999999999999999", 0.0);
    pass("underflow despite positive exponent", "0." + QString(400, u'0') + "1e50", 0.0);
    pass("below half the smallest subnormal", "2e-324", 0.0);
    // A zero stays zero whatever its exponent, so a huge exponent alone does not prove an
    // overflow.
    pass("zero with huge exponent", "0e99999999999999999999", 0.0);
    // The digits alone are 1e-401, which would round to zero; with the exponent they make 0.1, so
    // rounding may happen only once, at the end.
    pass("long digits back in range", "0." + QString(400, u'0') + "1e400", 0.1);

    fail("empty", "");
    fail("blanks only", " \t ");
    // Space and tab are the blanks allowed around a number; line breaks are not.
    fail("newline around", "\n180");
    fail("carriage return after", "180\r");
    fail("point only", ".");
    fail("sign only", "-");
    fail("plus only", "+");
    fail("minus point", "-.");
    fail("two minus", "--5");
    fail("plus minus", "+-5");
    fail("minus plus", "-+5");
    fail("two plus", "++5");
    fail("sign after", "5-");
    fail("blank after sign", "- 5");
    fail("inner blank", "1 80");
    fail("comma decimal", "1,5");
    fail("comma grouping", "1,800");
    fail("two points", "1.2.3");
    fail("exponent without digits", "1e");
    fail("exponent sign without digits", "1e+");
    fail("exponent only", "e5");
    fail("two exponents", "1e5e5");
    fail("fractional exponent", "1e2.5");
    // The C library's strtod accepts the words and hexadecimal forms from here to "hex float";
    // this reading refuses them.
    fail("inf", "inf");
    fail("INF", "INF");
    fail("minus inf", "-inf");
    fail("infinity", "infinity");
    fail("nan", "nan");
    fail("NaN", "NaN");
    fail("nan payload", "nan(123)");
    fail("hex", "0x1A");
    fail("hex float", "0x1p3");
    fail("unit", "180cm");
    fail("letter", "a");
    // Being out of range must not end the reading early: what follows the number still has to be
    // checked.
    fail("overflow with unit", "1e400kg");
    fail("overflow then point", "1e400.5");
    fail("long overflow then letter", "1" + QString(400, u'0') + "x");
    // The explicit length keeps the text whole, since fromUtf16 without one stops at the first
    // NUL.
    fail("embedded nul", QString::fromUtf16(u"18\u00000", 4));
    fail("arabic-indic digits", QString::fromUtf16(u"\u0661\u0668\u0660"));
    // Their low bytes read "180": a careless narrowing would pass them.
    fail("low bytes are digits", QString::fromUtf16(u"\u0131\u0138\u0130"));
    fail("fullwidth digits", QString::fromUtf16(u"\uFF11\uFF18\uFF10"));
    fail("nbsp before", QString::fromUtf16(u"\u00A0180"));
    fail("nbsp after", QString::fromUtf16(u"180\u00A0"));
    fail("ideographic space", QString::fromUtf16(u"\u3000180"));
    fail("minus sign character", QString::fromUtf16(u"\u22125"));
    fail("lone surrogate", QString::fromUtf16(u"1\xD800", 2));
    // The one bad character is the last of 20000, so a check of just the beginning would miss it.
    fail("long garbage at end", longText(19999, "x"));
    fail("long non-ascii at end", longText(19999, QString::fromUtf16(u"\u0660")));
    fail("long inner blank", longText(10000, " ") + QString(9999, u'0'));
}

void NumberTest::reading()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);

    checkReading(text.toStdU16String(), u'.', numeric, value);
}

// A separator beside ".": it stands where "." may, once, and a character that
// already has a meaning in a number cannot be one.
void NumberTest::separators_data()
{
    QTest::addColumn<char16_t>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    passWith("comma decimal", u',', "75,5", 75.5);
    passWith("comma first", u',', ",5", 0.5);
    passWith("comma last", u',', "5,", 5.0);
    passWith("minus comma", u',', "-0,5", -0.5);
    passWith("comma exponent", u',', "1,8e2", 180.0);
    passWith("comma before exponent", u',', "5,e1", 50.0);
    passWith("point still reads", u',', "75.5", 75.5);
    passWith("comma overflow", u',', "1,5e400", Infinity);
    passWith("comma long fraction", u',', "0," + QString(19998, u'3'), 1.0 / 3.0);
    failWith("comma alone", u',', ",");
    failWith("minus comma alone", u',', "-,");
    failWith("comma grouping with point", u',', "1.234,5");
    failWith("point grouping with comma", u',', "1,234.5");
    failWith("two commas", u',', "75,5,5");
    failWith("point then comma", u',', "7.5,5");
    failWith("comma in exponent", u',', "1e2,5");
    failWith("blank grouping", u',', "1 234");
    failWith("narrow no-break space grouping", u',', QString::fromUtf16(u"1\u202F234,5"));
    failWith("another separator", u',', QString::fromUtf16(u"75\u066B5"));
    passWith("arabic separator", u'\u066B', QString::fromUtf16(u"75\u066B5"), 75.5);
    // The separator passed in is the sole addition to ".", so a comma is refused when the locale
    // uses another one.
    failWith("comma beside arabic separator", u'\u066B', "75,5");
    passWith("point as separator", u'.', "75.5", 75.5);

    // Taken as ".": none of these may change what a number is.
    passWith("e keeps its exponent", u'e', "1e5", 1e5);
    // With "e" accepted as a separator this could read as 1.5e5; taken as ".", it has two
    // exponents and fails.
    failWith("e is not a point", u'e', "1e5e5");
    passWith("minus keeps its sign", u'-', "-1.5", -1.5);
    failWith("minus is not a point", u'-', "1-5");
    passWith("plus keeps its sign", u'+', "+1.5", 1.5);
    // "0" must go on counting as a digit: 10.5, not a number with two separators.
    passWith("digit keeps its value", u'0', "10.5", 10.5);
    failWith("blank is not a point", u' ', "1 5");
    failWith("tab is not a point", u'\t', "1\t5");
    failWith("nul is not a point", u'\0', QString::fromUtf16(u"1\u00005", 3));
    // The literal is split so that the 5 is not taken as a further digit of the hexadecimal
    // escape; the length counts three units.
    failWith("surrogate is not a point", char16_t(0xD800),
             QString::fromUtf16(u"1\xD800"
                                u"5",
                                3));
}

void NumberTest::separators()
{
    QFETCH(char16_t, separator);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);

    checkReading(text.toStdU16String(), separator, numeric, value);
}

QTEST_GUILESS_MAIN(NumberTest)
#include "number_test.moc"
