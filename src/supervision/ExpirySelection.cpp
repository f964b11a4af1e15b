#include "supervision/ExpirySelection.h"

#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"

bool IsDueForExpiryReport(const PasswordData &entry, qint32 today)
{
    if (!entry.HasExpiryDate() || entry.IsReported())
        return false;
    // In 64 bits: a datafile may hold any 32-bit period, and the difference must not wrap.
    return qint64(entry.GetExpiryDay()) - qint64(entry.GetWarningPeriod()) < qint64(today);
}

QList<int> MarkExpiredEntries(PasswordDataHolder &entries, qint32 today)
{
    QList<int> expired;
    for (int i = 0; i < entries.GetCount(); ++i) {
        PasswordData *entry = entries.Get(i);
        if (IsDueForExpiryReport(*entry, today)) {
            entry->SetReported(true);
            expired.append(i);
        }
    }
    return expired;
}
