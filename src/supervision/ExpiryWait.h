#pragma once

#include <QDateTime>

#include <chrono>

// How long to wait from `now` until 09:00 on the calendar day after now's date, in now's own
// time zone. The wake is on the wall clock, so on a day when the clock changes for daylight
// saving the wait is an hour shorter or longer, never a wake at 08:00 or 10:00.
// Otherwise the wait is 9 to 24 hours from 09:00 to midnight, and 24 to 33 hours before 09:00:
// the morning of the day itself is covered by the check at start-up.
std::chrono::milliseconds WaitUntilNextMorningCheck(const QDateTime &now);
