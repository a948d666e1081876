/*
 * Maps an information code to a fixed caption and text. The entries are views into string
 * literals, so InfoFor copies nothing and its result stays valid for the whole run of the program.
 * A code without an entry of its own gets the error entry, so callers need no separate failure
 * check.
 */
#include "info/info.h"

#include "info/credits.h"

namespace
{

// The design's texts word for word: their typos ("advise", "irronious") are kept on purpose.
constexpr std::u16string_view DisclaimerCaption = u"DISCLAIMER!";
// The blank that ends the last line belongs to the text, and no CR LF follows it. The tests
// compare the text line by line, so every blank and break counts.
constexpr std::u16string_view DisclaimerText =
    u"The Corvenna is not Medical or health advise!\r\n"
    u"\r\n"
    u"This is simply a product made to try some form functions in Visual Basic and I have no "
    u"intention whatsoever to guarantee accuracy to the returned data, medically irronious data "
    u"or other information that may be displayed in the result of using this form!\r\n"
    u"\r\n"
    u"Should you be interested in more specific details regarding your BMI calculus and the "
    u"personal implications these values may have on your diet, health or similar, please "
    u"contact a licensed and qualified physichian who is better equipped than a PC to give you "
    u"any advise whatsover.\r\n"
    u"\r\n"
    u"ALSO NOTE BMI doesn't work for:\r\n"
    u"    anyone less than 18 years old\r\n"
    u"    competitive athletes\r\n"
    u"    body builders\r\n"
    u"    pregnant or nursing women\r\n"
    u"    frail or sedentary elderly persons ";

constexpr std::u16string_view ArithmeticCaption = u"BMI Math!";
// The two "Your Height in Meters" lines end in a blank that is part of the text; trimming them
// changes what the tests expect.
constexpr std::u16string_view ArithmeticText =
    u"The math behind the calculation of BMI is very simple!\r\n"
    u"-------------\r\n"
    u"In Metric values, perform the following operations.\r\n"
    u"\r\n"
    u"Your Height in Meters x \r\n"
    u"Your Height in Meters \r\n"
    u"Then Divide the weight in KG by\r\n"
    u"the first result\r\n"
    u"Formula = Kg / (M*M)\r\n"
    u"-------------\r\n"
    u"To calculate US std values do as follows!\r\n"
    u"\r\n"
    u"Your height in Inches * 2.54 / 100\r\n"
    u"equals your height in Meters\r\n"
    u"Your weight in lbs * 0.4536\r\n"
    u"equals your weight in kg\r\n"
    u"Apply the results to the Metric formula above.\r\n"
    u"-------------\r\n"
    u"In general 25.00 is the desired result\r\n"
    u"Below 20 is seriously underweight\r\n"
    u"Above 30 is obese!\r\n"
    u"-------------\r\n"
    // One line, written in two pieces: exactly one blank stands between "20," and "whilst".
    u"As this formula doesnt really work for serious athletes it is worth mentioning that long "
    u"distance runners for instance, often find them selves around the BMI 20, "
    u"whilst sprinters can go as high as 27 - 35. This due to that muscle mass weighs more than "
    u"body fat!";

// The compiler joins adjacent literals, so both macros must expand to string literals; a bare
// number for the year would not compile. The u prefix of the first piece applies to the unprefixed
// ones after it.
constexpr std::u16string_view AboutCaption =
    u"ABOUT! (c) " CORVENNA_COPYRIGHT_YEAR " " CORVENNA_DEVELOPERS;
// Credit and contact share the third line, and the tests look for the address there.
constexpr std::u16string_view AboutText =
    u"Corvenna is written by:\r\n"
    u"\r\n"
    u"" CORVENNA_DEVELOPERS " <" CORVENNA_CONTACT ">\r\n"
    u"\r\n"
    u"Just realy simple cause I was bored and needed something to do to generate some sample "
    u"code for tedious tasks!";

// Also the answer for negative codes, not just for those above the last kind.
constexpr std::u16string_view ErrorCaption = u"ERROR IN LOADING FORM!";
constexpr std::u16string_view ErrorText = u"Something went wrong in the call to the form.\r\n"
                                          u"\r\n"
                                          u"The call to the form has no message generated.";

} // namespace

// The switch compares the full 16-bit value: 256 has a low byte of 0 but still gets the error
// entry, not the disclaimer.
InfoEntry InfoFor(std::int16_t Code)
{
    switch (Code) {
    case InfoCode(InfoKind::Disclaimer):
        return {DisclaimerCaption, DisclaimerText};
    case InfoCode(InfoKind::Arithmetic):
        return {ArithmeticCaption, ArithmeticText};
    case InfoCode(InfoKind::About):
        return {AboutCaption, AboutText};
    // A kind added to InfoKind without a case here would compile and show the error text.
    default:
        return {ErrorCaption, ErrorText};
    }
}
