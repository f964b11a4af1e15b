#include "supervision/ExpirySupervisor.h"
#include "supervision/UpdateThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

using namespace std::chrono_literals;

namespace {

// Counts the calls that reached the user-interface side and the threads they ran on.
struct CallRecord
{
    std::atomic<int> calls{0};
    std::atomic<bool> allOnMainThread{true};
    std::function<void()> during;

    void Record()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            allOnMainThread = false;
        ++calls;
        if (during)
            during();
    }
};

class RecordingExecutor final : public ExpiryExecutor
{
public:
    explicit RecordingExecutor(CallRecord &record) : m_record(record) {}
    void Invoke() override { m_record.Record(); }

private:
    CallRecord &m_record;
};

class RecordingUpdater final : public Updater
{
public:
    explicit RecordingUpdater(CallRecord &record) : m_record(record) {}
    void Invoke() override { m_record.Record(); }

private:
    CallRecord &m_record;
};

// The order in which the worker and the main thread did things.
class EventLog
{
public:
    void Add(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(event);
    }
    QStringList Events()
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

private:
    QMutex m_mutex;
    QStringList m_events;
};

// Lets a worker that was just started reach its hand-over without the main thread taking it:
// no events are processed meanwhile. Should the worker be slower, the stop that follows meets
// it still waiting, which is handled just the same.
void LetWorkerHandOver()
{
    QThread::msleep(50);
}

// Runs every call still queued for the main thread.
void DeliverQueuedCalls()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class BackgroundThreadsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkRunsOnMainThreadAndIsWaitedFor();
    void stopFromInsideTheCheck();
    void stopWhileCheckIsHandedOver();
    void createdRunningOrSuspended();

    void tickerTicksOnMainThread();
    void closedTickerNeverTicks_data();
    void closedTickerNeverTicks();
};

void BackgroundThreadsTest::checkRunsOnMainThreadAndIsWaitedFor()
{
    EventLog log;
    std::atomic<int> waits{0};
    CallRecord record;
    // Like the expired-entries browser: a nested event loop on the main thread.
    record.during = [&log] {
        log.Add(QStringLiteral("check begins"));
        QTest::qWait(20);
        log.Add(QStringLiteral("check ends"));
    };

    {
        ExpirySupervisor supervisor(true, std::make_unique<RecordingExecutor>(record), [&] {
            log.Add(QStringLiteral("wait"));
            return ++waits <= 3 ? 1ms : std::chrono::milliseconds(24h);
        });
        supervisor.SetPriority(QThread::LowestPriority);
        supervisor.Start();
        QTRY_COMPARE(waits.load(), 4);
        QVERIFY(record.allOnMainThread);
        QCOMPARE(log.Events(),
                 (QStringList{QStringLiteral("wait"), QStringLiteral("check begins"), QStringLiteral("check ends"),
                              QStringLiteral("wait"), QStringLiteral("check begins"), QStringLiteral("check ends"),
                              QStringLiteral("wait"), QStringLiteral("check begins"), QStringLiteral("check ends"),
                              QStringLiteral("wait")}));
        // Leaving the scope destroys the supervisor in the middle of its day-long wait.
    }
    QCOMPARE(record.calls.load(), 3);
}

void BackgroundThreadsTest::stopFromInsideTheCheck()
{
    // The worker is blocked on the check while the main thread stops it, as when the program
    // is ended while the expired-entries browser is open.
    CallRecord record;
    std::unique_ptr<ExpirySupervisor> supervisor;
    record.during = [&supervisor] { supervisor->Stop(); };
    supervisor = std::make_unique<ExpirySupervisor>(false, std::make_unique<RecordingExecutor>(record),
                                                    [] { return 0ms; });

    QTRY_COMPARE(record.calls.load(), 1);
    DeliverQueuedCalls();
    QCOMPARE(record.calls.load(), 1);

    supervisor.reset();
    QCOMPARE(record.calls.load(), 1);
}

void BackgroundThreadsTest::stopWhileCheckIsHandedOver()
{
    CallRecord record;
    std::atomic<int> waits{0};
    ExpirySupervisor supervisor(true, std::make_unique<RecordingExecutor>(record),
                                [&waits] { return waits++ == 0 ? 0ms : std::chrono::milliseconds(24h); });

    supervisor.Start();
    LetWorkerHandOver();
    supervisor.Stop();
    QCOMPARE(waits.load(), 1);

    // The check handed over before the stop stays dead, also once the supervisor runs again.
    supervisor.Start();
    DeliverQueuedCalls();
    QCOMPARE(record.calls.load(), 0);
    supervisor.Stop();
}

void BackgroundThreadsTest::createdRunningOrSuspended()
{
    CallRecord record;
    {
        ExpirySupervisor suspended(true, std::make_unique<RecordingExecutor>(record), [] { return 0ms; });
        QTest::qWait(20);
        QCOMPARE(record.calls.load(), 0);
    }
    ExpirySupervisor running(false, std::make_unique<RecordingExecutor>(record), [] { return 0ms; });
    QTRY_VERIFY(record.calls.load() > 0);
}

void BackgroundThreadsTest::tickerTicksOnMainThread()
{
    CallRecord record;
    UpdateThread ticker(true, std::make_unique<RecordingUpdater>(record), 1ms);
    ticker.SetPriority(QThread::LowestPriority);
    ticker.Start();
    QTRY_VERIFY(record.calls.load() >= 3);
    QVERIFY(record.allOnMainThread);

    ticker.Stop();
    const int ticksAtStop = record.calls.load();
    DeliverQueuedCalls();
    QCOMPARE(record.calls.load(), ticksAtStop);
}

void BackgroundThreadsTest::closedTickerNeverTicks_data()
{
    QTest::addColumn<std::chrono::milliseconds>("interval");

    QTest::newRow("closed before the first tick is due") << UpdateThread::kTickInterval;
    QTest::newRow("closed with a tick handed over") << 0ms;
}

void BackgroundThreadsTest::closedTickerNeverTicks()
{
    QFETCH(std::chrono::milliseconds, interval);

    CallRecord record;
    auto ticker = std::make_unique<UpdateThread>(false, std::make_unique<RecordingUpdater>(record), interval);
    LetWorkerHandOver();
    ticker.reset(); // the editor closes
    DeliverQueuedCalls();
    QCOMPARE(record.calls.load(), 0);
}

QTEST_GUILESS_MAIN(BackgroundThreadsTest)
#include "tst_BackgroundThreads.moc"
