/*
 * Builds the notice for an entry that went past EntryLimit: fixed phrases joined with the field's
 * name, worded for the scale in use, and the limit in decimal.
 */
#include "calc/entry.h"

#include <string_view>

namespace
{

std::u16string_view fieldName(bool UnitSet, EntryField field)
{
    switch (field) {
    case EntryField::H1:
        return UnitSet ? u"height (centimeters)" : u"height (feet)";
    case EntryField::H2:
        return u"height (inches)";
    case EntryField::W1:
        return UnitSet ? u"weight (kg)" : u"weight (lbs)";
    case EntryField::W2:
        return u"weight (ounces)";
    case EntryField::Result:
        break;
    }
    return u"the result box";
}

std::u16string digits(int value)
{
    std::u16string text;
    do {
        // The lowest digit comes off first, so it goes in front of those already written. The do
        // loop lets 0 give "0"; value must not be negative.
        text.insert(text.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    return text;
}

} // namespace

std::u16string EntryCutMessage(bool UnitSet, EntryField field)
{
    std::u16string message = u"You entered too much for ";
    message += fieldName(UnitSet, field);
    message += u": the field keeps only ";
    message += digits(EntryLimit);
    message += u" characters, the rest was left out";
    return message;
}
