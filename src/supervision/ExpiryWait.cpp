#include "supervision/ExpiryWait.h"

#include <QTime>

std::chrono::milliseconds WaitUntilNextMorningCheck(const QDateTime &now)
{
    // setDate/setTime keep now's time zone, so the target is 09:00 on that zone's wall clock.
    QDateTime nextMorning = now;
    nextMorning.setDate(now.date().addDays(1));
    nextMorning.setTime(QTime(9, 0));
    return std::chrono::milliseconds(now.msecsTo(nextMorning));
}
