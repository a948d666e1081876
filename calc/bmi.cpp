#include "calc/bmi.h"

#include "calc/number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace
{

constexpr double InchesPerFoot = 12;
constexpr double CentimetresPerInch = 2.54;
constexpr double CentimetresPerMetre = 100;
constexpr double OuncesPerPound = 16;
constexpr double KilogramsPerPound = 0.4536;

// The design's messages word for word: "didnt" and "wieght" are kept on purpose.
constexpr std::u16string_view NoCentimetres =
    u"You didnt enter a numerical value for height (centimeters)";
constexpr std::u16string_view NoKilograms = u"You didnt enter a numerical value for wieght (kg)";
constexpr std::u16string_view NoFeet = u"You didnt enter a numerical value for height (feet)";
constexpr std::u16string_view NoInches = u"You didnt enter a numerical value for height (inches)";
constexpr std::u16string_view NoPounds = u"You didnt enter a numerical value for wieght (lbs)";
constexpr std::u16string_view NoOunces = u"You didnt enter a numerical value for weight (ounces)";
constexpr std::u16string_view ZeroHeight = u"You didnt enter a non-zero value for height";
constexpr std::u16string_view OutOfRange = u"You didnt enter values that give a BMI within range";

CalcOutcome refuse(std::u16string_view message)
{
    return {std::u16string(message), {}};
}

// height is the height as first read (centimetres or inches), square the
// height in metres, squared. Only a height that is zero gets the zero-height
// report; one so small that its square underflows, or so large that it
// overflows, is out of range like an index that is not finite. Neither the
// start values "0" nor extreme entries may show "inf", "nan", or an index of
// 0 that stands on a square rounded away.
CalcOutcome conclude(double height, double square, double weightKilograms, char16_t separator)
{
    if (height == 0)
        return refuse(ZeroHeight);
    if (square == 0 || !std::isfinite(square) || !std::isfinite(weightKilograms))
        return refuse(OutOfRange);
    const double index = weightKilograms / square;
    if (!std::isfinite(index))
        return refuse(OutOfRange);
    return {{}, FormatResult(index, separator)};
}

CalcOutcome calcMetric(std::u16string_view h1, std::u16string_view w1, char16_t separator)
{
    const auto centimetres = readNumber(h1, separator);
    if (!centimetres)
        return refuse(NoCentimetres);
    const auto kilograms = readNumber(w1, separator);
    if (!kilograms)
        return refuse(NoKilograms);

    const double square =
        (*centimetres / CentimetresPerMetre) * (*centimetres / CentimetresPerMetre);
    return conclude(*centimetres, square, *kilograms, separator);
}

CalcOutcome calcUsStandard(std::u16string_view h1, std::u16string_view h2, std::u16string_view w1,
                           std::u16string_view w2, char16_t separator)
{
    const auto feet = readNumber(h1, separator);
    if (!feet)
        return refuse(NoFeet);
    const auto inchesPart = readNumber(h2, separator);
    if (!inchesPart)
        return refuse(NoInches);
    const auto poundsPart = readNumber(w1, separator);
    if (!poundsPart)
        return refuse(NoPounds);
    const auto ounces = readNumber(w2, separator);
    if (!ounces)
        return refuse(NoOunces);

    const double inches = *inchesPart + *feet * InchesPerFoot;
    const double centimetres = inches * CentimetresPerInch;
    const double metres = centimetres / CentimetresPerMetre;
    const double square = metres * metres;
    const double pounds = *poundsPart + *ounces / OuncesPerPound;
    const double kilograms = pounds * KilogramsPerPound;
    return conclude(inches, square, kilograms, separator);
}

} // namespace

bool IsNumericText(std::u16string_view text, char16_t separator)
{
    return readNumber(text, separator).has_value();
}

double TextToReal(std::u16string_view text, char16_t separator)
{
    return readNumber(text, separator).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::u16string FormatResult(double index, char16_t separator)
{
    // A sign, the 309 integer digits of the largest double, the point and two
    // decimals: to_chars cannot run out of room for any value.
    constexpr std::size_t longest = 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + 2;
    std::array<char, longest> buffer;
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), index,
                                       std::chars_format::fixed, 2);
    std::string_view text(buffer.data(), written.ptr);
    // A tiny negative index rounds to zero, and zero has no sign.
    if (text == "-0.00")
        text.remove_prefix(1);
    std::u16string result(text.begin(), text.end());
    if (const auto point = result.find(u'.'); point != std::u16string::npos)
        result[point] = usableSeparator(separator);
    return result;
}

CalcOutcome CalcBmi(bool UnitSet, std::u16string_view h1, std::u16string_view h2,
                    std::u16string_view w1, std::u16string_view w2, char16_t separator)
{
    return UnitSet ? calcMetric(h1, w1, separator) : calcUsStandard(h1, h2, w1, w2, separator);
}
