#include "supervision/ExpirySupervisor.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QDate kToday(2026, 3, 10);

QDateTime At(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(kToday.addDays(dayOffset), QTime(hour, minute));
}

// Says what the test sets and counts how often it was read: every wake of the supervisor
// reads it, so a test knows its timer ran without waiting for a time.
class SetClock final : public Clock
{
public:
    QDateTime Now() const override
    {
        ++reads;
        return now;
    }

    QDateTime now = At(0, 8);
    mutable int reads = 0;
};

// Counts the checks and the threads they ran on.
struct CheckRecord
{
    int calls = 0;
    bool allOnMainThread = true;
    std::function<void()> during;

    void Record()
    {
        allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        ++calls;
        if (during)
            during();
    }
};

// A supervisor whose timer wakes every millisecond, started at the clock's time.
struct Supervised
{
    Supervised()
    {
        supervisor.Start();
    }

    std::shared_ptr<SetClock> clock = std::make_shared<SetClock>();
    CheckRecord record;
    ExpirySupervisor supervisor{clock, [this] { record.Record(); }, 1ms};

    // Lets the timer wake twice more, so that a check due now would have run.
    void LetTimerWake() const
    {
        const int readsBefore = clock->reads;
        QTRY_VERIFY(clock->reads >= readsBefore + 2);
    }
};

}

class TestExpirySupervisor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clockJumps_data();
    void clockJumps();
    void nextCheckIsCountedFromAfterTheCheck();
    void stopFromInsideTheCheck();
    void nothingRunsAfterStop();
};

void TestExpirySupervisor::clockJumps_data()
{
    QTest::addColumn<QDateTime>("jumpTo");
    QTest::addColumn<int>("checks");
    QTest::addColumn<QDateTime>("nextCheck");

    // The timer has hours to run, as after a suspend or a clock set by hand: the wall clock counts.
    QTest::newRow("a minute before the morning") << At(1, 8, 59) << 0 << At(1, 9);
    QTest::newRow("suspended through the morning") << At(1, 9, 1) << 1 << At(2, 9);
    QTest::newRow("suspended for days") << At(4, 13) << 1 << At(5, 9);
    QTest::newRow("clock set back by days") << At(-10, 12) << 0 << At(-9, 9);
}

void TestExpirySupervisor::clockJumps()
{
    QFETCH(QDateTime, jumpTo);
    QFETCH(int, checks);
    QFETCH(QDateTime, nextCheck);

    Supervised run;
    QCOMPARE(run.supervisor.NextCheck(), At(1, 9));
    run.clock->now = jumpTo;
    run.LetTimerWake();

    QCOMPARE(run.record.calls, checks);
    QVERIFY(run.record.allOnMainThread);
    QCOMPARE(run.supervisor.NextCheck(), nextCheck);
}

void TestExpirySupervisor::nextCheckIsCountedFromAfterTheCheck()
{
    Supervised run;
    // The check waits for the user, who leaves its window open for two days.
    run.record.during = [&run] { run.clock->now = At(3, 10); };
    run.clock->now = At(1, 9);
    QTRY_COMPARE(run.record.calls, 1);
    QCOMPARE(run.supervisor.NextCheck(), At(4, 9));

    run.record.during = {};
    run.LetTimerWake();
    QCOMPARE(run.record.calls, 1);
    run.clock->now = At(4, 9);
    QTRY_COMPARE(run.record.calls, 2);
}

void TestExpirySupervisor::stopFromInsideTheCheck()
{
    // As when the program ends while the expired-entries browser is open.
    Supervised run;
    run.record.during = [&run] { run.supervisor.Stop(); };
    run.clock->now = At(1, 9);
    QTRY_COMPARE(run.record.calls, 1);

    const int readsAtStop = run.clock->reads;
    run.clock->now = At(5, 9);
    QTest::qWait(20);
    QCOMPARE(run.clock->reads, readsAtStop);
    QCOMPARE(run.record.calls, 1);
}

void TestExpirySupervisor::nothingRunsAfterStop()
{
    Supervised run;
    run.supervisor.Stop();
    run.clock->now = At(5, 9);
    QTest::qWait(20);
    QCOMPARE(run.record.calls, 0);

    // Started again, it aims at the morning after the clock's new date.
    run.supervisor.Start();
    QCOMPARE(run.supervisor.NextCheck(), At(6, 9));
}

QTEST_GUILESS_MAIN(TestExpirySupervisor)
#include "tst_ExpirySupervisor.moc"
