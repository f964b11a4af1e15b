/*
 * Exercises hiding and restoring the main window through the Alt+d and Alt+u global hotkeys, the
 * docked tray icon and its menu, and the menu's close confirmation. init gives each test function
 * a fresh SekrovaUser with a one-entry datafile and StorageFileEntry set. cleanup drops that user,
 * whose destructor kills a program still running. fluxbox with its notification area runs once for
 * the whole case. StartUnlocked writes the relock and start-hidden settings, launches the program
 * and answers the first password prompt.
 */
#include "Fluxbox.h"
#include "SekrovaUser.h"
#include "UserActions.h"
#include "X11Desktop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QTest>

#include <memory>

using namespace UserActions;

namespace {

const QString kPassword = QStringLiteral("kestrel-42");

}

// The window program in the notification area of fluxbox's toolbar: hiding and bringing it back
// through the global hotkeys and the tray icon, with and without asking for the password again.
class TestTrayAndHotkeysX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void hotkeysHideAndRestoreAfterThePassword();
    void restoreHotkeyWithoutRelockShowsAtOnce();
    void trayIconAndItsRestoreItemShowTheWindow();
    void trayCloseEndsOnlyWhenConfirmed();

private:
    // Starts the program on the user's datafile and unlocks it.
    bool StartUnlocked(bool relock, bool launchMinimized);
    X11Desktop::WindowId WaitForMainWindow() { return WaitForWindow(m_desktop, m_user->Pid(), kMainWindowTitle); }
    bool WaitUntilHidden(X11Desktop::WindowId window);
    // Alt is pressed first and released last, so the program sees the key as Alt plus key.
    void PressHotkey(const QString &key) { m_desktop.PressChord({QStringLiteral("Alt_L"), key}); }

    X11Desktop m_desktop;
    Fluxbox m_windowManager;
    std::unique_ptr<SekrovaUser> m_user;
    QString m_datafile;
};

void TestTrayAndHotkeysX11::initTestCase()
{
    QVERIFY2(m_desktop.IsOpen(), "needs an X display, e.g. xvfb-run");
    QString error;
    QVERIFY2(m_windowManager.Start(m_desktop, Fluxbox::Toolbar::WithNotificationArea, &error), qPrintable(error));
}

void TestTrayAndHotkeysX11::init()
{
    // A fresh user per test function keeps settings, datafile and program from carrying over into
    // the next test.
    m_user = std::make_unique<SekrovaUser>();
    QVERIFY(m_user->IsValid());
    m_datafile = m_user->HomeFile(QStringLiteral("Passwords.skx"));
    QString error;
    QVERIFY2(m_user->CreateDatafile(m_datafile, kPassword,
                                    {QJsonObject{{QStringLiteral("description"), QStringLiteral("Webmail")},
                                                 {QStringLiteral("username"), QStringLiteral("j.doe")},
                                                 {QStringLiteral("password"), QStringLiteral("h7!kQ2zP")}}},
                                    &error),
             qPrintable(error));
    m_user->WriteSetting(QStringLiteral("StorageFileEntry"), m_datafile);
}

void TestTrayAndHotkeysX11::cleanup()
{
    m_user.reset();
}

void TestTrayAndHotkeysX11::cleanupTestCase()
{
    m_windowManager.Stop();
}

bool TestTrayAndHotkeysX11::StartUnlocked(bool relock, bool launchMinimized)
{
    // Both settings are written before Start so that the launched program gets them.
    m_user->WriteSetting(QStringLiteral("PromptForPasswordEntry"), relock ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    m_user->WriteSetting(QStringLiteral("LaunchMinimizedEntry"),
                         launchMinimized ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    // Even when launched hidden, the program first asks for the password, and that prompt is
    // answered here.
    return m_user->Start() && AnswerPasswordPrompt(m_desktop, m_user->Pid(), {kPassword});
}

bool TestTrayAndHotkeysX11::WaitUntilHidden(X11Desktop::WindowId window)
{
    return QTest::qWaitFor([&] { return !m_desktop.IsWindowViewable(window); }, kWindowTimeoutMs);
}

void TestTrayAndHotkeysX11::hotkeysHideAndRestoreAfterThePassword()
{
    QVERIFY(StartUnlocked(true, false));
    const X11Desktop::WindowId mainWindow = WaitForMainWindow();
    QVERIFY(mainWindow != 0);
    // The tray icon stands for the program: no taskbar button besides it.
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.SkipsTaskbar(mainWindow), kWindowTimeoutMs);

    PressHotkey(QStringLiteral("d"));
    QVERIFY(WaitUntilHidden(mainWindow));
    // With a notification area the window leaves the desktop altogether.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.StateOf(mainWindow), X11Desktop::WmState::Withdrawn, kWindowTimeoutMs);

    // Cancelling the re-lock prompt leaves the program hidden and running.
    PressHotkey(QStringLiteral("u"));
    // With relock on, Alt+u brings up the prompt while the main window stays hidden.
    X11Desktop::WindowId prompt = WaitForWindow(m_desktop, m_user->Pid(), kPasswordPromptTitle);
    QVERIFY(prompt != 0);
    QVERIFY(!m_desktop.IsWindowViewable(mainWindow));
    QVERIFY(Focus(m_desktop, prompt));
    // Escape cancels the prompt.
    m_desktop.PressChord({QStringLiteral("Escape")});
    QVERIFY(WaitUntilHidden(prompt));
    QVERIFY(!m_desktop.IsWindowViewable(mainWindow));
    QCOMPARE(m_user->Program().state(), QProcess::Running);

    PressHotkey(QStringLiteral("u"));
    // The second Alt+u, answered with the right password, shows the window.
    QVERIFY(AnswerPasswordPrompt(m_desktop, m_user->Pid(), {kPassword}));
    QCOMPARE(WaitForMainWindow(), mainWindow);
}

void TestTrayAndHotkeysX11::restoreHotkeyWithoutRelockShowsAtOnce()
{
    QVERIFY(StartUnlocked(false, false));
    const X11Desktop::WindowId mainWindow = WaitForMainWindow();
    QVERIFY(mainWindow != 0);
    // The tray icon stands for the program: no taskbar button besides it.
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.SkipsTaskbar(mainWindow), kWindowTimeoutMs);

    PressHotkey(QStringLiteral("d"));
    QVERIFY(WaitUntilHidden(mainWindow));
    PressHotkey(QStringLiteral("u"));
    QCOMPARE(WaitForMainWindow(), mainWindow);
    // 0UL matches WindowId's unsigned long type, as QCOMPARE needs.
    QCOMPARE(m_desktop.FindViewableWindow(m_user->Pid(), kPasswordPromptTitle), 0UL);
}

void TestTrayAndHotkeysX11::trayIconAndItsRestoreItemShowTheWindow()
{
    QVERIFY(StartUnlocked(false, true));
    // Started hidden, the program shows only its icon, docked in the notification area.
    X11Desktop::WindowId icon = 0;
    // The condition assigns icon, so once it holds, icon keeps the docked window that was found.
    QTRY_VERIFY_WITH_TIMEOUT((icon = m_desktop.FindDockedIcon(m_user->Pid())) != 0, kWindowTimeoutMs);
    // The icon must be painted before it is clicked or checked further.
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.ShowsAnything(icon), kWindowTimeoutMs);
    QCOMPARE(m_desktop.FindViewableWindow(m_user->Pid(), kMainWindowTitle), 0UL);

    // Button 1 is a left click on the icon's centre. With relock off, the window shows without a
    // prompt.
    m_desktop.Click(QRect(m_desktop.OriginOf(icon), m_desktop.SizeOf(icon)).center(), 1);
    const X11Desktop::WindowId mainWindow = WaitForMainWindow();
    QVERIFY(mainWindow != 0);
    // The tray icon stands for the program: no taskbar button besides it.
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.SkipsTaskbar(mainWindow), kWindowTimeoutMs);

    PressHotkey(QStringLiteral("d"));
    QVERIFY(WaitUntilHidden(mainWindow));
    // Menu item 0 is the restore item.
    QVERIFY(PickFromTrayMenu(m_desktop, m_user->Pid(), 0));
    QCOMPARE(WaitForMainWindow(), mainWindow);
}

void TestTrayAndHotkeysX11::trayCloseEndsOnlyWhenConfirmed()
{
    QVERIFY(StartUnlocked(true, false));
    const X11Desktop::WindowId mainWindow = WaitForMainWindow();
    QVERIFY(mainWindow != 0);
    const QString question = QStringLiteral("Termination confirmation!");

    // No (Escape) keeps the program as it was.
    QVERIFY(PickFromTrayMenu(m_desktop, m_user->Pid(), 1));
    X11Desktop::WindowId box = WaitForWindow(m_desktop, m_user->Pid(), question);
    QVERIFY(box != 0);
    QVERIFY(Focus(m_desktop, box));
    m_desktop.PressChord({QStringLiteral("Escape")});
    QVERIFY(WaitUntilHidden(box));
    QCOMPARE(m_user->Program().state(), QProcess::Running);
    // Cancelling leaves the main window still shown.
    QVERIFY(m_desktop.IsWindowViewable(mainWindow));

    // Yes (the default button) ends it at once, without the exit command's backup.
    QVERIFY(PickFromTrayMenu(m_desktop, m_user->Pid(), 1));
    box = WaitForWindow(m_desktop, m_user->Pid(), question);
    QVERIFY(box != 0);
    QVERIFY(Focus(m_desktop, box));
    // Return picks the message box's default button.
    m_desktop.PressChord({QStringLiteral("Return")});
    // A normal exit with code 0 is expected, not a crash or a kill.
    QVERIFY(m_user->Program().waitForFinished(kWindowTimeoutMs));
    QCOMPARE(m_user->Program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_user->Program().exitCode(), 0);
    QVERIFY(!QFile::exists(m_datafile + QStringLiteral(".backup")));
}

QTEST_MAIN(TestTrayAndHotkeysX11)
#include "tst_TrayAndHotkeysX11.moc"
