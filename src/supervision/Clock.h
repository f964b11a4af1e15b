#pragma once

#include <QDateTime>

// The source of the current local date and time. The expiry check and the supervisor ask it,
// so tests can set "now" instead of waiting for it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};
