#pragma once

#include <QList>
#include <QtGlobal>

class PasswordData;
class PasswordDataHolder;

// True when the entry has an expiry date, has not been reported yet, and its warning period
// has begun: expiry day - warning period < today (all as expiry day numbers).
bool IsDueForExpiryReport(const PasswordData &entry, qint32 today);

// Sets the reported flag of every entry due for report on `today` and returns their indices
// in list order. Entries already reported or without a date are left alone.
QList<int> MarkExpiredEntries(PasswordDataHolder &entries, qint32 today);
