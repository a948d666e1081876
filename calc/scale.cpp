#include "calc/scale.h"

namespace
{

constexpr std::u16string_view ToMetricCaption = u"Shift to metric scale";

constexpr ScaleView UsStandardView{ToMetricCaption, u"feet", u"lbs", true};
constexpr ScaleView MetricView{u"Shift to US Std. scale", u"Centimeters", u"kg", false};

} // namespace

ScaleView ScaleViewFor(bool UnitSet)
{
    return UnitSet ? MetricView : UsStandardView;
}

bool ToggleScale(std::u16string_view ButtonCaption)
{
    return ButtonCaption == ToMetricCaption;
}
