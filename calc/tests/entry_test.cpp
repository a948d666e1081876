/*
 * Pins the wording EntryCutMessage gives for a scale flag and a field. Qt Test runs
 * cutMessage_data first and then cutMessage once per row. Each row carries the whole expected
 * sentence, so a change to any word, limit or unit name shows up as a failed comparison.
 */
#include "calc/entry.h"

#include <QString>
#include <QTest>

class EntryTest : public QObject
{
    Q_OBJECT

private slots:
    void cutMessage_data();
    void cutMessage();
};

void EntryTest::cutMessage_data()
{
    QTest::addColumn<bool>("unitSet");
    QTest::addColumn<EntryField>("field");
    QTest::addColumn<QString>("message");

    const QString rest = QStringLiteral(": the field keeps only 50000 characters, the rest was "
                                        "left out");
    // Only the field's name varies between rows: "height (feet)" becomes "You entered too much for
    // height (feet): the field keeps only 50000 characters, the rest was left out".
    const auto row = [&](const char *name, bool unitSet, EntryField field, const char *named) {
        QTest::newRow(name) << unitSet << field
                            << QStringLiteral("You entered too much for ") + QLatin1String(named) +
                                   rest;
    };
    row("us txtH1", false, EntryField::H1, "height (feet)");
    row("us txtH2", false, EntryField::H2, "height (inches)");
    row("us txtW1", false, EntryField::W1, "weight (lbs)");
    row("us txtW2", false, EntryField::W2, "weight (ounces)");
    row("us txtResult", false, EntryField::Result, "the result box");
    row("metric txtH1", true, EntryField::H1, "height (centimeters)");
    row("metric txtW1", true, EntryField::W1, "weight (kg)");
    // Hidden in the metric scale, but a paste can still reach them from
    // another program's drop; they keep their own names.
    row("metric txtH2", true, EntryField::H2, "height (inches)");
    row("metric txtW2", true, EntryField::W2, "weight (ounces)");
    row("metric txtResult", true, EntryField::Result, "the result box");
}

void EntryTest::cutMessage()
{
    QFETCH(bool, unitSet);
    QFETCH(EntryField, field);
    QFETCH(QString, message);

    const std::u16string got = EntryCutMessage(unitSet, field);
    QCOMPARE(QStringView(got).toString(), message);
}

// Runs without a GUI application, since only strings are compared.
QTEST_GUILESS_MAIN(EntryTest)
#include "entry_test.moc"
