#pragma once

#include <string_view>

// The two unit scales. A UnitSet of false is the US standard scale (feet and
// inches, pounds and ounces); true is the metric scale (centimetres and
// kilograms). The window reads a ScaleView and applies it to its controls:
// the captions a user sees, and the names a screen reader speaks for the
// first height and weight fields, whose units the labels beside them only show.

struct ScaleView {
    std::u16string_view ButtonCaption;   // the scale the button leads to
    std::u16string_view HeightUnit;      // caption of lblA
    std::u16string_view WeightUnit;      // caption of lblC
    bool SecondFieldsShown;              // txtH2, txtW2, lblB and lblD
    std::u16string_view HeightFieldName; // accessible name of txtH1
    std::u16string_view WeightFieldName; // accessible name of txtW1
};

inline constexpr std::u16string_view InchesUnit = u"inches"; // lblB, both scales
inline constexpr std::u16string_view OuncesUnit = u"oz";     // lblD, both scales
// Accessible names of txtH2 and txtW2, which only the US standard scale shows.
inline constexpr std::u16string_view InchesFieldName = u"Height in inches";
inline constexpr std::u16string_view OuncesFieldName = u"Weight in ounces";

ScaleView ScaleViewFor(bool UnitSet);

// Returns the scale a click on the scale button leads to, read from the
// button's current caption: metric (true) exactly when it reads "Shift to
// metric scale". It toggles nothing itself: the caller applies and stores
// the scale it returns.
bool ToggleScale(std::u16string_view ButtonCaption);
