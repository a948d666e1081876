/*
 * Checks the texts shown for each scale and the toggle that works from the button's caption. In
 * the rows a unitSet of false means US standard and true means metric. One test compares what
 * ScaleViewFor returns, a second gives ToggleScale right and wrong captions, and a third feeds the
 * output of the first function into the second, so the two cannot drift apart.
 */
#include "calc/scale.h"

#include <QString>
#include <QTest>

class ScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void scaleViewFor_data();
    void scaleViewFor();
    void toggleScale_data();
    void toggleScale();
    void buttonLeadsToOtherScale_data();
    void buttonLeadsToOtherScale();
};

namespace
{

// Copies the view into a QString, so that QCOMPARE can print both sides when they differ.
QString text(std::u16string_view view)
{
    return QStringView(view).toString();
}

} // namespace

void ScaleTest::scaleViewFor_data()
{
    QTest::addColumn<bool>("unitSet");
    QTest::addColumn<QString>("buttonCaption");
    QTest::addColumn<QString>("heightUnit");
    QTest::addColumn<QString>("weightUnit");
    QTest::addColumn<bool>("secondFieldsShown");
    QTest::addColumn<QString>("heightFieldName");
    QTest::addColumn<QString>("weightFieldName");

    QTest::newRow("us standard") << false << "Shift to metric scale"
                                 << "feet"
                                 << "lbs" << true << "Height in feet"
                                 << "Weight in pounds";
    // Unit label and field name are spelled differently, "Centimeters" and "centimetres". The
    // comparison is exact, so both spellings are fixed here. The second fields, inches and ounces,
    // have no place in this scale.
    QTest::newRow("metric") << true << "Shift to US Std. scale"
                            << "Centimeters"
                            << "kg" << false << "Height in centimetres"
                            << "Weight in kilograms";
}

void ScaleTest::scaleViewFor()
{
    QFETCH(bool, unitSet);
    QFETCH(QString, buttonCaption);
    QFETCH(QString, heightUnit);
    QFETCH(QString, weightUnit);
    QFETCH(bool, secondFieldsShown);
    QFETCH(QString, heightFieldName);
    QFETCH(QString, weightFieldName);

    const ScaleView view = ScaleViewFor(unitSet);
    QCOMPARE(text(view.ButtonCaption), buttonCaption);
    QCOMPARE(text(view.HeightUnit), heightUnit);
    QCOMPARE(text(view.WeightUnit), weightUnit);
    QCOMPARE(view.SecondFieldsShown, secondFieldsShown);
    QCOMPARE(text(view.HeightFieldName), heightFieldName);
    QCOMPARE(text(view.WeightFieldName), weightFieldName);
    // These four constants do not depend on unitSet, so both rows expect the same values.
    QCOMPARE(text(InchesUnit), QString("inches"));
    QCOMPARE(text(OuncesUnit), QString("oz"));
    QCOMPARE(text(InchesFieldName), QString("Height in inches"));
    QCOMPARE(text(OuncesFieldName), QString("Weight in ounces"));
}

// Here unitSet is the scale after the click. Only the exact metric caption gives true; the US
// caption and the unknown texts below all give false, so a wrong case or an extra blank ends in US
// standard.
void ScaleTest::toggleScale_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("unitSet");

    QTest::newRow("to metric") << "Shift to metric scale" << true;
    QTest::newRow("to us standard") << "Shift to US Std. scale" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "shift to metric scale" << false;
    QTest::newRow("title case") << "Shift To Metric Scale" << false;
    QTest::newRow("trailing blank") << "Shift to metric scale " << false;
    QTest::newRow("leading blank") << " Shift to metric scale" << false;
    QTest::newRow("prefix only") << "Shift to metric" << false;
    QTest::newRow("other text") << "metric" << false;
}

void ScaleTest::toggleScale()
{
    QFETCH(QString, caption);
    QFETCH(bool, unitSet);

    QCOMPARE(ToggleScale(caption.toStdU16String()), unitSet);
}

void ScaleTest::buttonLeadsToOtherScale_data()
{
    QTest::addColumn<bool>("unitSet");

    QTest::newRow("from us standard") << false;
    QTest::newRow("from metric") << true;
}

// The window toggles by reading back the caption it was given: each scale's
// own caption must lead to the other scale, or a second click would stick.
void ScaleTest::buttonLeadsToOtherScale()
{
    QFETCH(bool, unitSet);

    // With false the caption is "Shift to metric scale", which reads back as true; with true it is
    // "Shift to US Std. scale", which reads back as false.
    QCOMPARE(ToggleScale(ScaleViewFor(unitSet).ButtonCaption), !unitSet);
}

QTEST_GUILESS_MAIN(ScaleTest)
#include "scale_test.moc"
