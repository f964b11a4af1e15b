/*
 * Converts between QDate and the stored day count by offsetting the Julian day number. The
 * no-expiry value stands for invalid dates and for any day that would equal it or not fit in 32
 * bits.
 */
#include "store/ExpiryDay.h"

#include "store/PasswordData.h"

#include <limits>

namespace {
// Julian day number of 30 December 1899.
constexpr qint64 kDayZeroJulianDay = 2415019;
}

qint32 ExpiryDayFromDate(const QDate &date)
{
    if (!date.isValid())
        return PasswordData::kNoExpiryDate;
    const qint64 day = date.toJulianDay() - kDayZeroJulianDay;
    // For example, 31 December 1899 is Julian day 2415020, which gives day 1.
    if (day < std::numeric_limits<qint32>::min() || day > std::numeric_limits<qint32>::max()
        || day == PasswordData::kNoExpiryDate)
        return PasswordData::kNoExpiryDate;
    return qint32(day);
}

QDate DateFromExpiryDay(qint32 day)
{
    if (day == PasswordData::kNoExpiryDate)
        return {};
    return QDate::fromJulianDay(day + kDayZeroJulianDay);
}
