#pragma once

#include <optional>
#include <string_view>

// The one reading of numbers behind IsNumericText and TextToReal.
//
// Accepted: optional blanks (space or tab) around the number, one optional
// sign, digits with an optional "." and digits (".5", "5." and "-.5" too), and
// an optional exponent ("1.8e2", "1E-3", "2e+2"). The separator is "." in every
// locale; "," is never part of a number. Everything else fails: empty and
// blank texts, "inf", "nan", hexadecimal, units, letters, inner blanks and any
// character outside ASCII.
//
// A number too large or too small for a double is still a number: it reads as
// the double it rounds to, an infinity ("1e400", "-1e400") or a zero
// ("1e-400"), with its sign. Subnormal values such as "4.9e-324" are kept.
// The result is never NaN.
std::optional<double> readNumber(std::u16string_view text);
