#pragma once

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMetaObject>

#include <optional>
#include <thread>
#include <utility>

// Runs `work` on a thread of its own while the window keeps painting under a busy cursor,
// for the slow parts of unlocking (the key derivation of a strong datafile). The user's
// input waits meanwhile, so no command starts halfway. `work` must touch no widget and
// show nothing: it only computes, and its result comes back here.
template <typename Work>
auto RunWhileBusy(Work work) -> decltype(work())
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    struct CursorBack
    {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;

    std::optional<decltype(work())> result;
    QEventLoop loop;
    std::thread worker([&] {
        result.emplace(work());
        // Queued: it runs once the loop below is running, however soon the work ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return std::move(*result);
}
