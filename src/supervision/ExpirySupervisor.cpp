#include "supervision/ExpirySupervisor.h"

#include "supervision/ExpiryWait.h"

#include <algorithm>
#include <utility>

namespace {

QDateTime NextMorning(const QDateTime &now)
{
    return now.addMSecs(WaitUntilNextMorningCheck(now).count());
}

}

ExpirySupervisor::ExpirySupervisor(std::shared_ptr<const Clock> clock, std::function<void()> check,
                                   std::chrono::milliseconds slice)
    : m_clock(std::move(clock)), m_check(std::move(check)), m_slice(slice)
{
    Q_ASSERT(m_slice.count() > 0); // a zero slice would spin
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Wake(); });
}

void ExpirySupervisor::Start()
{
    if (m_running)
        return;
    m_running = true;
    const QDateTime now = m_clock->Now();
    m_nextCheck = NextMorning(now);
    Aim(now);
}

void ExpirySupervisor::Stop()
{
    m_running = false;
    m_timer.stop();
}

void ExpirySupervisor::Wake()
{
    const QDateTime now = m_clock->Now();
    // A clock set back by days is not waited out: the next morning from there comes first.
    m_nextCheck = std::min(m_nextCheck, NextMorning(now));
    if (now < m_nextCheck) {
        Aim(now);
        return;
    }
    m_check();
    if (!m_running)
        return;
    // Counted from after the check, which may have waited for the user for hours.
    const QDateTime after = m_clock->Now();
    m_nextCheck = NextMorning(after);
    Aim(after);
}

void ExpirySupervisor::Aim(const QDateTime &now)
{
    m_timer.start(std::min(std::chrono::milliseconds(now.msecsTo(m_nextCheck)), m_slice));
}
