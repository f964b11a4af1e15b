#pragma once

#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

// A worker thread that waits, then has a call run on the application's main (user-interface)
// thread and waits for that call to return, over and over. The worker shares nothing with the
// main thread but this hand-over. Start, Stop and destruction belong to the main thread.
class HandOverLoop
{
public:
    using WaitSource = std::function<std::chrono::milliseconds()>;

    // `nextWait` is asked on the worker before every wait; `call` runs on the main thread.
    HandOverLoop(WaitSource nextWait, std::function<void()> call);
    // Stops the worker.
    ~HandOverLoop();

    HandOverLoop(const HandOverLoop &) = delete;
    HandOverLoop &operator=(const HandOverLoop &) = delete;

    // Takes effect at once when running, else at the next Start.
    void SetPriority(QThread::Priority priority);
    // Begins with a fresh wait; does nothing while running.
    void Start();
    // Ends the worker without waiting out its wait or a call it has handed over: a call not yet
    // begun never runs. Also safe from inside the call, which then finishes normally.
    void Stop();

private:
    struct Run;

    WaitSource m_nextWait;
    std::function<void()> m_call;
    QThread::Priority m_priority = QThread::InheritPriority;
    std::shared_ptr<Run> m_run;
    std::unique_ptr<QThread> m_thread;
};
