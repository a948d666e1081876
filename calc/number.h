#pragma once

#include <optional>
#include <string_view>

// The one reading of numbers behind IsNumericText and TextToReal.
//
// Accepted: optional blanks (space or tab) around the number, one optional
// sign, digits with an optional "." and digits (".5", "5." and "-.5" too), and
// an optional exponent ("1.8e2", "1E-3", "2e+2"). The decimal separator is "."
// in every locale; a locale's own separator, such as ",", may stand in its
// place ("75,5", ",5", "1,8e2"), never beside it: a number has one separator,
// so digit grouping ("1.234,5") fails. Everything else fails: empty and blank
// texts, "inf", "nan", hexadecimal, units, letters, inner blanks and any
// character outside ASCII but the separator.
//
// A number too large or too small for a double is still a number: it reads as
// the double it rounds to, an infinity ("1e400", "-1e400") or a zero
// ("1e-400"), with its sign. Subnormal values such as "4.9e-324" are kept.
// The result is never NaN.
//
// separator is the locale's, passed in by the caller: this code has no locale
// of its own. A character that already means something in a number (a digit,
// a sign, "e", "E", a blank), a control character or half of a surrogate pair
// cannot be a separator; such a value is taken as ".".
std::optional<double> readNumber(std::u16string_view text, char16_t separator = u'.');

// The separator readNumber and FormatResult use for the one asked for: "." in
// place of one that cannot be a separator.
char16_t usableSeparator(char16_t separator);
