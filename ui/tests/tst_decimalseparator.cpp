#include "calc/bmi.h"
#include "decimalseparator.h"

#include <QLocale>
#include <QString>
#include <QTest>
#include <bit>
#include <cmath>
#include <vector>

// What numbers read and are written as in each locale, by the locale's name
// as LC_ALL or LC_NUMERIC gives it: Qt takes a locale's conventions for
// numbers from its own data by that name, so no locale of the C library needs
// to be generated here (tests/whole/locales.py runs the program in real ones).
class DecimalSeparatorTest : public QObject
{
    Q_OBJECT

private slots:
    void separator_data();
    void separator();
    void reading_data();
    void reading();
    void writing_data();
    void writing();
};

namespace
{

// Locales whose separator is "," and those that keep ".", for the tables of
// reading and writing.
const std::vector<const char *> CommaLocales = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8",
                                                "pt_BR.UTF-8"};
const std::vector<const char *> PointLocales = {"C", "en_US.UTF-8", "ar_EG.UTF-8"};

constexpr double NotNumber = NAN;

struct Form {
    const char *text;
    double inComma; // NotNumber where it fails
    double inPoint;
};

// The forms a user of either kind of locale may type.
const std::vector<Form> Forms = {
    {"75,5", 75.5, NotNumber},
    {",5", 0.5, NotNumber},
    {"5,", 5.0, NotNumber},
    {"-0,5", -0.5, NotNumber},
    {"1,8e2", 180.0, NotNumber},
    {" 75,5\t", 75.5, NotNumber},
    {"75.5", 75.5, 75.5},
    {"-.5", -0.5, -0.5},
    {"1.8e2", 180.0, 180.0},
    {"180", 180.0, 180.0},
    {"1.234,5", NotNumber, NotNumber},
    {"1,234.5", NotNumber, NotNumber},
    {"1,234", 1.234, NotNumber},
    {"1 234", NotNumber, NotNumber},
    {"1\u202F234,5", NotNumber, NotNumber},
    {"1\u00A0234,5", NotNumber, NotNumber},
    {"75,5,5", NotNumber, NotNumber},
    {"7.5,5", NotNumber, NotNumber},
    {"7,5.5", NotNumber, NotNumber},
    {",", NotNumber, NotNumber},
    {"75\u066B5", NotNumber, NotNumber},
    {"\u0667\u0665\u066B\u0665", NotNumber, NotNumber},
    {"75kg", NotNumber, NotNumber},
};

} // namespace

void DecimalSeparatorTest::separator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<char16_t>("separator");

    const auto row = [](const char *locale, char16_t separator) {
        QTest::newRow(locale) << QString::fromLatin1(locale) << separator;
    };
    row("C", u'.');
    row("en_US.UTF-8", u'.');
    row("en_GB.UTF-8", u'.');
    row("ja_JP.UTF-8", u'.');
    row("hi_IN.UTF-8", u'.');
    row("de_CH.UTF-8", u'.');
    row("de_DE.UTF-8", u',');
    row("de_DE", u',');
    row("fr_FR.UTF-8", u',');
    row("ru_RU.UTF-8", u',');
    row("pt_BR.UTF-8", u',');
    row("tr_TR.UTF-8", u',');
    // U+066B goes with Arabic-Indic digits, which numbers here never have.
    row("ar_EG.UTF-8", u'.');
    row("fa_IR.UTF-8", u'.');
    // Arabic written with the digits 0 to 9 keeps its comma.
    row("ar_MA.UTF-8", u',');
    // Bengali digits, and "." as the separator anyway.
    row("bn_BD.UTF-8", u'.');
}

void DecimalSeparatorTest::separator()
{
    QFETCH(QString, locale);
    QFETCH(char16_t, separator);

    QCOMPARE(int(decimalSeparator(QLocale(locale))), int(separator));
}

void DecimalSeparatorTest::reading_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    const auto rows = [](const std::vector<const char *> &locales, bool comma) {
        for (const char *locale : locales)
            for (const Form &form : Forms)
                QTest::addRow("%s: %s", locale, form.text)
                    << QString::fromLatin1(locale) << QString::fromUtf8(form.text)
                    << (comma ? form.inComma : form.inPoint);
    };
    rows(CommaLocales, true);
    rows(PointLocales, false);
}

void DecimalSeparatorTest::reading()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, value);

    const char16_t separator = decimalSeparator(QLocale(locale));
    const std::u16string entry = text.toStdU16String();
    QCOMPARE(IsNumericText(entry, separator), !std::isnan(value));
    const double real = TextToReal(entry, separator);
    QVERIFY2(std::isnan(value) ? std::isnan(real)
                               : std::bit_cast<quint64>(real) == std::bit_cast<quint64>(value),
             qPrintable(QString("read %1").arg(real, 0, 'g', 17)));
}

void DecimalSeparatorTest::writing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("index");
    QTest::addColumn<QString>("text");

    struct Written {
        const char *name;
        double index;
        const char *inComma;
        const char *inPoint;
    };
    const std::vector<Written> written = {
        {"index", 75.5 / (1.8 * 1.8), "23,30", "23.30"},
        {"below one", 0.5, "0,50", "0.50"},
        {"tiny negative", -0.001, "0,00", "0.00"},
        {"negative", -23.148, "-23,15", "-23.15"},
        {"no grouping", 1234567.891, "1234567,89", "1234567.89"},
    };
    const auto rows = [&](const std::vector<const char *> &locales, bool comma) {
        for (const char *locale : locales)
            for (const Written &w : written)
                QTest::addRow("%s: %s", locale, w.name)
                    << QString::fromLatin1(locale) << w.index
                    << QString::fromLatin1(comma ? w.inComma : w.inPoint);
    };
    rows(CommaLocales, true);
    rows(PointLocales, false);
}

void DecimalSeparatorTest::writing()
{
    QFETCH(QString, locale);
    QFETCH(double, index);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdU16String(FormatResult(index, decimalSeparator(QLocale(locale)))),
             text);
}

QTEST_GUILESS_MAIN(DecimalSeparatorTest)
#include "tst_decimalseparator.moc"
