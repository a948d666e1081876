/*
 * Reduces a locale's decimal point to one UTF-16 unit, or a full stop.
 */
#include "decimalseparator.h"

#include "calc/number.h"

#include <QLocale>
#include <QString>

char16_t decimalSeparator(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    if (point.size() != 1 || locale.zeroDigit() != QLatin1String("0"))
        return u'.';
    // front() relies on the size check above.
    return usableSeparator(point.front().unicode());
}

char16_t systemDecimalSeparator()
{
    return decimalSeparator(QLocale::system());
}
