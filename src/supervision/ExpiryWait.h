#pragma once

#include <QDateTime>

#include <chrono>

// How long to wait from `now` until 09:00 on the calendar day after now's date, in now's own
// time zone. The wake is on the wall clock, so on a day when the clock changes for daylight
// saving the wait is an hour shorter or longer, never a wake at 08:00 or 10:00.
// Between 09:00 and midnight the wait is 9 to 24 hours; before 09:00 it is 24 to 33 hours,
// since the morning check of the day itself is left to the start-up check.
std::chrono::milliseconds WaitUntilNextMorningCheck(const QDateTime &now);
