/*
 * End-to-end test of the system keystroke sender on a real X11 display. It shows Qt forms, plays
 * sequences that put text on the clipboard and press Ctrl+V, Tab or Alt+Tab, then checks what
 * landed in each field. initTestCase fails if a window manager is already running. It then starts
 * its own with a temporary HOME, polls until that manager advertises itself, and only then creates
 * the sender. cleanupTestCase destroys the sender before killing the window manager. Play blocks
 * each test until the sender emits Finished or ten seconds pass.
 */
#include "platform/Clipboard.h"
#include "platform/KeystrokeSender.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace {

// A small form with two fields, standing in for the application the user types into.
struct Form
{
    QWidget window;
    // Both line edits are children of window, so they are destroyed with it.
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *second = new QLineEdit(&window);

    explicit Form(const QString &title)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.setWindowTitle(title);
        window.resize(300, 100);
    }

    // Returns true only once the window manager has made the window active. The pasted keystrokes
    // go to whichever window has focus, so the tests stop early when this fails.
    bool ShowActive()
    {
        window.show();
        window.activateWindow();
        window.raise();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Detects a running window manager by reading _NET_SUPPORTING_WM_CHECK on the root window of the
// default display. A non-empty window property counts as running. It returns false when the
// connection fails or either reply is missing. The 24 passed to xcb_intern_atom is the length of
// that atom name.
bool WindowManagerRuns()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
    bool runs = false;
    if (atom != nullptr) {
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        // A missing reply or a zero-length value both mean no window manager has set the property.
        runs = property != nullptr && xcb_get_property_value_length(property) > 0;
        std::free(property);
    }
    std::free(const_cast<xcb_intern_atom_reply_t *>(atom));
    xcb_disconnect(connection);
    return runs;
}

}

// Runs under Xvfb with a window manager of its own (fluxbox, for Alt+Tab). The clipboard is
// served by this process, which lives until every paste is done.
class TestKeystrokeSenderX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pastesAndTabsIntoTheFocusedForm();
    void altTabReturnsToTheWindowUsedBefore();

private:
    bool Play(const KeystrokeSequence &sequence);

    QTemporaryDir m_home;
    QProcess m_windowManager;
    SystemClipboard m_clipboard;
    std::unique_ptr<KeystrokeSender> m_sender;
};

void TestKeystrokeSenderX11::initTestCase()
{
    // Requiring no window manager ensures the one started here, with the configuration below, is
    // the one that decides focus.
    QVERIFY2(!WindowManagerRuns(), "the test starts its own window manager");
    QVERIFY(m_home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing HOME at the temporary directory makes the window manager read the overlay file
    // written below.
    environment.insert(QStringLiteral("HOME"), m_home.path());
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    // No wallpaper: fbsetbg's error window would take the focus from the forms under test.
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral(".fluxbox")));
    QFile overlay(QDir(m_home.path()).filePath(QStringLiteral(".fluxbox/overlay")));
    QVERIFY(overlay.open(QIODevice::WriteOnly) && overlay.write("background: none\n") > 0);
    overlay.close();
    m_windowManager.start(QStringLiteral("fluxbox"), {});
    QVERIFY2(m_windowManager.waitForStarted(), "fluxbox is needed");
    // waitForStarted only says the process launched, so this polls for up to 20 seconds until the
    // manager sets its check property.
    QTRY_VERIFY_WITH_TIMEOUT(WindowManagerRuns(), 20000);

    // The sender is created only after the window manager is up, and it must report itself
    // available.
    m_sender = CreateSystemKeystrokeSender();
    QVERIFY(m_sender->IsAvailable());
}

void TestKeystrokeSenderX11::cleanupTestCase()
{
    // The sender is destroyed before the window manager is killed.
    m_sender.reset();
    // fluxbox often sits on SIGTERM for seconds; it keeps nothing worth a clean exit here.
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.kill();
        m_windowManager.waitForFinished();
    }
}

bool TestKeystrokeSenderX11::Play(const KeystrokeSequence &sequence)
{
    // The spy is attached before Send so that an early Finished is still counted. Play is false if
    // Send refuses the sequence or Finished does not arrive within 10 seconds.
    QSignalSpy finished(m_sender.get(), &KeystrokeSender::Finished);
    return m_sender->Send(sequence) && finished.wait(10000);
}

void TestKeystrokeSenderX11::pastesAndTabsIntoTheFocusedForm()
{
    Form form(QStringLiteral("login form"));
    QVERIFY(form.ShowActive());
    // The first field gets focus so that the first paste lands in it and the Tab moves on to the
    // second.
    form.first->setFocus();

    // What sending user name and password does, once the form is in front.
    QVERIFY(Play(KeystrokeSequence()
                     .PutOnClipboard(m_clipboard, QStringLiteral("jane.doe"))
                     .Press(Keystroke::CtrlV)
                     .Pause(250)
                     .Press(Keystroke::Tab)
                     .Pause(250)
                     .PutOnClipboard(m_clipboard, QStringLiteral("s3cr\u00E9t pass"))
                     .Press(Keystroke::CtrlV)));

    // The keystrokes reach the form asynchronously through the display, so the text is polled. The
    // non-ASCII character checks that the text travels on the clipboard intact.
    QTRY_COMPARE(form.second->text(), QStringLiteral("s3cr\u00E9t pass"));
    QCOMPARE(form.first->text(), QStringLiteral("jane.doe"));
    // Focus in the second field shows that the Tab keystroke reached the form.
    QVERIFY(form.second->hasFocus());
}

void TestKeystrokeSenderX11::altTabReturnsToTheWindowUsedBefore()
{
    Form target(QStringLiteral("used before"));
    QVERIFY(target.ShowActive());
    target.first->setFocus();
    // The second form becomes active last, so Alt+Tab has to return to the form that was active
    // before it.
    Form sekrova(QStringLiteral("sending window"));
    QVERIFY(sekrova.ShowActive());

    QVERIFY(Play(KeystrokeSequence()
                     .PutOnClipboard(m_clipboard, QStringLiteral("jane.doe"))
                     .Press(Keystroke::AltTab)
                     .Press(Keystroke::CtrlV)));

    QTRY_VERIFY(target.window.isActiveWindow());
    QTRY_COMPARE(target.first->text(), QStringLiteral("jane.doe"));
    // Nothing may be pasted into the window that was active when the sequence started.
    QVERIFY(sekrova.first->text().isEmpty());
}

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need.
QTEST_MAIN(TestKeystrokeSenderX11)
#include "tst_KeystrokeSenderX11.moc"
