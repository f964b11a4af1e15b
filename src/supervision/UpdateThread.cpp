/*
 * Wires an updater into a HandOverLoop whose wait is always the same interval.
 */
#include "supervision/UpdateThread.h"

#include <utility>

// std::function needs a copyable callable, hence the shared_ptr that holds the moved-in updater.
UpdateThread::UpdateThread(bool createSuspended, std::unique_ptr<Updater> updater,
                           std::chrono::milliseconds interval)
    : m_loop([interval] { return interval; },
             [updater = std::shared_ptr<Updater>(std::move(updater))] { updater->Invoke(); })
{
    if (!createSuspended)
        Start();
}
