#pragma once

#include <string>
#include <string_view>

// The body mass index from the four entry texts, as typed. Pure: no window,
// no locale, no state. The decimal separator is the caller's: "." by default,
// or the locale's, which numbers may then use in place of "." (calc/number.h)
// and which the result is written with.

struct CalcOutcome {
    std::u16string Message;    // why there is no index; empty on success
    std::u16string ResultText; // the index with two decimals; set only on success
};

// IsNumericText and TextToReal share one reader, so every text that passes
// the test converts: to a finite number, or, for a number beyond the range of
// a double, to the infinity or zero it rounds to. TextToReal gives NaN for a
// text that fails the test. The forms of number accepted are listed in
// calc/number.h.
bool IsNumericText(std::u16string_view text, char16_t separator = u'.');
double TextToReal(std::u16string_view text, char16_t separator = u'.');

// The index in the pattern "###0.00": rounded to two decimals (the exact
// binary value, ties to even), every integer digit, no grouping, the
// separator (or "." in place of one that cannot be one), and never a
// negative zero.
std::u16string FormatResult(double index, char16_t separator = u'.');

// h1, h2, w1, w2 are the texts of txtH1, txtH2, txtW1 and txtW2. In the
// metric scale h2 and w2 are neither tested nor read. Besides the message for
// the first entry that is not a number, there are two for entries that are:
// a height of zero, and a height, weight or index beyond the range of a
// double (a height whose square underflows to zero included).
CalcOutcome CalcBmi(bool UnitSet, std::u16string_view h1, std::u16string_view h2,
                    std::u16string_view w1, std::u16string_view w2, char16_t separator = u'.');
