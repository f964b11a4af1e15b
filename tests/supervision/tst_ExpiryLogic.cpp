/*
 * Tests the date rules behind expiry warnings: turning dates into day numbers counted from 30
 * December 1899, the wait until the next 09:00 check, whether an entry is due for a report, and
 * flagging due entries. Each time is passed in as an argument, so nothing reads a clock or starts
 * a thread. The due rule decides which entries MarkExpiredEntries returns. MarkExpiredEntries also
 * sets each returned entry's reported flag, so a later call on the same or a later day skips those
 * entries.
 */
#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"
#include "store/ExpiryDay.h"
#include "supervision/ExpirySelection.h"
#include "supervision/ExpiryWait.h"

#include <QTest>
#include <QTimeZone>

#include <chrono>
#include <limits>

using namespace std::chrono_literals;

namespace {

// Fixed reference day, so each row states its expiry day relative to it.
constexpr qint32 kToday = 45000; // 15 March 2023

// Arguments reach PasswordData as expiry day, reported flag, then warning period.
PasswordData Entry(const char *description, qint32 expiryDay, qint32 warningPeriod, bool reported = false)
{
    return PasswordData(description, "user", "secret", "Modified: x", expiryDay, reported, warningPeriod,
                        QList<QByteArray>{});
}

} // namespace

class TestExpiryLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayNumbers_data();
    void dayNumbers();
    void dayOutsideRangeHasNoNumber();

    void waitUntilNextMorning_data();
    void waitUntilNextMorning();

    void dueForReport_data();
    void dueForReport();
    void markingFlagsOnlyDueEntriesOnce();
};

void TestExpiryLogic::dayNumbers_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint32>("day");

    // Day zero is 30 December 1899, so 1 January 1900, two days later, is 2.
    QTest::newRow("day zero") << QDate(1899, 12, 30) << 0;
    QTest::newRow("1 January 1900") << QDate(1900, 1, 1) << 2;
    QTest::newRow("15 March 2023") << QDate(2023, 3, 15) << kToday;
    QTest::newRow("leap day 2024") << QDate(2024, 2, 29) << 45351;
    QTest::newRow("before day zero") << QDate(1899, 12, 28) << -2;
}

// Checks both directions, so every listed day number converts back to the same date.
void TestExpiryLogic::dayNumbers()
{
    QFETCH(QDate, date);
    QFETCH(qint32, day);
    QCOMPARE(ExpiryDayFromDate(date), day);
    QCOMPARE(DateFromExpiryDay(day), date);
}

void TestExpiryLogic::dayOutsideRangeHasNoNumber()
{
    QCOMPARE(ExpiryDayFromDate(QDate()), PasswordData::kNoExpiryDate);
    // Day -1 would read as "no date", so that one date cannot be an expiry day.
    QCOMPARE(ExpiryDayFromDate(QDate(1899, 12, 29)), PasswordData::kNoExpiryDate);
    // Julian day 2^40 lies far beyond any qint32 day number, so it gets the no-date value instead
    // of wrapping.
    QCOMPARE(ExpiryDayFromDate(QDate::fromJulianDay(qint64(1) << 40)), PasswordData::kNoExpiryDate);
    QVERIFY(!DateFromExpiryDay(PasswordData::kNoExpiryDate).isValid());
}

void TestExpiryLogic::waitUntilNextMorning_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("waitSeconds");

    const QTimeZone berlin("Europe/Berlin");
    const auto at = [&berlin](int y, int m, int d, int h, int min, int s) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s), berlin);
    };
    constexpr qint64 hour = 3600;

    // Before 09:00 the wait still aims at tomorrow's 09:00, not today's: 08:59:59 waits 24 h + 1
    // s.
    QTest::newRow("08:59:59 waits for tomorrow") << at(2023, 6, 15, 8, 59, 59) << 24 * hour + 1;
    QTest::newRow("09:00:00") << at(2023, 6, 15, 9, 0, 0) << 24 * hour;
    QTest::newRow("09:00:01") << at(2023, 6, 15, 9, 0, 1) << 24 * hour - 1;
    QTest::newRow("23:59:00") << at(2023, 6, 15, 23, 59, 0) << 9 * hour + 60;
    QTest::newRow("23:59:59 shortest") << at(2023, 6, 15, 23, 59, 59) << 9 * hour + 1;
    // From midnight it is 24 h to the next midnight plus 9 h to the check, 33 h in all.
    QTest::newRow("midnight longest") << at(2023, 6, 15, 0, 0, 0) << 33 * hour;
    QTest::newRow("new year") << at(2023, 12, 31, 12, 0, 0) << 21 * hour;
    QTest::newRow("leap day") << at(2024, 2, 28, 9, 0, 0) << 24 * hour;

    // Clocks go forward on 26 March 2023 at 02:00: the night is an hour shorter.
    QTest::newRow("spring, 08:59:59 the day before") << at(2023, 3, 25, 8, 59, 59) << 23 * hour + 1;
    QTest::newRow("spring, 23:59 the day before") << at(2023, 3, 25, 23, 59, 0) << 8 * hour + 60;
    // From 00:30 to 09:00 the next day is 32.5 wall-clock hours; the skipped hour leaves 31.5 h.
    QTest::newRow("spring, 00:30 before the change") << at(2023, 3, 26, 0, 30, 0) << 31 * hour + 1800;
    QTest::newRow("spring, 09:00 after the change") << at(2023, 3, 26, 9, 0, 0) << 24 * hour;
    // Clocks go back on 29 October 2023 at 03:00: the night is an hour longer.
    QTest::newRow("autumn, 08:59:59 the day before") << at(2023, 10, 28, 8, 59, 59) << 25 * hour + 1;
    QTest::newRow("autumn, 23:59 the day before") << at(2023, 10, 28, 23, 59, 0) << 10 * hour + 60;
    // The repeated hour adds one: 32.5 + 1 = 33.5 h.
    QTest::newRow("autumn, 00:30 before the change") << at(2023, 10, 29, 0, 30, 0) << 33 * hour + 1800;

    // A fixed offset never changes, so the day before the spring change keeps a full 24 h + 1 s.
    QTest::newRow("fixed offset") << QDateTime(QDate(2023, 3, 25), QTime(8, 59, 59), Qt::OffsetFromUTC, 3600)
                                  << 24 * hour + 1;
}

void TestExpiryLogic::waitUntilNextMorning()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, waitSeconds);

    const std::chrono::milliseconds wait = WaitUntilNextMorningCheck(now);
    QCOMPARE(qint64(wait.count()), waitSeconds * 1000);
    // Wherever the clock changes, the wake is at 09:00 on the wall clock of the next day.
    const QDateTime wake = now.addMSecs(wait.count());
    QCOMPARE(wake.date(), now.date().addDays(1));
    QCOMPARE(wake.time(), QTime(9, 0));
}

void TestExpiryLogic::dueForReport_data()
{
    QTest::addColumn<qint32>("expiryDay");
    QTest::addColumn<qint32>("warningPeriod");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("due");

    // Due when the expiry day is before today plus the warning period: with period 0, expiring
    // today (45000 < 45000) is not yet due.
    QTest::newRow("period 0, expires today") << kToday << 0 << false << false;
    QTest::newRow("period 0, expired yesterday") << kToday - 1 << 0 << false << true;
    QTest::newRow("period 1, expires today") << kToday << 1 << false << true;
    QTest::newRow("period 3, ten days ahead") << kToday + 10 << 3 << false << false;
    QTest::newRow("period 3, three days ahead") << kToday + 3 << 3 << false << false;
    // 45002 < 45003 is due; three days ahead gives 45003 < 45003, which is not.
    QTest::newRow("period 3, two days ahead") << kToday + 2 << 3 << false << true;
    QTest::newRow("long expired") << kToday - 400 << 3 << false << true;
    QTest::newRow("already reported") << kToday - 1 << 3 << true << false;
    QTest::newRow("no date") << PasswordData::kNoExpiryDate << 3 << false << false;
    // Both extreme periods expect the plain arithmetic answer, so however the comparison is
    // written it must not overflow qint32.
    QTest::newRow("huge period does not wrap") << kToday << std::numeric_limits<qint32>::max() << false << true;
    QTest::newRow("negative period does not wrap") << kToday << std::numeric_limits<qint32>::min() << false << false;
}

void TestExpiryLogic::dueForReport()
{
    QFETCH(qint32, expiryDay);
    QFETCH(qint32, warningPeriod);
    QFETCH(bool, reported);
    QFETCH(bool, due);

    QCOMPARE(IsDueForExpiryReport(Entry("e", expiryDay, warningPeriod, reported), kToday), due);
}

void TestExpiryLogic::markingFlagsOnlyDueEntriesOnce()
{
    PasswordDataHolder entries;
    entries.Add(Entry("expired", kToday - 1, 0));
    entries.Add(Entry("no date", PasswordData::kNoExpiryDate, 3));
    entries.Add(Entry("reported before", kToday - 5, 3, true));
    entries.Add(Entry("in warning period", kToday + 1, 3));
    entries.Add(Entry("later", kToday + 10, 3));

    // Returns only the entries newly marked. Entry 1 has no date and entry 2 was reported before,
    // so both are skipped.
    QCOMPARE(MarkExpiredEntries(entries, kToday), (QList<int>{0, 3}));
    const QList<bool> flags = {true, false, true, true, false};
    for (int i = 0; i < entries.GetCount(); ++i)
        QCOMPARE(entries.Get(i)->IsReported(), flags.at(i));

    // Each entry is reported once: the same day, or any later one, finds nothing new.
    QVERIFY(MarkExpiredEntries(entries, kToday).isEmpty());
    // At today + 9, entry 4 enters its warning period: 45010 < 45009 + 3.
    QCOMPARE(MarkExpiredEntries(entries, kToday + 9), QList<int>{4});
}

QTEST_GUILESS_MAIN(TestExpiryLogic)
#include "tst_ExpiryLogic.moc"
