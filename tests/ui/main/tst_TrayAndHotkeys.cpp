/*
 * Drives the main window through MainWindowFixture to check its restore and hide hotkeys, the
 * password prompt that guards bringing a hidden window back, the tray icon's restore paths and its
 * close command. Handlers queued with Dialogs().Then answer the dialogs the window opens, in the
 * order they open. QueueAnswer does the same for message boxes, and Shown() records their
 * contents. Each test starts from Started, which opens the fixture datafile with the clock set
 * before its entry is due; tests that need the expiry check move the clock past the due date
 * afterwards. Handlers fill lists owned by the test, so those lists must outlive every dialog the
 * test triggers.
 */
#include "EntryTesting.h"
#include "MainWindowFixture.h"
#include "RecordingShell.h"

#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

using MessageBoxes::Answer;
using MessageBoxes::Testing::QueueAnswer;
using MessageBoxes::Testing::Shown;
using MessageBoxes::Testing::ShownBox;

namespace {

const QString kPassword = QStringLiteral("kestrel-42");
// basic.dat's "Online banking" is due from this day on, and not before.
const QDateTime kBeforeExpiry(QDate(2000, 1, 1), QTime(12, 0));
const QDateTime kAfterExpiry(QDate(2026, 12, 12), QTime(12, 0));

// IsMinimized is asked first, so a window hidden from the maximized state reads "minimized" rather
// than "maximized", as the Alt+D maximized row expects.
QString StateOf(const TMain &window)
{
    if (window.IsMinimized())
        return QStringLiteral("minimized");
    return window.isMaximized() ? QStringLiteral("maximized") : QStringLiteral("normal");
}

// Whether `window` shows its child `name`, as far as the window itself goes.
bool Shows(QWidget &window, const char *name)
{
    // isVisibleTo judges the child against the window alone, so a field counts as shown even while
    // its hidden window is off screen, and as hidden only when the window itself hid it.
    return window.findChild<QWidget *>(QLatin1String(name))->isVisibleTo(&window);
}

// Whether the application has been told to leave its event loop: a new loop then ends at once.
bool IsExitRequested()
{
    // The zero-delay timer ends an ordinary run of the probe with 0, so a result of -1 can only
    // come from a loop that ended without running the timer.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    return probe.exec() == -1;
}

}

// Every test builds its own fixture and window, so no window state, setting or queued handler
// carries over from one row to the next.
class TestTrayAndHotkeys : public QObject
{
    Q_OBJECT

private:
    // basic.dat open, the window in `state`, nothing expired yet. `relock` is written to
    // PromptForPasswordEntry unless null.
    static std::unique_ptr<MainWindowFixture> Started(const QString &state, const QString &relock = QString())
    {
        auto fixture = std::make_unique<MainWindowFixture>();
        // The clock is set before the datafile opens, so no entry is due at start-up and no expiry
        // dialog has to be answered while starting.
        fixture->Time().now = kBeforeExpiry;
        // A failed start gives null, which each caller's QVERIFY(fixture) turns into a failure.
        if (!fixture->StartWith(fixture->CopyFixture(QStringLiteral("basic.dat")), kPassword))
            return nullptr;
        // A null relock leaves the setting unwritten, so the window keeps its default, which the
        // relock rows show asks for the password.
        if (!relock.isNull())
            fixture->Settings().WriteSetting(SettingName::PromptForPasswordEntry, relock);
        TMain &window = fixture->Window();
        if (state == QLatin1String("maximized"))
            window.showMaximized();
        else
            window.show();
        // Events are processed after showing, so the window has settled into its shown state
        // before MinimizeWindow acts on it.
        QCoreApplication::processEvents();
        if (state == QLatin1String("minimized")) {
            window.MinimizeWindow();
            QCoreApplication::processEvents();
        }
        return fixture;
    }

    // Answers a password prompt, recording its header: the password, or a cancel when null.
    static std::function<void(QDialog *)> Prompt(QStringList &headers, const QString &password)
    {
        // The list is captured by reference and the password by value, so the list must live until
        // the prompt is answered. A null password cancels, but an empty non-null one would be
        // typed and confirmed.
        return [&headers, password](QDialog *dialog) {
            // The header is recorded before answering, so headers.size() counts the prompts that
            // opened, whatever their answers.
            headers.append(dialog->findChild<QLabel *>(QStringLiteral("HeaderLabel"))->text());
            if (password.isNull()) {
                Click(dialog, "CancelButton");
            } else {
                Type(dialog, "PasswordOneEdit", password);
                Click(dialog, "OkButton");
            }
        };
    }

private Q_SLOTS:
    // The key is the letter pressed, 'U' restoring and 'D' hiding. checked records whether the
    // browser opened afterwards, which the rows expect only when Alt+U brings a normal or
    // minimized window to the front.
    void hotkeys_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stateAfter");
        QTest::addColumn<bool>("checked");
        QTest::newRow("Alt+U, normal: to the front, checked") << "normal" << int('U') << "normal" << true;
        QTest::newRow("Alt+U, maximized: nothing") << "maximized" << int('U') << "maximized" << false;
        QTest::newRow("Alt+U, minimized: restored, checked") << "minimized" << int('U') << "normal" << true;
        QTest::newRow("Alt+D, normal: hidden") << "normal" << int('D') << "minimized" << false;
        QTest::newRow("Alt+D, maximized: hidden") << "maximized" << int('D') << "minimized" << false;
        QTest::newRow("Alt+D, minimized: nothing") << "minimized" << int('D') << "minimized" << false;
    }
    void hotkeys()
    {
        QFETCH(QString, state);
        QFETCH(int, key);
        QFETCH(QString, stateAfter);
        QFETCH(bool, checked);
        // "FALSE" turns the re-lock prompt off, so the browser that the handler closes is the only
        // dialog in these rows.
        const auto fixture = Started(state, QStringLiteral("FALSE"));
        QVERIFY(fixture);
        QCOMPARE(StateOf(fixture->Window()), state);
        // The clock moves past the due date only after start-up, so the entry becomes due just
        // before the key is pressed.
        fixture->Time().now = kAfterExpiry;
        bool browserOpened = false;
        fixture->Dialogs().Then([&browserOpened](QDialog *browser) {
            browserOpened = true;
            Click(browser, "CloseButton");
        });

        QVERIFY(fixture->Hotkeys().Press(key));
        // Events are processed so that anything the hotkey queued has run before the state is
        // read.
        QCoreApplication::processEvents();

        QCOMPARE(StateOf(fixture->Window()), stateAfter);
        QCOMPARE(browserOpened, checked);
    }

    void hotkeysAreHeldFromStartUpUntilTheWindowGoes_data()
    {
        QTest::addColumn<QString>("restoreSetting");
        QTest::addColumn<QString>("minimizeSetting");
        QTest::addColumn<QList<int>>("keys");
        // A null restore setting writes neither key setting, so the window registers its defaults,
        // U and D.
        QTest::newRow("defaults") << QString() << QString() << QList<int>{'U', 'D'};
        // The lower-case "p" must come back as 'p', so the letter is registered as written, with
        // no change of case.
        QTest::newRow("chosen keys") << "R" << "p" << QList<int>{'R', 'p'};
    }
    void hotkeysAreHeldFromStartUpUntilTheWindowGoes()
    {
        QFETCH(QString, restoreSetting);
        QFETCH(QString, minimizeSetting);
        QFETCH(QList<int>, keys);
        // A window of its own over the fixture's services, so that the test outlives it.
        MainWindowFixture fixture;
        RecordingShell shell;
        auto window = std::make_unique<TMain>(MainWindowServices{fixture.Settings(), fixture.Clipboard(), shell,
                                                                 fixture.Hotkeys(), fixture.Keystrokes(),
                                                                 std::make_shared<SetClock>(), fixture.Folder()});
        if (!restoreSetting.isNull()) {
            fixture.Settings().WriteSetting(SettingName::RestoreKeyEntry, restoreSetting);
            fixture.Settings().WriteSetting(SettingName::MinimizeKeyEntry, minimizeSetting);
        }
        fixture.Settings().WriteSetting(SettingName::StorageFileEntry, fixture.CopyFixture(QStringLiteral("basic.dat")));
        // The queued password answers the prompt that FormCreate opens for the stored datafile.
        fixture.Dialogs().EnterPasswords({kPassword});
        // Nothing is registered before FormCreate, so the registrations checked below are
        // start-up's work and not the constructor's.
        QVERIFY(fixture.Hotkeys().Registered().isEmpty());

        QVERIFY(window->FormCreate({}));

        // Both lists are sorted so that only the set of keys is compared, not the order they come
        // in.
        QList<int> registered = fixture.Hotkeys().Registered().values();
        std::sort(registered.begin(), registered.end());
        std::sort(keys.begin(), keys.end());
        QCOMPARE(registered, keys);

        // Destroying the window must release every hotkey it registered, leaving the fixture's
        // registry empty again.
        window.reset();

        QVERIFY(fixture.Hotkeys().Registered().isEmpty());
    }

    void relock_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("typed"); // a null text cancels the prompt
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QStringList>("boxes");
        // Each expected box is written as its caption, a bar, then its text.
        const QString incorrect = QStringLiteral("Incorrect password!|Incorrect password!\r\nPlease try again.");
        QTest::newRow("right password") << "TRUE" << QStringList{kPassword} << true << QStringList();
        QTest::newRow("right at the second attempt")
            << "TRUE" << QStringList{QStringLiteral("wrong"), kPassword} << true << QStringList{incorrect};
        // Three wrong passwords give two "Incorrect password!" boxes and then the limit box, and
        // the window stays hidden.
        QTest::newRow("three wrong passwords")
            << "TRUE" << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << false
            << QStringList{incorrect, incorrect,
                           QStringLiteral("Access violation!|Max number of login attempts reached!")};
        QTest::newRow("cancelled") << "TRUE" << QStringList{QString()} << false << QStringList();
        QTest::newRow("FALSE restores without asking") << "FALSE" << QStringList() << true << QStringList();
        // A null setting leaves PromptForPasswordEntry unwritten, and the window still asks.
        QTest::newRow("missing setting asks") << QString() << QStringList{kPassword} << true << QStringList();
        // Only the exact text "FALSE" turns the prompt off; lower-case "false" still asks.
        QTest::newRow("other text than FALSE asks") << "false" << QStringList{kPassword} << true << QStringList();
    }
    void relock()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, typed);
        QFETCH(bool, restored);
        QFETCH(QStringList, boxes);
        const auto fixture = Started(QStringLiteral("minimized"), setting);
        QVERIFY(fixture);
        QStringList headers;
        // One handler is queued per typed password, in the order the prompts are expected.
        for (const QString &password : typed)
            fixture->Dialogs().Then(Prompt(headers, password));
        // A prompt the row does not expect is cancelled, and counted.
        fixture->Dialogs().Then(Prompt(headers, QString()));
        // One Ok is queued per expected box before the restore begins, so every box the attempt
        // shows gets its answer.
        for (qsizetype i = 0; i < boxes.size(); ++i)
            QueueAnswer(Answer::Ok);

        // The checks follow at once without processing events, so this call runs its prompts and
        // boxes before it returns.
        fixture->Window().TrayIconRestore();

        // An unexpected extra prompt would be answered by the cancelling handler and add one
        // header, which breaks this count.
        QCOMPARE(headers.size(), typed.size());
        for (const QString &header : std::as_const(headers))
            QCOMPARE(header, QStringLiteral("Enter password to re-open application."));
        QStringList shown;
        for (const ShownBox &box : Shown())
            shown.append(box.caption + QLatin1Char('|') + box.text);
        QCOMPARE(shown, boxes);
        // A successful restore ends in the normal state; a cancelled or refused prompt leaves the
        // window minimized.
        QCOMPARE(StateOf(fixture->Window()), restored ? QStringLiteral("normal") : QStringLiteral("minimized"));
    }

    void afterAFailedRelockTheNextRestoreAsksAgain()
    {
        // No relock value is written, so the setting keeps its default, which asks.
        const auto fixture = Started(QStringLiteral("minimized"));
        QVERIFY(fixture);
        QStringList headers;
        // The first prompt is cancelled, which must leave the window minimized and still locked.
        fixture->Dialogs().Then(Prompt(headers, QString()));
        fixture->Window().TrayIconRestore();
        QVERIFY(fixture->Window().IsMinimized());

        fixture->Dialogs().Then(Prompt(headers, kPassword));
        fixture->Window().TrayIconRestore();

        // Two headers show that the second restore prompted again instead of trusting the
        // cancelled attempt.
        QCOMPARE(headers.size(), 2);
        QCOMPARE(StateOf(fixture->Window()), QStringLiteral("normal"));
    }

    void lockEmptiesTheWindowAndItsDialogsUntilUnlocked()
    {
        const auto fixture = Started(QStringLiteral("normal"));
        QVERIFY(fixture);
        TMain &window = fixture->Window();
        QStringList headers;
        bool emptiedWhileLocked = false;
        bool shownAgain = false;
        // The handler runs while the entry editor opened by the menu command is still showing, so
        // the lock and the unlock below both happen over an open dialog.
        fixture->Dialogs().Then([&](QDialog *editor) {
            // Pressing 'D' hides the window. The lock must then hide the main window's password
            // field and list, and the editor's password field too.
            fixture->Hotkeys().Press('D');
            emptiedWhileLocked = !Shows(window, "PasswordNonEdit") && !Shows(window, "DescriptionListBox")
                                 && !Shows(*editor, "PasswordEdit");
            // Queued from inside the handler, so it answers the prompt that the nested restore
            // opens next.
            fixture->Dialogs().Then(Prompt(headers, kPassword));
            window.TrayIconRestore();
            // After the right password the fields are shown again, and the editor is not left
            // minimized.
            shownAgain = Shows(window, "PasswordNonEdit") && Shows(*editor, "PasswordEdit") && !editor->isMinimized();
            Click(editor, "CancelButton");
        });

        Trigger(window, "EditEditEntryMenu");

        QVERIFY(emptiedWhileLocked);
        QVERIFY(shownAgain);
        QCOMPARE(headers.size(), 1);
    }

    // A window manager brings a minimized window back on its own: a taskbar click, an
    // activation request. A locked window asks for the password first, out of sight.
    void broughtBackWhileLocked_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("typed"); // a null text cancels the prompt
        QTest::addColumn<bool>("restored");
        const QStringList wrong{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("right password") << "TRUE" << QStringList{kPassword} << true;
        QTest::newRow("cancelled") << "TRUE" << QStringList{QString()} << false;
        QTest::newRow("three wrong passwords") << "TRUE" << wrong << false;
        QTest::newRow("re-lock off") << "FALSE" << QStringList() << true;
    }
    void broughtBackWhileLocked()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, typed);
        QFETCH(bool, restored);
        const auto fixture = Started(QStringLiteral("normal"), setting);
        QVERIFY(fixture);
        TMain &window = fixture->Window();
        // The hotkey hides the window first, so the state change below acts on a locked, hidden
        // window.
        fixture->Hotkeys().Press('D');
        QCoreApplication::processEvents();
        QVERIFY(!Shows(window, "PasswordNonEdit"));
        QStringList headers;
        int promptsOverAShownWindow = 0;
        for (const QString &password : typed) {
            // Each handler wraps Prompt. It counts any prompt that appears while the window is on
            // screen and not minimized, or while it already shows the password field; there must
            // be none.
            fixture->Dialogs().Then([&, answer = Prompt(headers, password)](QDialog *prompt) {
                if ((window.isVisible() && !window.isMinimized()) || Shows(window, "PasswordNonEdit"))
                    ++promptsOverAShownWindow;
                answer(prompt);
            });
        }
        // A trailing cancel catches any prompt beyond the row's list; it would show up as an extra
        // header.
        fixture->Dialogs().Then(Prompt(headers, QString()));
        for (const QString &password : typed) {
            // Only wrong passwords lead to boxes. For "a", "b" and "c", the three Ok answers cover
            // the two "Incorrect password!" boxes and the final limit box. A cancel or the right
            // password needs none.
            if (!password.isNull() && password != kPassword)
                QueueAnswer(Answer::Ok); // "Incorrect password!" and the like
        }

        // Setting the state directly stands for a window manager restoring the window, the path
        // the comment above this test describes.
        window.setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();

        QCOMPARE(headers.size(), typed.size());
        QCOMPARE(promptsOverAShownWindow, 0);
        QCOMPARE(StateOf(window), restored ? QStringLiteral("normal") : QStringLiteral("minimized"));
        // The password field is shown only after a successful restore; it stays hidden after a
        // cancel or a failed unlock.
        QCOMPARE(Shows(window, "PasswordNonEdit"), restored);
    }

    void restorePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("restored");
        QTest::newRow("restore hotkey") << "hotkey" << true;
        QTest::newRow("tray icon click") << "click" << true;
        QTest::newRow("tray menu Restore") << "menu" << true;
        // A right click arrives as Context, which must neither prompt nor restore.
        QTest::newRow("tray icon right click") << "context" << false;
    }
    void restorePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, restored);
        const auto fixture = Started(QStringLiteral("minimized"));
        QVERIFY(fixture);
        QStringList headers;
        // One right-password handler is queued. The three restoring paths each use it once, and
        // the right-click row leaves it unused.
        fixture->Dialogs().Then(Prompt(headers, kPassword));
        auto *tray = fixture->Window().findChild<QSystemTrayIcon *>();
        QVERIFY(tray);

        // Trigger is the activation reason for a plain click on the icon, and Context is the
        // reason for a right click.
        if (path == QLatin1String("hotkey"))
            fixture->Hotkeys().Press('U');
        else if (path == QLatin1String("click"))
            Q_EMIT tray->activated(QSystemTrayIcon::Trigger);
        else if (path == QLatin1String("menu"))
            Trigger(fixture->Window(), "TrayRestoreMenu");
        else
            Q_EMIT tray->activated(QSystemTrayIcon::Context);
        QCoreApplication::processEvents();

        QCOMPARE(headers.size(), restored ? 1 : 0);
        QCOMPARE(StateOf(fixture->Window()), restored ? QStringLiteral("normal") : QStringLiteral("minimized"));
    }

    void noSecondPromptWhileOneIsOpen()
    {
        const auto fixture = Started(QStringLiteral("minimized"));
        QVERIFY(fixture);
        TMain &window = fixture->Window();
        auto *tray = window.findChild<QSystemTrayIcon *>();
        QVERIFY(tray);
        QStringList headers;
        const auto answer = Prompt(headers, kPassword);
        // While the first prompt is open, every restore path is fired again from inside its
        // handler; none of them may open a second prompt.
        fixture->Dialogs().Then([&](QDialog *prompt) {
            fixture->Hotkeys().Press('U');
            Q_EMIT tray->activated(QSystemTrayIcon::Trigger);
            Trigger(window, "TrayRestoreMenu");
            window.TrayIconRestore();
            answer(prompt);
        });
        fixture->Dialogs().Then(Prompt(headers, QString())); // a second prompt, were one to open

        window.TrayIconRestore();

        // One header shows that the nested restore attempts opened no prompt of their own.
        QCOMPARE(headers.size(), 1);
        QCOMPARE(StateOf(window), QStringLiteral("normal"));
    }

    void trayClose_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("yes");
        QTest::newRow("No, visible") << "normal" << false;
        QTest::newRow("No, hidden") << "minimized" << false;
        QTest::newRow("Yes") << "minimized" << true;
    }
    void trayClose()
    {
        QFETCH(QString, state);
        QFETCH(bool, yes);
        const auto fixture = Started(state);
        QVERIFY(fixture);
        // Backups are turned on, so the check at the end shows that this exit path skips them.
        fixture->Settings().WriteSetting(SettingName::MakeBackUpFilesEntry, QStringLiteral("TRUE"));
        // The single queued answer goes to the termination confirmation box.
        QueueAnswer(yes ? Answer::Yes : Answer::No);
        bool exitRequested = false;

        // Ending the program needs the application's event loop.
        QTimer::singleShot(0, &fixture->Window(), [&] {
            // This runs inside the application's loop. After Yes the window has asked to exit;
            // after No it has not.
            Trigger(fixture->Window(), "TrayCloseMenu");
            exitRequested = IsExitRequested();
            // After a No, nothing else would end the exec below, so the test ends it with 1.
            if (!exitRequested)
                QCoreApplication::exit(1);
        });
        // The result is 0 from the window's own exit after Yes, or the test's 1 after No.
        const int result = QCoreApplication::exec();

        // Exactly one confirmation box is shown, with an information icon and Yes/No buttons,
        // whichever answer is given.
        QCOMPARE(Shown(), (QList<ShownBox>{
                              {QStringLiteral("Termination confirmation!"),
                               QStringLiteral("Are you sure you want to close the \"Sekrova\" application?"),
                               MessageBoxes::Icon::Information, MessageBoxes::Buttons::YesNo}}));
        QCOMPARE(exitRequested, yes);
        QCOMPARE(result, yes ? 0 : 1);
        // Neither answer changes the window's state, so a No leaves a hidden window hidden.
        QCOMPARE(StateOf(fixture->Window()), state);
        // This way out makes no backup copy.
        QVERIFY(!QFile::exists(fixture->Window().DatafilePath() + QStringLiteral(".backup")));
    }
};

// QTEST_MAIN builds the application object that the windows, the tray icon and the exec in
// trayClose need.
QTEST_MAIN(TestTrayAndHotkeys)
#include "tst_TrayAndHotkeys.moc"
