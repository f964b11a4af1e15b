/*
 * End-to-end tests of the program on a real X display whose window manager's toolbar has no
 * notification area. initTestCase starts that window manager once and checks that no notification
 * area exists. Each test then starts its own program instance for a fresh user, answers the
 * start-up password prompt, and drives the program through the shared m_desktop with key chords
 * and window activation. The Alt+D chord must leave the main window iconic rather than withdrawn,
 * so the taskbar can still reach it. The last test replaces the window manager with one that has a
 * notification area, so the toolbar state changes for anything that runs after it.
 */
#include "Fluxbox.h"
#include "SekrovaUser.h"
#include "UserActions.h"
#include "X11Desktop.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QTest>

using namespace UserActions;

namespace {

// Master password of every datafile these tests create; every start-up and re-lock prompt is
// answered with it, and the string wrong stands for a mistaken answer.
const QString kPassword = QStringLiteral("no-tray-here");

}

// A desktop whose window manager has no notification area: hiding would leave the user no way
// back, so minimizing must leave a window the window manager still offers.
class TestWithoutTrayX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failure here stops the whole run, since every test needs both the display and the window
    // manager.
    void initTestCase();
    // Stops whichever window manager instance is running at the end, including the one the last
    // test restarts.
    void cleanupTestCase();

    void minimizeHotkeyIconifiesAndRestoreHotkeyBringsItBack();
    void taskbarRestoreAsksForThePasswordFirst();
    // Restarts the window manager: the last test.
    void trayAppearingLaterBringsTheWindowBack();

private:
    // Starts the program with re-lock on and hides it with the minimize hotkey.
    X11Desktop::WindowId StartAndMinimize(SekrovaUser &user);

    // Shared by all tests: program windows are found, inspected and sent input through it.
    X11Desktop m_desktop;
    // Started without a notification area; trayAppearingLaterBringsTheWindowBack stops it and
    // starts it again with one, which is why that test must come last.
    Fluxbox m_windowManager;
};

void TestWithoutTrayX11::initTestCase()
{
    QVERIFY2(m_desktop.IsOpen(), "needs an X display, e.g. xvfb-run");
    QString error;
    QVERIFY2(m_windowManager.Start(m_desktop, Fluxbox::Toolbar::WithoutNotificationArea, &error),
             qPrintable(error));
    // Guards the premise of every test below: with a notification area present they would not be
    // testing a desktop without a tray.
    QVERIFY(!m_desktop.HasNotificationArea());
}

void TestWithoutTrayX11::cleanupTestCase()
{
    m_windowManager.Stop();
}

void TestWithoutTrayX11::minimizeHotkeyIconifiesAndRestoreHotkeyBringsItBack()
{
    SekrovaUser user;
    QVERIFY(user.IsValid());
    const QString datafile = user.HomeFile(QStringLiteral("Passwords.skx"));
    QString error;
    QVERIFY2(user.CreateDatafile(datafile, kPassword, {}, &error), qPrintable(error));
    // With the re-lock prompt turned off, Alt+U restores the window directly, without the password
    // dialog that StartAndMinimize's setting brings in.
    user.WriteSetting(QStringLiteral("StorageFileEntry"), datafile);
    user.WriteSetting(QStringLiteral("PromptForPasswordEntry"), QStringLiteral("FALSE"));
    QVERIFY(user.Start());
    // The datafile is still opened through a password prompt at start-up; the main window only
    // appears after it is answered.
    QVERIFY(AnswerPasswordPrompt(m_desktop, user.Pid(), {kPassword}));
    const X11Desktop::WindowId mainWindow = WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle);
    QVERIFY(mainWindow != 0);
    QVERIFY(!m_desktop.SkipsTaskbar(mainWindow)); // the taskbar is the way back to it here

    m_desktop.PressChord({QStringLiteral("Alt_L"), QStringLiteral("d")});
    // Iconic, not withdrawn: the window manager keeps offering the window, and it must also stop
    // being viewable.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.StateOf(mainWindow), X11Desktop::WmState::Iconic, kWindowTimeoutMs);
    QVERIFY(!m_desktop.IsWindowViewable(mainWindow));

    m_desktop.PressChord({QStringLiteral("Alt_L"), QStringLiteral("u")});
    // Getting the same window id back shows the window was restored rather than recreated; the
    // state check rules out it still being iconic.
    QCOMPARE(WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle), mainWindow);
    QCOMPARE(m_desktop.StateOf(mainWindow), X11Desktop::WmState::Normal);
}

// Returns 0 at the first step that fails, so callers need a single QVERIFY on the result; QVERIFY
// itself cannot be used here because it returns from a void function.
X11Desktop::WindowId TestWithoutTrayX11::StartAndMinimize(SekrovaUser &user)
{
    const QString datafile = user.HomeFile(QStringLiteral("Passwords.skx"));
    QString error;
    if (!user.CreateDatafile(datafile, kPassword,
                             {QJsonObject{{QStringLiteral("description"), QStringLiteral("Webmail")},
                                          {QStringLiteral("username"), QStringLiteral("j.doe")},
                                          {QStringLiteral("password"), QStringLiteral("h7!kQ2zP")}}},
                             &error))
        return 0;
    user.WriteSetting(QStringLiteral("StorageFileEntry"), datafile);
    // Re-lock on: bringing the hidden window back must first go through the password prompt, which
    // taskbarRestoreAsksForThePasswordFirst relies on.
    user.WriteSetting(QStringLiteral("PromptForPasswordEntry"), QStringLiteral("TRUE"));
    if (!user.Start() || !AnswerPasswordPrompt(m_desktop, user.Pid(), {kPassword}))
        return 0;
    const X11Desktop::WindowId mainWindow = WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle);
    // Waits until the window actually shows something, not merely exists, before the minimize
    // chord is pressed.
    if (mainWindow == 0 || !QTest::qWaitFor([&] { return m_desktop.ShowsAnything(mainWindow); }, kWindowTimeoutMs))
        return 0;
    m_desktop.PressChord({QStringLiteral("Alt_L"), QStringLiteral("d")});
    const bool iconified = QTest::qWaitFor(
        [&] { return m_desktop.StateOf(mainWindow) == X11Desktop::WmState::Iconic; }, kWindowTimeoutMs);
    return iconified ? mainWindow : 0;
}

void TestWithoutTrayX11::taskbarRestoreAsksForThePasswordFirst()
{
    SekrovaUser user;
    QVERIFY(user.IsValid());
    const X11Desktop::WindowId mainWindow = StartAndMinimize(user);
    QVERIFY(mainWindow != 0);

    // A taskbar click asks the window manager to bring the window back; it asks first.
    m_desktop.Activate(mainWindow);
    // The prompt is a separate window of the same process, while the main window stays without
    // content.
    X11Desktop::WindowId prompt = WaitForWindow(m_desktop, user.Pid(), kPasswordPromptTitle);
    QVERIFY(prompt != 0);
    QVERIFY(!m_desktop.ShowsAnything(mainWindow));
    QVERIFY(Focus(m_desktop, prompt));
    m_desktop.PressChord({QStringLiteral("Escape")});
    // Escaping the prompt must leave the main window iconic, so the taskbar can be used again
    // below.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.StateOf(mainWindow), X11Desktop::WmState::Iconic, kWindowTimeoutMs);
    QVERIFY(!m_desktop.ShowsAnything(mainWindow));

    // A wrong password: the message stands over nothing.
    m_desktop.Activate(mainWindow);
    QVERIFY(AnswerPasswordPrompt(m_desktop, user.Pid(), {QStringLiteral("wrong")}));
    // The error box is found by its title, and while it is up the main window must still show
    // nothing.
    const X11Desktop::WindowId box = WaitForWindow(m_desktop, user.Pid(), QStringLiteral("Incorrect password!"));
    QVERIFY(box != 0);
    QVERIFY(!m_desktop.ShowsAnything(mainWindow));
    QVERIFY(Focus(m_desktop, box));
    m_desktop.PressChord({QStringLiteral("Return")});
    // Dismissing the box brings back the prompt; the right password then returns the main window
    // to the normal state.
    QVERIFY(AnswerPasswordPrompt(m_desktop, user.Pid(), {kPassword}));
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.StateOf(mainWindow), X11Desktop::WmState::Normal, kWindowTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.ShowsAnything(mainWindow), kWindowTimeoutMs);
}

void TestWithoutTrayX11::trayAppearingLaterBringsTheWindowBack()
{
    SekrovaUser user;
    QVERIFY(user.IsValid());
    const X11Desktop::WindowId mainWindow = StartAndMinimize(user);
    QVERIFY(mainWindow != 0);

    // Swaps in a window manager with a notification area while the program's window is still
    // iconic.
    m_windowManager.Stop();
    QString error;
    QVERIFY2(m_windowManager.Start(m_desktop, Fluxbox::Toolbar::WithNotificationArea, &error), qPrintable(error));
    X11Desktop::WindowId icon = 0;
    // The docked icon is looked up by process id and may take a while to appear after the new
    // window manager starts.
    QTRY_VERIFY_WITH_TIMEOUT((icon = m_desktop.FindDockedIcon(user.Pid())) != 0, kWindowTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.ShowsAnything(icon), kWindowTimeoutMs);
    // Docking alone must not reveal the main window; it stays hidden until the password is given.
    QVERIFY(!m_desktop.ShowsAnything(mainWindow));

    // Clicks the centre of the icon's rectangle: an icon at (100, 0) sized 24x24 spans to (123,
    // 23), so QRect::center gives (111, 11).
    m_desktop.Click(QRect(m_desktop.OriginOf(icon), m_desktop.SizeOf(icon)).center(), 1);
    QVERIFY(AnswerPasswordPrompt(m_desktop, user.Pid(), {kPassword}));
    // The same id again: the hidden window is restored rather than a new one being created.
    QCOMPARE(WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle), mainWindow);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.ShowsAnything(mainWindow), kWindowTimeoutMs);
}

QTEST_MAIN(TestWithoutTrayX11)
#include "tst_WithoutTrayX11.moc"
