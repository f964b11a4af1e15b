#include "Fluxbox.h"
#include "SekrovaUser.h"
#include "UserActions.h"
#include "X11Desktop.h"

#include <QTest>

using namespace UserActions;

// A desktop whose window manager has no notification area: hiding would leave the user no way
// back, so minimizing must leave a window the window manager still offers.
class TestWithoutTrayX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void minimizeHotkeyIconifiesAndRestoreHotkeyBringsItBack();

private:
    X11Desktop m_desktop;
    Fluxbox m_windowManager;
};

void TestWithoutTrayX11::initTestCase()
{
    QVERIFY2(m_desktop.IsOpen(), "needs an X display, e.g. xvfb-run");
    QString error;
    QVERIFY2(m_windowManager.Start(m_desktop, Fluxbox::Toolbar::WithoutNotificationArea, &error),
             qPrintable(error));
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
    const QString password = QStringLiteral("no-tray-here");
    const QString datafile = user.HomeFile(QStringLiteral("Passwords.skx"));
    QString error;
    QVERIFY2(user.CreateDatafile(datafile, password, {}, &error), qPrintable(error));
    user.WriteSetting(QStringLiteral("StorageFileEntry"), datafile);
    user.WriteSetting(QStringLiteral("PromptForPasswordEntry"), QStringLiteral("FALSE"));
    QVERIFY(user.Start());
    QVERIFY(AnswerPasswordPrompt(m_desktop, user.Pid(), {password}));
    const X11Desktop::WindowId mainWindow = WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle);
    QVERIFY(mainWindow != 0);
    QVERIFY(!m_desktop.SkipsTaskbar(mainWindow)); // the taskbar is the way back to it here

    m_desktop.PressChord({QStringLiteral("Alt_L"), QStringLiteral("d")});
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.StateOf(mainWindow), X11Desktop::WmState::Iconic, kWindowTimeoutMs);
    QVERIFY(!m_desktop.IsWindowViewable(mainWindow));

    m_desktop.PressChord({QStringLiteral("Alt_L"), QStringLiteral("u")});
    QCOMPARE(WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle), mainWindow);
    QCOMPARE(m_desktop.StateOf(mainWindow), X11Desktop::WmState::Normal);
}

QTEST_MAIN(TestWithoutTrayX11)
#include "tst_WithoutTrayX11.moc"
