#include "Fluxbox.h"
#include "RecordingClipboard.h"
#include "RecordingGlobalHotkeys.h"
#include "RecordingKeystrokeSender.h"
#include "RecordingShell.h"
#include "SekrovaUser.h"
#include "UserActions.h"
#include "X11Desktop.h"

#include "settings/RegistryManager.h"
#include "supervision/Clock.h"
#include "ui/main/TMain.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace UserActions;

namespace {

const QString kPassword = QStringLiteral("kestrel-42");

// The application the user logs in to: two fields, in this test's own process.
struct LoginForm
{
    QWidget window;
    QLineEdit *userName = new QLineEdit(&window);
    QLineEdit *password = new QLineEdit(&window);

    LoginForm()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(userName);
        layout->addWidget(password);
        window.setWindowTitle(QStringLiteral("Login form"));
        window.resize(300, 100);
        window.move(40, 40);
        userName->setFocus();
    }
};

// Where the window program shows a toolbar command, from the top left of its inside. The same
// window built here, never put on screen, lays its toolbar out alike: same toolkit, style and fonts.
QPoint ToolbarCommandOffset(const QString &action, const QSize &windowSize)
{
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    RegistryManager settings;
    RecordingClipboard clipboard;
    RecordingShell shell;
    RecordingGlobalHotkeys hotkeys;
    RecordingKeystrokeSender keystrokes;
    TMain window(MainWindowServices{settings, clipboard, shell, hotkeys, keystrokes, std::make_shared<SystemClock>(),
                                    settingsFolder.path()});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(windowSize);
    window.show();
    const auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("ToolBar"));
    const QWidget *button = toolbar ? toolbar->widgetForAction(window.findChild<QAction *>(action)) : nullptr;
    return button ? button->mapTo(&window, button->rect().center()) : QPoint(-1, -1);
}

}

// Sending user name and password from the window program into the application used before it,
// with fluxbox switching back on Alt+Tab.
class TestSendKeystrokesX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void sendsUserNameTabAndPasswordIntoTheApplicationUsedBefore();

private:
    X11Desktop m_desktop;
    Fluxbox m_windowManager;
};

void TestSendKeystrokesX11::initTestCase()
{
    QVERIFY2(m_desktop.IsOpen(), "needs an X display, e.g. xvfb-run");
    QString error;
    QVERIFY2(m_windowManager.Start(m_desktop, Fluxbox::Toolbar::WithNotificationArea, &error), qPrintable(error));
}

void TestSendKeystrokesX11::cleanupTestCase()
{
    m_windowManager.Stop();
}

void TestSendKeystrokesX11::sendsUserNameTabAndPasswordIntoTheApplicationUsedBefore()
{
    SekrovaUser user;
    QVERIFY(user.IsValid());
    const QString datafile = user.HomeFile(QStringLiteral("Passwords.skx"));
    const QString userName = QStringLiteral("j.doe@example.com");
    const QString password = QStringLiteral("h7!kQ2 z\u00E9\u00DF");
    QString error;
    QVERIFY2(user.CreateDatafile(datafile, kPassword,
                                 {QJsonObject{{QStringLiteral("description"), QStringLiteral("Webmail")},
                                              {QStringLiteral("username"), userName},
                                              {QStringLiteral("password"), password}}},
                                 &error),
             qPrintable(error));
    user.WriteSetting(QStringLiteral("StorageFileEntry"), datafile);
    QVERIFY(user.Start());
    QVERIFY(AnswerPasswordPrompt(m_desktop, user.Pid(), {kPassword}));
    const X11Desktop::WindowId mainWindow = WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle);
    QVERIFY(mainWindow != 0);

    // The user works in the form, then turns to Sekrova, whose only entry is selected.
    LoginForm form;
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QVERIFY(Focus(m_desktop, form.window.winId()));
    QTRY_VERIFY(form.userName->hasFocus());
    QVERIFY(Focus(m_desktop, mainWindow));

    const QPoint offset =
        ToolbarCommandOffset(QStringLiteral("SendUsernameAndPasswordButton"), m_desktop.SizeOf(mainWindow));
    QVERIFY(offset.x() >= 0);
    m_desktop.Click(m_desktop.OriginOf(mainWindow) + offset, 1);

    QTRY_COMPARE_WITH_TIMEOUT(form.password->text(), password, kWindowTimeoutMs);
    QCOMPARE(form.userName->text(), userName);
    QVERIFY(form.password->hasFocus());
    QVERIFY(form.window.isActiveWindow());
    // The paste is seen before the program lets go of Ctrl and V; ended any earlier, it would
    // leave them held down for the tests that use the display next.
    QVERIFY(QTest::qWaitFor([this] { return !m_desktop.AnyKeyDown(); }, kWindowTimeoutMs));
}

QTEST_MAIN(TestSendKeystrokesX11)
#include "tst_SendKeystrokesX11.moc"
