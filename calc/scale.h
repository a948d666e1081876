#pragma once

#include <string_view>

// The two unit scales. A UnitSet of false is the US standard scale (feet and
// inches, pounds and ounces); true is the metric scale (centimetres and
// kilograms). The window reads a ScaleView and applies it to its controls.

struct ScaleView {
    std::u16string_view ButtonCaption; // the scale the button leads to
    std::u16string_view HeightUnit;    // caption of lblA
    std::u16string_view WeightUnit;    // caption of lblC
    bool SecondFieldsShown;            // txtH2, txtW2, lblB and lblD
};

inline constexpr std::u16string_view InchesUnit = u"inches"; // lblB, both scales
inline constexpr std::u16string_view OuncesUnit = u"oz";     // lblD, both scales

ScaleView ScaleViewFor(bool UnitSet);

// The scale a click on the scale button leads to, decided from the button's
// current caption: metric exactly when it reads "Shift to metric scale".
bool ToggleScale(std::u16string_view ButtonCaption);
