#pragma once

#include "supervision/Clock.h"
#include "supervision/ExpiryExecutor.h"
#include "supervision/HandOverLoop.h"

#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

// Wakes every day at 09:00 and has its executor run on the user-interface thread, waiting for
// it (including any window it opens) before it computes the next wait.
class ExpirySupervisor
{
public:
    using WaitSource = HandOverLoop::WaitSource;

    // The wait of every day: until 09:00 of the day after the clock's current date.
    static WaitSource WaitUntilNextMorning(std::shared_ptr<const Clock> clock);

    // Owns the executor. `nextWait` is the seam tests shorten the wait with.
    ExpirySupervisor(bool createSuspended, std::unique_ptr<ExpiryExecutor> executor,
                     WaitSource nextWait = WaitUntilNextMorning(std::make_shared<SystemClock>()));

    void SetPriority(QThread::Priority priority) { m_loop.SetPriority(priority); }
    // Starts with a fresh wait to the next morning; does nothing while running.
    void Start() { m_loop.Start(); }
    // Returns at once, also during the day-long wait or while a check is handed over;
    // a check not yet begun never runs. Destruction stops as well.
    void Stop() { m_loop.Stop(); }

private:
    HandOverLoop m_loop;
};
