/*
 * Qt Test cases for clearing copied secrets from the clipboard and for locking the main window,
 * all timed by the fixture's settable clock instead of real time. Each test builds its window
 * through Started, which opens a copy of basic.dat at kStart and records one key press as the last
 * input. At moves the clock and calls the countdown's Tick, and idle locking is checked by calling
 * LockIfIdle by hand. A locked window shows as minimized. WhileBusy lets a test raise a lock in
 * the middle of a command that holds the busy cursor.
 */
#include "EntryTesting.h"
#include "MainWindowFixture.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "ui/main/ClearingClipboard.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <functional>

namespace {

// Password of the basic.dat fixture, which is also what the unlock prompt expects after any lock
// in these tests.
const QString kPassword = QStringLiteral("kestrel-42");
// Nothing in basic.dat has expired yet, so showing the window opens no dialog.
const QDateTime kStart(QDate(2000, 1, 1), QTime(12, 0));

// Runs `action` once the window works under the busy cursor. The check posts itself again
// until then, so it is queued before the end of that work and runs while the work runs.
void WhileBusy(QObject *context, const std::function<void()> &action)
{
    // Each round posts a new call on the same context, so it only fires while the event loop runs;
    // the command under test must process events while busy for the action to run at all.
    QMetaObject::invokeMethod(
        context,
        [context, action] {
            // overrideCursor returns null when no override cursor is set, so a non-null cursor is
            // the sign that the window is busy.
            if (QApplication::overrideCursor())
                action();
            else
                WhileBusy(context, action);
        },
        Qt::QueuedConnection);
}

}

// Secrets leave the clipboard after a while, and the window locks itself after a time without
// input and when the desktop locks, all by the fixture's clock.
class TestLocking : public QObject
{
    Q_OBJECT

private:
    // basic.dat open and shown at kStart, "Online banking" (user 40012345, password pa55-w0rd)
    // selected.
    static std::unique_ptr<MainWindowFixture> Started()
    {
        // On the heap so the helper can hand it back, or return null when the datafile does not
        // open.
        auto fixture = std::make_unique<MainWindowFixture>();
        // Set before StartWith, so whatever the start-up does with the time already sees kStart.
        fixture->Time().now = kStart;
        // A failed open gives nullptr, and every caller stops at QVERIFY(fixture).
        if (!fixture->StartWith(fixture->CopyFixture(QStringLiteral("basic.dat")), kPassword))
            return nullptr;
        fixture->Window().show();
        // Handles the events from show before the key press is sent to the list.
        QCoreApplication::processEvents();
        // The user's last input in the window: the idle time counts from here.
        QTest::keyClick(fixture->Window().findChild<QListView *>(QStringLiteral("DescriptionListBox")), Qt::Key_Home);
        // Row 1 is the second entry in list order, "Online banking".
        fixture->Window().SelectEntry(1);
        return fixture;
    }

    // Moves the clock on to `seconds` after the start and lets the countdown look at it.
    static void At(MainWindowFixture &fixture, int seconds)
    {
        // The offset always counts from kStart, not from the last call: At(3) then At(9) means 9
        // seconds in total.
        fixture.Time().now = kStart.addSecs(seconds);
        // The countdown only looks at the clock when Tick runs, so changing the time alone would
        // neither update the panel nor clear anything.
        fixture.Window().findChild<ClearingClipboard *>()->Tick();
    }

    static QString Info(const MainWindowFixture &fixture) { return fixture.Panel("InfoPanel")->text(); }

private Q_SLOTS:
    // Clears queued message box answers and the record of shown boxes, so no test or data row sees
    // another's.
    void init() { MessageBoxes::Testing::Reset(); }

    // Each row names the action's objectName and the text it should leave on the clipboard;
    // sending both ends with the password there.
    void copiedSecretsLeaveTheClipboardAfterTheDelay_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("copied");
        QTest::newRow("copy user name") << "CopyUserNameButton" << "40012345";
        QTest::newRow("copy password") << "CopyPasswordButton" << "pa55-w0rd";
        QTest::newRow("Edit menu, Ctrl+C") << "EditCopyEntryMenu" << "40012345";
        QTest::newRow("send password") << "SendPasswordButton" << "pa55-w0rd";
        QTest::newRow("send both") << "SendUsernameAndPasswordButton" << "pa55-w0rd";
    }
    // With the default 10 s delay the panel counts whole seconds down: at 3 s it reads 7 s, at 9 s
    // it reads 1 s with the secret still there, and at 10 s the clipboard is empty and the panel
    // is back to its label.
    void copiedSecretsLeaveTheClipboardAfterTheDelay()
    {
        QFETCH(QString, command);
        QFETCH(QString, copied);
        const auto fixture = Started();
        QVERIFY(fixture);
        QCOMPARE(Info(*fixture), QStringLiteral("Info: "));

        // Object names are plain ASCII; the buffer from toLatin1 lives until the end of this
        // statement, which is long enough for Trigger.
        Trigger(fixture->Window(), command.toLatin1().constData());
        QCOMPARE(fixture->Clipboard().GetText(), copied);
        QCOMPARE(Info(*fixture), QStringLiteral("Clipboard cleared in 10 s"));

        At(*fixture, 3);
        QCOMPARE(Info(*fixture), QStringLiteral("Clipboard cleared in 7 s"));
        At(*fixture, 9);
        QCOMPARE(fixture->Clipboard().GetText(), copied);
        QCOMPARE(Info(*fixture), QStringLiteral("Clipboard cleared in 1 s"));

        At(*fixture, 10);
        QVERIFY(fixture->Clipboard().GetText().isEmpty());
        QCOMPARE(Info(*fixture), QStringLiteral("Info: "));
    }

    // The setting is written as raw text: a non-negative number is used as the delay, 0 turns
    // clearing off, and negative, non-numeric or empty text falls back to 10.
    void delayComesFromTheSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("clearedAfter"); // 0: never
        QTest::newRow("3 seconds") << "3" << 3;
        QTest::newRow("0 never clears") << "0" << 0;
        QTest::newRow("negative reads as 10") << "-5" << 10;
        QTest::newRow("letters read as 10") << "soon" << 10;
        QTest::newRow("empty reads as 10") << "" << 10;
    }
    void delayComesFromTheSettings()
    {
        QFETCH(QString, setting);
        QFETCH(int, clearedAfter);
        const auto fixture = Started();
        QVERIFY(fixture);
        // Written after the start, so the copy that follows has to read the setting when it
        // happens.
        fixture->Settings().WriteSetting(SettingName::ClipboardClearSecondsEntry, setting);

        Trigger(fixture->Window(), "CopyPasswordButton");

        // With clearing off no countdown is shown, the secret is still there a day later, and a
        // lock leaves it too.
        if (clearedAfter == 0) {
            QCOMPARE(Info(*fixture), QStringLiteral("Info: "));
            At(*fixture, 24 * 3600);
            QCOMPARE(fixture->Clipboard().GetText(), QStringLiteral("pa55-w0rd"));
            // Not even locking takes it off: the user wants it kept.
            fixture->Window().Lock();
            QCOMPARE(fixture->Clipboard().GetText(), QStringLiteral("pa55-w0rd"));
            return;
        }
        // One second short of the delay the secret is still there, and exactly at it the clipboard
        // is empty: for "3" that is At(2), then At(3).
        At(*fixture, clearedAfter - 1);
        QCOMPARE(fixture->Clipboard().GetText(), QStringLiteral("pa55-w0rd"));
        At(*fixture, clearedAfter);
        QVERIFY(fixture->Clipboard().GetText().isEmpty());
    }

    // The three moments when the window would clear the clipboard: the delay running out, a lock,
    // and the window going away.
    void whatTheUserCopiedSinceIsLeftAlone_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("delay over") << "delay";
        QTest::newRow("window locked") << "lock";
        QTest::newRow("window gone") << "exit";
    }
    // The clipboard is only cleared while it still holds what the window put there; SetText makes
    // the copy look as if it came from another program.
    void whatTheUserCopiedSinceIsLeftAlone()
    {
        QFETCH(QString, when);
        const auto fixture = Started();
        QVERIFY(fixture);
        Trigger(fixture->Window(), "CopyPasswordButton");
        fixture->Clipboard().SetText(QStringLiteral("copied in another program"));

        if (when == QLatin1String("delay"))
            At(*fixture, 10);
        else if (when == QLatin1String("lock"))
            fixture->Window().Lock();
        else
            fixture->DestroyWindow();

        QCOMPARE(fixture->Clipboard().GetText(), QStringLiteral("copied in another program"));
        // After the delay the countdown ends and the panel goes back to its label, even though
        // nothing was cleared.
        if (when == QLatin1String("delay"))
            QCOMPARE(Info(*fixture), QStringLiteral("Info: "));
    }

    // Four ways out, each of which must empty the clipboard at once instead of waiting out the
    // delay.
    void lockingAndExitClearAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("minimize hotkey") << "hotkey";
        QTest::newRow("desktop locks") << "desktop";
        QTest::newRow("idle") << "idle";
        QTest::newRow("window gone") << "exit";
    }
    void lockingAndExitClearAtOnce()
    {
        QFETCH(QString, how);
        const auto fixture = Started();
        QVERIFY(fixture);
        // A one-minute limit, so in the idle row exactly 60 s without input is enough.
        fixture->Settings().WriteSetting(SettingName::LockAfterIdleMinutesEntry, QStringLiteral("1"));
        // Sending the user name leaves it, 40012345, on the clipboard.
        Trigger(fixture->Window(), "SendUserNameButton");
        QCOMPARE(fixture->Clipboard().GetText(), QStringLiteral("40012345"));

        if (how == QLatin1String("hotkey")) {
            // Press reports whether the hotkey for 'D' is handled; false fails the row.
            QVERIFY(fixture->Hotkeys().Press('D'));
        } else if (how == QLatin1String("desktop")) {
            Q_EMIT fixture->SessionLock().Locked();
        } else if (how == QLatin1String("idle")) {
            // 60 s equals the limit and already counts as idle; the next test shows that one
            // second less does not.
            fixture->Time().now = kStart.addSecs(60);
            fixture->Window().LockIfIdle();
        } else {
            // Without a window there is nothing to check for minimizing, so only the clipboard is
            // checked.
            fixture->DestroyWindow();
            QVERIFY(fixture->Clipboard().GetText().isEmpty());
            return;
        }

        QVERIFY(fixture->Window().IsMinimized());
        QVERIFY(fixture->Clipboard().GetText().isEmpty());
        QCOMPARE(Info(*fixture), QStringLiteral("Info: "));
    }

    // With a 5-minute limit, 299 s does not lock; a key at 299 s restarts the count, so 540 s is
    // only 241 s idle, and 599 s is 300 s idle and locks.
    void idleLockingAtTheLimit()
    {
        const auto fixture = Started();
        QVERIFY(fixture);
        TMain &window = fixture->Window();
        fixture->Settings().WriteSetting(SettingName::LockAfterIdleMinutesEntry, QStringLiteral("5"));

        fixture->Time().now = kStart.addSecs(5 * 60 - 1);
        window.LockIfIdle();
        QVERIFY(!window.IsMinimized());

        // A key pressed in the window starts the count again.
        QTest::keyClick(window.findChild<QListView *>(QStringLiteral("DescriptionListBox")), Qt::Key_Down);
        fixture->Time().now = kStart.addSecs(9 * 60);
        window.LockIfIdle();
        QVERIFY(!window.IsMinimized());

        fixture->Time().now = kStart.addSecs(10 * 60 - 1);
        window.LockIfIdle();
        QVERIFY(window.IsMinimized());
    }

    // Every value here leaves idle locking off; the null row writes no setting at all.
    void idleLockingOff_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("0") << "0";
        QTest::newRow("missing") << QString();
        QTest::newRow("letters") << "five";
        QTest::newRow("negative") << "-5";
    }
    void idleLockingOff()
    {
        QFETCH(QString, setting);
        const auto fixture = Started();
        QVERIFY(fixture);
        if (!setting.isNull())
            fixture->Settings().WriteSetting(SettingName::LockAfterIdleMinutesEntry, setting);

        // Two days on is far past any limit, so only a setting that is off keeps the window open.
        fixture->Time().now = kStart.addDays(2);
        fixture->Window().LockIfIdle();

        QVERIFY(!fixture->Window().IsMinimized());
    }

    // An open entry editor with typed text holds off the idle lock, and one left as it opened does
    // not.
    void entryEditorWithInputHoldsOffIdleLocking_data()
    {
        QTest::addColumn<QString>("typed"); // null: the editor is left as it opened
        QTest::addColumn<bool>("locked");
        QTest::newRow("description typed") << "New shop" << false;
        QTest::newRow("nothing typed") << QString() << true;
    }
    void entryEditorWithInputHoldsOffIdleLocking()
    {
        QFETCH(QString, typed);
        QFETCH(bool, locked);
        const auto fixture = Started();
        QVERIFY(fixture);
        fixture->Settings().WriteSetting(SettingName::LockAfterIdleMinutesEntry, QStringLiteral("1"));
        bool lockedWhileOpen = false;
        // The handler runs while the editor is open, so the lock check and IsMinimized see the
        // window with the dialog still up; clicking Cancel then closes it.
        fixture->Dialogs().Then([&](QDialog *editor) {
            if (!typed.isNull())
                Type(editor, "DescriptionEdit", typed);
            fixture->Time().now = kStart.addSecs(3600);
            fixture->Window().LockIfIdle();
            lockedWhileOpen = fixture->Window().IsMinimized();
            Click(editor, "CancelButton");
        });

        Trigger(fixture->Window(), "AddEntryButton");

        QVERIFY(fixture->Dialogs().IsDone());
        QCOMPARE(lockedWhileOpen, locked);
        // Once the editor is gone, the time without input counts again.
        fixture->Window().LockIfIdle();
        QVERIFY(fixture->Window().IsMinimized());
    }

    // Only the exact text "FALSE" turns the desktop lock off; a missing setting and lower case
    // "false" both lock.
    void desktopLockLocksUnlessTurnedOff_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("locked");
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("lower case reads as TRUE") << "false" << true;
        QTest::newRow("FALSE") << "FALSE" << false;
    }
    void desktopLockLocksUnlessTurnedOff()
    {
        QFETCH(QString, setting);
        QFETCH(bool, locked);
        const auto fixture = Started();
        QVERIFY(fixture);
        if (!setting.isNull())
            fixture->Settings().WriteSetting(SettingName::LockOnScreenLockEntry, setting);

        Q_EMIT fixture->SessionLock().Locked();

        QCOMPARE(fixture->Window().IsMinimized(), locked);
    }

    // After a desktop lock, restoring from the tray shows the password prompt, and the right
    // password brings the window back.
    void afterADesktopLockRestoringAsksForThePassword()
    {
        const auto fixture = Started();
        QVERIFY(fixture);
        Q_EMIT fixture->SessionLock().Locked();
        QVERIFY(fixture->Window().IsMinimized());
        QString header;
        fixture->Dialogs().Then([&header](QDialog *prompt) {
            header = prompt->findChild<QLabel *>(QStringLiteral("HeaderLabel"))->text();
            Type(prompt, "PasswordOneEdit", kPassword);
            Click(prompt, "OkButton");
        });

        fixture->Window().TrayIconRestore();

        QCOMPARE(header, QStringLiteral("Enter password to re-open application."));
        QVERIFY(!fixture->Window().IsMinimized());
    }

    // A lock that comes while a key is derived waits until the command is over, then locks
    // the window with the datafile the command left open; the re-lock's own unlock drops it.
    void lockDuringKeyWorkWaitsForTheCommand_data()
    {
        // passwordAfter is the password of the datafile open when the command ends; in the re-lock
        // row it is empty because the waiting lock is dropped.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("passwordAfter"); // empty: the request is dropped
        QTest::newRow("open, desktop locks") << "open" << "desktop" << QStringLiteral("St\u00e4rke 2026");
        QTest::newRow("open, idle") << "open" << "idle" << QStringLiteral("St\u00e4rke 2026");
        QTest::newRow("new datafile") << "new" << "desktop" << "fresh-pw";
        QTest::newRow("change of password") << "password" << "idle" << "changed-pw";
        QTest::newRow("re-lock") << "relock" << "desktop" << QString();
    }
    void lockDuringKeyWorkWaitsForTheCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, how);
        QFETCH(QString, passwordAfter);
        const auto fixture = Started();
        QVERIFY(fixture);
        TMain &window = fixture->Window();
        fixture->Settings().WriteSetting(SettingName::LockAfterIdleMinutesEntry, QStringLiteral("1"));
        bool asked = false;
        // Captures the test's locals by reference; they stay valid because the command below runs
        // inside this function, and asked proves the lock came while the cursor was busy.
        WhileBusy(&window, [&] {
            asked = true;
            if (how == QLatin1String("desktop")) {
                Q_EMIT fixture->SessionLock().Locked();
            } else {
                fixture->Time().now = kStart.addSecs(3600);
                window.LockIfIdle();
            }
        });

        if (command == QLatin1String("open")) {
            // Passwords are handed to the password dialogs in order: opening asks once, a new
            // datafile asks twice, a password change asks for the old one and then the new one
            // twice.
            fixture->Dialogs().EnterPasswords({passwordAfter});
            window.OpenDataFile(fixture->CopyFixture(QStringLiteral("strong.skx")));
        } else if (command == QLatin1String("new")) {
            // Answers the file dialog of the new datafile with a path in the fixture's folder.
            FileDialogs::Testing::QueueAnswer(fixture->PathOf(QStringLiteral("fresh.skx")));
            fixture->Dialogs().EnterPasswords({passwordAfter, passwordAfter});
            window.FileNewDatabaseMenuClick();
        } else if (command == QLatin1String("password")) {
            fixture->Dialogs().EnterPasswords({kPassword, passwordAfter, passwordAfter});
            // An Ok is queued for the message box the password change may show.
            MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
            window.ChangePasswordMenuClick();
        } else {
            // Locked first, so that the unlock on restore is the command that derives the key.
            window.Lock();
            fixture->Dialogs().EnterPasswords({kPassword});
            window.TrayIconRestore();
        }

        QVERIFY(asked);
        QVERIFY(fixture->Dialogs().IsDone());
        // Right after the command returns, the lock has not yet been applied.
        QVERIFY(!window.IsMinimized()); // not halfway through the command
        // The lock held back during the command runs here.
        QCoreApplication::processEvents();
        // Every row except the re-lock ends minimized; in that row the re-lock's own unlock took
        // the waiting lock away.
        QCOMPARE(window.IsMinimized(), !passwordAfter.isEmpty());
        if (passwordAfter.isEmpty())
            return;
        // Coming back takes the password of the datafile the command opened or changed.
        fixture->Dialogs().EnterPasswords({passwordAfter});
        // The prompt now accepts only the password of the file the command left open.
        window.TrayIconRestore();
        QVERIFY(!window.IsMinimized());
    }
};

QTEST_MAIN(TestLocking)
#include "tst_Locking.moc"
