#pragma once

#include <optional>
#include <string_view>

// The one reading of numbers behind IsNumericText and TextToReal.
//
// Accepted: optional blanks (space or tab) around the number, one optional
// sign, digits with an optional "." and digits (".5", "5." and "-.5" too), and
// an optional exponent ("1.8e2", "1E-3", "2e+2"). The separator is "." in every
// locale; "," is never part of a number. Everything else fails: empty and
// blank texts, "inf", "nan", hexadecimal, units, letters, inner blanks, any
// character outside ASCII, and any value a double cannot hold. That includes
// values that would underflow to zero ("1e-400"); subnormal values such as
// "4.9e-324" are still read.
std::optional<double> ReadNumber(std::u16string_view text);
