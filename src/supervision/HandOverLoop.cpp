#include "supervision/HandOverLoop.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <utility>

// What one Start shares between the worker, the main thread and the calls handed over.
// A hand-over holds it only weakly, so one left in the event queue after Stop finds it gone.
// Standard primitives rather than QMutex/QWaitCondition: ThreadSanitizer can follow them.
struct HandOverLoop::Run
{
    Run(WaitSource nextWait, std::function<void()> call)
        : nextWait(std::move(nextWait))
        , call(std::move(call))
    {
    }

    static void Work(const std::shared_ptr<Run> &run);
    static void RunCall(const std::weak_ptr<Run> &handedOver);

    const WaitSource nextWait;
    const std::function<void()> call;

    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    bool callReturned = false;
};

void HandOverLoop::Run::Work(const std::shared_ptr<Run> &run)
{
    for (;;) {
        const auto wakeTime = std::chrono::steady_clock::now() + run->nextWait();
        {
            std::unique_lock lock(run->mutex);
            if (run->changed.wait_until(lock, wakeTime, [&run] { return run->stopping; }))
                return;
            run->callReturned = false;
        }

        // Not a blocking queued call: the main thread may be the one stopping us, and it
        // must never wait for a worker that waits for it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handedOver = std::weak_ptr<Run>(run)] { RunCall(handedOver); },
            Qt::QueuedConnection);

        std::unique_lock lock(run->mutex);
        run->changed.wait(lock, [&run] { return run->stopping || run->callReturned; });
        if (run->stopping)
            return;
    }
}

void HandOverLoop::Run::RunCall(const std::weak_ptr<Run> &handedOver)
{
    // Keeps the run, and the callable, alive even if the loop is destroyed during the call.
    const std::shared_ptr<Run> run = handedOver.lock();
    if (!run)
        return;
    {
        std::lock_guard lock(run->mutex);
        if (run->stopping)
            return;
    }
    run->call();

    std::lock_guard lock(run->mutex);
    run->callReturned = true;
    run->changed.notify_all();
}

HandOverLoop::HandOverLoop(WaitSource nextWait, std::function<void()> call)
    : m_nextWait(std::move(nextWait))
    , m_call(std::move(call))
{
}

HandOverLoop::~HandOverLoop()
{
    Stop();
}

void HandOverLoop::SetPriority(QThread::Priority priority)
{
    m_priority = priority;
    if (m_thread)
        m_thread->setPriority(priority);
}

void HandOverLoop::Start()
{
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    if (m_run)
        return;
    m_run = std::make_shared<Run>(m_nextWait, m_call);
    m_thread.reset(QThread::create(&Run::Work, m_run));
    m_thread->start(m_priority);
}

void HandOverLoop::Stop()
{
    if (!m_run)
        return;
    {
        std::lock_guard lock(m_run->mutex);
        m_run->stopping = true;
        m_run->changed.notify_all();
    }
    m_thread->wait();
    m_thread.reset();
    m_run.reset();
}
