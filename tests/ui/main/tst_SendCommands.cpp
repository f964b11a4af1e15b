/*
 * Checks the main window's three send commands, which type a selected entry's user name, password
 * or both into another application. They do this through the clipboard and simulated keystrokes.
 * Started opens basic.dat and selects an entry. The data-driven send test then compares the
 * fixture's keystroke log and final clipboard text with each row. The last test makes keystrokes
 * unavailable and expects only a warning box. Message boxes are recorded by MessageBoxes::Testing,
 * and their answers are queued before the command runs.
 */
#include "EntryTesting.h"
#include "MainWindowFixture.h"

#include "platform/MessageBoxes.h"

#include <QTest>

using MessageBoxes::Answer;
using MessageBoxes::Testing::QueueAnswer;
using MessageBoxes::Testing::Shown;
using MessageBoxes::Testing::ShownBox;

namespace {

// Splits an expected keystroke script at each comma, so no single step may contain a comma. For
// example, "a,Alt+Tab" becomes {"a", "Alt+Tab"}.
QStringList Steps(const char *commaSeparated)
{
    return QString::fromLatin1(commaSeparated).split(QLatin1Char(','));
}

}

class TestSendCommands : public QObject
{
    Q_OBJECT

private:
    // basic.dat with "Online banking" (user 40012345, password pa55-w0rd) selected and masked.
    static std::unique_ptr<MainWindowFixture> Started()
    {
        auto fixture = std::make_unique<MainWindowFixture>();
        // Returns null if start-up fails, so every caller must QVERIFY the result before using it.
        if (!fixture->StartWith(fixture->CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")))
            return nullptr;
        // Index 1 is the "Online banking" entry whose values the expected rows below contain.
        fixture->Window().SelectEntry(1);
        return fixture;
    }

private Q_SLOTS:
    void send_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<QString>("clipboardAfter");
        QTest::newRow("user name") << "SendUserNameButton" << Steps("clipboard 40012345,Alt+Tab,Ctrl+V") << "40012345";
        QTest::newRow("password") << "SendPasswordButton" << Steps("clipboard pa55-w0rd,Alt+Tab,Ctrl+V") << "pa55-w0rd";
        // One Alt+Tab only: the other application is in front for the password already.
        QTest::newRow("both") << "SendUsernameAndPasswordButton"
                              << Steps("clipboard 40012345,Alt+Tab,Ctrl+V,pause 250,Tab,pause 250,"
                                       "clipboard pa55-w0rd,Ctrl+V")
                              << "pa55-w0rd";
    }
    void send()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, played);
        QFETCH(QString, clipboardAfter);
        const auto fixture = Started();
        QVERIFY(fixture);
        // The entry starts masked, so the rows show that the real user name and password are typed
        // even while hidden on screen.
        QVERIFY(IsMasked(fixture->Window()));

        // Trigger takes the button's object name as a C string, hence the Latin-1 conversion.
        Trigger(fixture->Window(), command.toLatin1().constData());

        QCOMPARE(fixture->Keystrokes().Log(), played);
        // The clipboard keeps the last text put on it. For "both", that is the password.
        QCOMPARE(fixture->Clipboard().GetText(), clipboardAfter);
        // A successful send shows no message box.
        QVERIFY(Shown().isEmpty());
    }

    void sendingWhereTheDesktopRefusesSaysSo()
    {
        const auto fixture = Started();
        QVERIFY(fixture);
        fixture->Keystrokes().SetAvailable(false);
        // One Ok is queued for the single warning this test expects.
        QueueAnswer(Answer::Ok);

        Trigger(fixture->Window(), "SendUsernameAndPasswordButton");

        QCOMPARE(Shown(), (QList<ShownBox>{
                              {QStringLiteral("Not available!"),
                               QStringLiteral("This desktop does not let programs type into other applications.\r\n"
                                              "Copy the text to the clipboard and paste it instead."),
                               MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok}}));
        // Nothing is typed at all when the desktop refuses simulated keystrokes.
        QVERIFY(fixture->Keystrokes().Log().isEmpty());
        // Not even the clipboard is touched: the user is told to copy by hand.
        QVERIFY(fixture->Clipboard().History().isEmpty());
    }
};

QTEST_MAIN(TestSendCommands)
#include "tst_SendCommands.moc"
