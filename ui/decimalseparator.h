#pragma once

class QLocale;

// The decimal separator the entries are read and the result is written with:
// the one the locale writes numbers with, where that goes with the digits 0
// to 9, the only ones a number here has. A locale with digits of its own
// (Arabic-Indic in ar_EG and fa_IR, whose separator is U+066B) gets ".",
// which reads in every locale: its separator beside the digits 0 to 9 is a
// mix nobody writes. So does a separator of more than one code unit.
char16_t decimalSeparator(const QLocale &locale);

// The separator of the locale Qt reports for numbers (LC_ALL, LC_NUMERIC,
// LANG).
char16_t systemDecimalSeparator();
