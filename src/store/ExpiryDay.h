#pragma once

#include <QDate>
#include <QtGlobal>

// Expiry days are whole days counted from 30 December 1899 (day 0), as stored in datafiles.
// An invalid date, or one too far out to fit, has no day number: PasswordData::kNoExpiryDate.
qint32 ExpiryDayFromDate(const QDate &date);

// The date of an expiry day; an invalid date for PasswordData::kNoExpiryDate.
QDate DateFromExpiryDay(qint32 day);
