/*
 * Holds the captions of the two unit scales as constants, hands out the set for a scale, and works
 * out from the button's caption which scale a click leads to.
 */
#include "calc/scale.h"

namespace
{

// Used by both UsStandardView and ToggleScale, so the caption shown and the caption compared stay
// the same.
constexpr std::u16string_view ToMetricCaption = u"Shift to metric scale";

constexpr ScaleView UsStandardView{
    .ButtonCaption = ToMetricCaption,
    .HeightUnit = u"feet",
    .WeightUnit = u"lbs",
    .SecondFieldsShown = true,
    .HeightFieldName = u"Height in feet",
    .WeightFieldName = u"Weight in pounds",
};

constexpr ScaleView MetricView{
    .ButtonCaption = u"Shift to US Std. scale",
    .HeightUnit = u"Centimeters",
    .WeightUnit = u"kg",
    .SecondFieldsShown = false,
    .HeightFieldName = u"Height in centimetres",
    .WeightFieldName = u"Weight in kilograms",
};

} // namespace

ScaleView ScaleViewFor(bool UnitSet)
{
    return UnitSet ? MetricView : UsStandardView;
}

bool ToggleScale(std::u16string_view ButtonCaption)
{
    return ButtonCaption == ToMetricCaption;
}
