#pragma once

#include "supervision/Clock.h"

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

// Runs the expiry check every day at 09:00 on the wall clock, on the thread that owns it (the
// user-interface thread). Its timer runs in short slices and reads the clock at every wake:
// one day-long timer would count only the time the machine was awake, and after a suspend
// through 09:00 the check would come late by the length of the suspension.
class ExpirySupervisor
{
public:
    static constexpr std::chrono::milliseconds kLongestSlice = std::chrono::minutes(1);

    // `check` runs on this thread; `slice` is the seam tests shorten the timer with.
    ExpirySupervisor(std::shared_ptr<const Clock> clock, std::function<void()> check,
                     std::chrono::milliseconds slice = kLongestSlice);

    ExpirySupervisor(const ExpirySupervisor &) = delete;
    ExpirySupervisor &operator=(const ExpirySupervisor &) = delete;

    // Aims at 09:00 of the day after the clock's date; does nothing while running.
    void Start();
    // No check begins after this; also safe from inside the check. Destruction stops as well.
    void Stop();
    // When the next check is due.
    QDateTime NextCheck() const { return m_nextCheck; }

private:
    void Wake();
    void Aim(const QDateTime &now);

    const std::shared_ptr<const Clock> m_clock;
    const std::function<void()> m_check;
    const std::chrono::milliseconds m_slice;
    QTimer m_timer;
    QDateTime m_nextCheck;
    bool m_running = false;
};
