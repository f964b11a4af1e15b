#pragma once

#include "supervision/HandOverLoop.h"
#include "supervision/Updater.h"

#include <QThread>

#include <chrono>
#include <memory>

// The entry editor's ticker: every interval it has its updater run on the user-interface
// thread, waiting for it.
class UpdateThread
{
public:
    static constexpr std::chrono::milliseconds kTickInterval{3000};

    // Owns the updater. `interval` is the seam tests shorten the ticks with.
    UpdateThread(bool createSuspended, std::unique_ptr<Updater> updater,
                 std::chrono::milliseconds interval = kTickInterval);

    void SetPriority(QThread::Priority priority) { m_loop.SetPriority(priority); }
    // Starts with a full interval before the first tick; does nothing while running.
    void Start() { m_loop.Start(); }
    // Returns at once, mid-interval too; once it has returned no tick runs, not even one
    // already handed over. Destruction stops as well.
    void Stop() { m_loop.Stop(); }

private:
    HandOverLoop m_loop;
};
