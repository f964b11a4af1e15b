/*
 * Qt Test cases for the expired-entry check, which opens a browser listing due entries and sets
 * their reported flag in the datafile. The check is reached by showing the window, by explicit
 * CheckExpiredEntries calls, by a timer crossing the next morning and by restoring a minimized
 * window. Each case writes entries with WriteDatafile while the fixture's fake clock is at kToday,
 * queues Browse handlers that log what each browser showed, triggers a check, and compares the log
 * with StoredFlags read back from the file. An entry is due when its expiry day minus today is
 * less than its warning period, it has a date and it is not already reported.
 */
#include "EntryTesting.h"
#include "MainWindowFixture.h"

#include "store/ExpiryDay.h"
#include "store/PasswordDataHolder.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>

namespace {

const QByteArray kPassword = "pw";
// A fixed day makes every DayFromToday offset independent of the real date.
const QDate kToday(2026, 12, 12);

// For example, DayFromToday(-1) is the expiry day of the day before kToday.
qint32 DayFromToday(int offset)
{
    return ExpiryDayFromDate(kToday.addDays(offset));
}

// What an expired-entries browser showed.
struct Browser
{
    QString title;
    // State of Next when the browser opened, before any paging.
    bool nextEnabled = false;
    // One description per page, in the order shown.
    QStringList descriptions;
};

// Records the next browser into `log`, pages through it with Next and closes it. An action
// queued for a browser that does not open stays queued and takes the next dialog.
std::function<void(QDialog *)> Browse(QList<Browser> &log)
{
    // The log is captured by reference, so it must outlive every dialog this handler meets.
    return [&log](QDialog *dialog) {
        Browser &browser = log.emplace_back();
        browser.title = dialog->windowTitle();
        auto *next = dialog->findChild<QPushButton *>(QStringLiteral("NextButton"));
        browser.nextEnabled = next->isEnabled();
        // At most ten pages are read, so a Next button that never disables cannot loop forever.
        for (int shown = 0; shown < 10; ++shown) {
            // Each page is recorded before Next is checked, so the last page is recorded too.
            browser.descriptions.append(dialog->findChild<QLineEdit *>(QStringLiteral("DescriptionNonEdit"))->text());
            if (!next->isEnabled())
                break;
            next->click();
        }
        Click(dialog, "CloseButton");
    };
}

QList<bool> StoredFlags(const QString &path)
{
    // Reads the file in its own session, giving one reported flag per stored entry in stored
    // order.
    const auto session = Reopen(path, kPassword);
    const PasswordDataHolder &stored = session->Entries();
    QList<bool> flags;
    for (int i = 0; i < stored.GetCount(); ++i)
        flags.append(stored.Get(i)->IsReported());
    return flags;
}

}

class TestExpiryCheck : public QObject
{
    Q_OBJECT

private:
    // A started, not yet shown window over these entries, with the clock at kToday noon.
    static std::unique_ptr<MainWindowFixture> StartedWith(const QList<TestEntry> &entries)
    {
        auto fixture = std::make_unique<MainWindowFixture>();
        const QString path = fixture->PathOf(QStringLiteral("expiry.skx"));
        // The clock is set before starting, so anything the start reads from it already sees
        // kToday at noon.
        fixture->Time().now = QDateTime(kToday, QTime(12, 0));
        if (!WriteDatafile(path, kPassword, entries) || !fixture->StartWith(path, QString::fromLatin1(kPassword)))
            return nullptr;
        return fixture;
    }

    // Shows the window and lets the check that showing starts run.
    static void Show(MainWindowFixture &fixture)
    {
        fixture.Window().show();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Rows pin the rule daysAhead < period. Period 0 is reported the day after expiry (-1 < 0) but
    // not on the day (0 < 0 fails); period 3 is reported two days ahead but not three. An earlier
    // report or a missing date stops any report.
    void showingTheWindowReportsDueEntries_data()
    {
        QTest::addColumn<bool>("hasDate");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("reportedBefore");
        QTest::addColumn<bool>("reported");
        QTest::newRow("period 0, on the expiry day") << true << 0 << 0 << false << false;
        QTest::newRow("period 0, the day after") << true << -1 << 0 << false << true;
        QTest::newRow("period 1, on the expiry day") << true << 0 << 1 << false << true;
        QTest::newRow("period 3, ten days ahead") << true << 10 << 3 << false << false;
        QTest::newRow("period 3, three days ahead") << true << 3 << 3 << false << false;
        QTest::newRow("period 3, two days ahead") << true << 2 << 3 << false << true;
        QTest::newRow("reported before") << true << -30 << 3 << true << false;
        QTest::newRow("no expiry date") << false << 0 << 3 << false << false;
    }
    void showingTheWindowReportsDueEntries()
    {
        QFETCH(bool, hasDate);
        QFETCH(int, daysAhead);
        QFETCH(int, period);
        QFETCH(bool, reportedBefore);
        QFETCH(bool, reported);
        const auto fixture = StartedWith(
            {{QStringLiteral("Due?"), hasDate ? DayFromToday(daysAhead) : PasswordData::kNoExpiryDate, reportedBefore,
              period}});
        QVERIFY(fixture);
        const QString path = fixture->Window().DatafilePath();
        const QByteArray before = FileBytes(path);
        QList<Browser> browsers;
        fixture->Dialogs().Then(Browse(browsers));

        Show(*fixture);

        // At most one browser opens for a single entry.
        QCOMPARE(browsers.size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(browsers[0].title, QStringLiteral("The following entries have expired."));
            QCOMPARE(browsers[0].descriptions, QStringList{QStringLiteral("Due?")});
            QCOMPARE(StoredFlags(path), QList<bool>{true});
        } else {
            // Byte equality shows the check wrote nothing when no entry qualified.
            QCOMPARE(FileBytes(path), before); // nothing qualifies, nothing is written
        }
    }

    void twoExpiredEntriesAreBrowsedTogether()
    {
        // Undated never qualifies, Old is a day past with period 0, and Soon is two days ahead
        // with period 3, which qualifies because 2 < 3.
        const auto fixture = StartedWith({{QStringLiteral("Old"), DayFromToday(-1), false, 0},
                                          {QStringLiteral("Undated")},
                                          {QStringLiteral("Soon"), DayFromToday(2), false, 3}});
        QVERIFY(fixture);
        QList<Browser> browsers;
        fixture->Dialogs().Then(Browse(browsers));

        Show(*fixture);

        QCOMPARE(browsers.size(), 1);
        QCOMPARE(browsers[0].title, QStringLiteral("The following entries have expired."));
        // Next is enabled because the browser holds two pages.
        QVERIFY(browsers[0].nextEnabled);
        QCOMPARE(browsers[0].descriptions, (QStringList{QStringLiteral("Old"), QStringLiteral("Soon")}));
        QCOMPARE(StoredFlags(fixture->Window().DatafilePath()), (QList<bool>{true, false, true}));
    }

    void anEntryIsReportedOnceAlsoAcrossARestart()
    {
        auto fixture = StartedWith({{QStringLiteral("Due"), DayFromToday(0), false, 0}});
        QVERIFY(fixture);
        QList<Browser> browsers;
        QList<QDate> reportedOn;
        // Three handlers are queued so that any extra report would be caught and logged.
        for (int i = 0; i < 3; ++i) {
            // Each handler gets its own Browse closure and records the fake date on which its
            // browser opened.
            fixture->Dialogs().Then([&, browse = Browse(browsers)](QDialog *dialog) {
                reportedOn.append(fixture->Time().now.date());
                browse(dialog);
            });
        }
        // At kToday the entry expires that day with period 0, so showing reports nothing. On day 1
        // it is due, and on day 2 its flag stops a second report.
        Show(*fixture);
        for (int day = 1; day <= 2; ++day) {
            fixture->Time().now = QDateTime(kToday.addDays(day), QTime(9, 0));
            fixture->Window().CheckExpiredEntries();
        }

        QCOMPARE(reportedOn, QList<QDate>{kToday.addDays(1)});

        // The flag is in the datafile: a restart does not report the entry again.
        QTemporaryDir kept;
        // The file is copied into a directory that outlives the first fixture, which is destroyed
        // before the second one starts.
        const QString path = kept.filePath(QStringLiteral("expiry.skx"));
        QVERIFY(QFile::copy(fixture->Window().DatafilePath(), path));
        fixture.reset();
        MainWindowFixture restarted;
        // Three days past expiry the entry would qualify if the stored flag did not stop it.
        restarted.Time().now = QDateTime(kToday.addDays(3), QTime(9, 0));
        QVERIFY(restarted.StartWith(path, QString::fromLatin1(kPassword)));
        QList<Browser> afterRestart;
        restarted.Dialogs().Then(Browse(afterRestart));
        Show(restarted);

        QVERIFY(afterRestart.isEmpty());
        QCOMPARE(StoredFlags(path), QList<bool>{true});
    }

    void changingTheDateInTheEditorReportsAgain()
    {
        // Seen is five days past and already reported, so only clearing its flag can make it show
        // again.
        const auto fixture = StartedWith({{QStringLiteral("Seen"), DayFromToday(-5), true, 3}});
        QVERIFY(fixture);
        Show(*fixture);
        fixture->Dialogs().Then([](QDialog *editor) {
            auto *picker = editor->findChild<QDateEdit *>(QStringLiteral("ExpiryDatePicker"));
            // The date is still past after the one-day move, and moving it clears the reported
            // flag, so the next check reports the entry again.
            picker->setDate(picker->date().addDays(1));
            Click(editor, "SaveButton");
        });
        QVERIFY(fixture->Window().EditSelectedEntry());
        QList<Browser> browsers;
        fixture->Dialogs().Then(Browse(browsers));

        fixture->Window().CheckExpiredEntries();

        QCOMPARE(browsers.size(), 1);
        QCOMPARE(browsers[0].descriptions, QStringList{QStringLiteral("Seen")});
        QCOMPARE(StoredFlags(fixture->Window().DatafilePath()), QList<bool>{true});
    }

    // The daily check: run on the window's thread once the clock has passed 09:00 of the next
    // day, though the machine slept through it; a window that goes takes its timer along.
    void dailyCheckRunsOnTheWindowThread()
    {
        MainWindowFixture fixture(std::chrono::milliseconds(1));
        const QString path = fixture.PathOf(QStringLiteral("daily.skx"));
        // At 08:00 the entry expiring tomorrow with period 0 is not due (1 < 0 fails).
        fixture.Time().now = QDateTime(kToday, QTime(8, 0));
        QVERIFY(WriteDatafile(path, kPassword, {{QStringLiteral("Tomorrow"), DayFromToday(1), false, 0}}));
        QVERIFY(fixture.StartWith(path, QString::fromLatin1(kPassword)));
        Show(fixture); // nothing is due yet

        QList<Browser> browsers;
        QThread *checkThread = nullptr;
        fixture.Dialogs().Then([&browsers, &checkThread](QDialog *dialog) {
            checkThread = QThread::currentThread();
            Browse(browsers)(dialog);
        });
        // The clock jumps straight to 09:00 two days on, where the entry is a day past expiry and
        // due.
        fixture.Time().now = QDateTime(kToday.addDays(2), QTime(9, 0));

        // QTRY_COMPARE runs the event loop until the timer-driven check has opened its browser, or
        // times out.
        QTRY_COMPARE(browsers.size(), 1);
        QCOMPARE(checkThread, QCoreApplication::instance()->thread());
        QCOMPARE(browsers[0].descriptions, QStringList{QStringLiteral("Tomorrow")});
        QCOMPARE(StoredFlags(path), QList<bool>{true});

        // Once the window is destroyed, no hotkeys may remain registered.
        fixture.DestroyWindow();
        QVERIFY(fixture.Hotkeys().Registered().isEmpty());
    }

    void minimizedWindowChecksNothingUntilRestored()
    {
        const auto fixture = StartedWith({{QStringLiteral("Due"), DayFromToday(-1), false, 3}});
        QVERIFY(fixture);
        QList<Browser> browsers;
        fixture->Dialogs().Then(Browse(browsers));
        fixture->Window().MinimizeWindow();
        QCoreApplication::processEvents();
        // While minimized, the check opens no browser and sets no flag.
        fixture->Window().CheckExpiredEntries();
        QVERIFY(fixture->Window().IsMinimized());
        QVERIFY(browsers.isEmpty());
        QCOMPARE(StoredFlags(fixture->Window().DatafilePath()), QList<bool>{false});

        // Restoring runs the check itself, so the browser has opened by the time this call
        // returns.
        fixture->Window().RestoreWindow();

        QCOMPARE(browsers.size(), 1);
        QCOMPARE(StoredFlags(fixture->Window().DatafilePath()), QList<bool>{true});
    }
};

// Q_OBJECT in a .cpp needs the generated moc file included, and QTEST_MAIN supplies main.
QTEST_MAIN(TestExpiryCheck)
#include "tst_ExpiryCheck.moc"
