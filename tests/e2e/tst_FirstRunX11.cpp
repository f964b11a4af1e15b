/*
 * Runs the program on an empty home, answers the new-password prompt and quits with Ctrl+Q. It
 * then checks the result on disk: the setting points at the default datafile, the file's
 * permissions are owner read and write only, the command-line tool opens it with the password, and
 * a .backup copy matches it byte for byte.
 */
#include "Fluxbox.h"
#include "SekrovaUser.h"
#include "UserActions.h"
#include "X11Desktop.h"

#include <QFile>
#include <QTest>

using namespace UserActions;

// The window program on a clean account, driven through the X server as a user would drive it.
class TestFirstRunX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void firstRunCreatesTheDatafileAndExitBacksItUp();

private:
    X11Desktop m_desktop;
    Fluxbox m_windowManager;
};

void TestFirstRunX11::initTestCase()
{
    QVERIFY2(m_desktop.IsOpen(), "needs an X display, e.g. xvfb-run");
    QString error;
    QVERIFY2(m_windowManager.Start(m_desktop, Fluxbox::Toolbar::WithNotificationArea, &error), qPrintable(error));
}

void TestFirstRunX11::cleanupTestCase()
{
    m_windowManager.Stop();
}

void TestFirstRunX11::firstRunCreatesTheDatafileAndExitBacksItUp()
{
    SekrovaUser user;
    QVERIFY(user.IsValid());
    const QString password = QStringLiteral("Tr0ub4dor&3 x");
    // No setting is written first, so this is the program's first run.
    QVERIFY(user.Start());

    // The two fields are the new password and its confirmation.
    QVERIFY2(AnswerPasswordPrompt(m_desktop, user.Pid(), {password, password}), "the new-password prompt");
    const X11Desktop::WindowId mainWindow = WaitForWindow(m_desktop, user.Pid(), kMainWindowTitle);
    QVERIFY(mainWindow != 0);
    // Ctrl+Q reaches only the focused window, so the main window must have the keyboard first.
    QVERIFY(Focus(m_desktop, mainWindow));
    m_desktop.PressChord({QStringLiteral("Control_L"), QStringLiteral("q")});

    QVERIFY(user.Program().waitForFinished(kWindowTimeoutMs));
    QCOMPARE(user.Program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(user.Program().exitCode(), 0);

    const QString datafile = user.HomeFile(QStringLiteral("PwdDatabase.skx"));
    QCOMPARE(user.ReadSetting(QStringLiteral("StorageFileEntry")), datafile);
    QFile data(datafile);
    QVERIFY(data.open(QIODevice::ReadOnly));
    // The user bits are masked out, so exactly ReadOwner | WriteOwner must remain: no group, other
    // or execute bits.
    QCOMPARE(data.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const SekrovaUser::CliResult listed =
        user.RunCli({QStringLiteral("list"), QStringLiteral("--password-stdin"), datafile}, password.toUtf8() + '\n');
    QVERIFY2(listed.status == 0, listed.err.constData());

    QFile backup(datafile + QStringLiteral(".backup"));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    // Neither file has been read yet, so both readAll calls return whole contents.
    QCOMPARE(backup.readAll(), data.readAll());
}

QTEST_MAIN(TestFirstRunX11)
#include "tst_FirstRunX11.moc"
