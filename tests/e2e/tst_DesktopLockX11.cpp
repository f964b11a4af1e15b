/*
 * Checks that a screen-lock signal on the session bus hides Sekrova's main window, and that
 * bringing the window back needs the datafile password. The fixture starts fluxbox with a
 * notification area and a private bus once for the case. The test makes a user with
 * PromptForPasswordEntry set to TRUE and starts the program on that bus, then unlocks it. It then
 * sends org.freedesktop.ScreenSaver.ActiveChanged(true) from a second connection and restores the
 * window through the hotkey and the password prompt.
 */
#include "Fluxbox.h"
#include "PrivateBus.h"
#include "SekrovaUser.h"
#include "UserActions.h"
#include "X11Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace UserActions;

namespace {

const QString kPassword = QStringLiteral("kestrel-42");

}

// The desktop announces on its session bus that the screen locks: the window program locks as
// its minimize hotkey would, and asks for the password when it is brought back.
class TestDesktopLockX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void screenLockHidesTheWindowUntilThePasswordIsGiven();

private:
    X11Desktop m_desktop;
    Fluxbox m_windowManager;
    std::unique_ptr<PrivateBus> m_bus;
};

void TestDesktopLockX11::initTestCase()
{
    QVERIFY2(m_desktop.IsOpen(), "needs an X display, e.g. xvfb-run");
    QString error;
    QVERIFY2(m_windowManager.Start(m_desktop, Fluxbox::Toolbar::WithNotificationArea, &error), qPrintable(error));
    m_bus = std::make_unique<PrivateBus>();
    // An empty address means the bus did not start; the bus's own error message becomes the
    // failure text.
    QVERIFY2(!m_bus->Address().isEmpty(), qPrintable(m_bus->Error()));
}

void TestDesktopLockX11::cleanupTestCase()
{
    // The named connection opened by the test is closed while its bus still runs, before m_bus is
    // reset.
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    m_bus.reset();
    m_windowManager.Stop();
}

void TestDesktopLockX11::screenLockHidesTheWindowUntilThePasswordIsGiven()
{
    SekrovaUser user;
    QVERIFY(user.IsValid());
    const QString datafile = user.HomeFile(QStringLiteral("Passwords.skx"));
    QString error;
    QVERIFY2(user.CreateDatafile(datafile, kPassword,
                                 {QJsonObject{{QStringLiteral("description"), QStringLiteral("Webmail")},
                                              {QStringLiteral("username"), QStringLiteral("j.doe")},
                                              {QStringLiteral("password"), QStringLiteral("h7!kQ2zP")}}},
                                 &error),
             qPrintable(error));
    user.WriteSetting(QStringLiteral("StorageFileEntry"), datafile);
    user.WriteSetting(QStringLiteral("PromptForPasswordEntry"), QStringLiteral("TRUE"));
    // This must come before Start, which hands the address to the program as its session bus.
    user.SetSessionBus(m_bus->Address());
    QVERIFY(user.Start() && AnswerPasswordPrompt(m_desktop, user.Pid(), {kPassword}));
    const X11Desktop::WindowId mainWindow = WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle);
    QVERIFY(mainWindow != 0);

    // A second connection, named "desktop", to the same private bus plays the desktop that sends
    // the signal.
    QDBusConnection desktop = QDBusConnection::connectToBus(m_bus->Address(), QStringLiteral("desktop"));
    QDBusMessage locked = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                     QStringLiteral("org.freedesktop.ScreenSaver"),
                                                     QStringLiteral("ActiveChanged"));
    // The argument true says the screen became locked.
    locked << true;
    QVERIFY(desktop.send(locked));
    QVERIFY(QTest::qWaitFor([&] { return !m_desktop.IsWindowViewable(mainWindow); }, kWindowTimeoutMs));

    // Alt+u is the global restore hotkey, so the main window does not need focus first.
    m_desktop.PressChord({QStringLiteral("Alt_L"), QStringLiteral("u")});
    QVERIFY(AnswerPasswordPrompt(m_desktop, user.Pid(), {kPassword}));
    // The same window id must come back, so the program shows its existing window again rather
    // than opening a new one.
    QCOMPARE(WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle), mainWindow);
}

QTEST_MAIN(TestDesktopLockX11)
#include "tst_DesktopLockX11.moc"
