/*
 * Exercises start-up of the main window through FormCreate and the fixture's StartWith. The tests
 * cover the password prompt and its three-attempt limit, cancelling, and first-run creation of a
 * default datafile. They also cover a command-line path, conversion of an older datafile and
 * rejection of a malformed one. Each test queues password-dialog input and message-box answers in
 * the order start-up asks for them, then makes the call. It then checks the boxes recorded by
 * Shown, the settings written, the rows listed and the datafile's bytes.
 */
#include "MainWindowFixture.h"

#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "store/DatafileMarker.h"
#include "store/DatafileSession.h"
#include "store/StrongContainer.h"
#include "store/FileManager.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using MessageBoxes::Testing::QueueAnswer;
using MessageBoxes::Testing::Shown;
using MessageBoxes::Testing::ShownBox;

namespace {

// Reads the whole file, or returns an empty array if it cannot be opened. A missing file therefore
// compares equal to an empty one.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the expected record of a warning box with a single Ok button, in the form Shown()
// reports.
ShownBox Warning(const char *caption, const char *text)
{
    return {QLatin1String(caption), QLatin1String(text), MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok};
}

}

class TestStartUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeWrongPasswordsEndStartUp()
    {
        MainWindowFixture fixture;
        const QString path = fixture.CopyFixture(QStringLiteral("basic.dat"));
        const QByteArray before = Bytes(path);
        fixture.Settings().WriteSetting(SettingName::StorageFileEntry, path);
        // Each attempt queues one wrong password and one Ok for its warning. The third failure
        // shows "Access violation!" instead and takes the third Ok.
        for (int i = 0; i < 3; ++i) {
            fixture.Dialogs().EnterPasswords({QStringLiteral("wrong")});
            QueueAnswer(MessageBoxes::Answer::Ok);
        }

        // FormCreate returns false when start-up gives up. The empty list passes no command-line
        // path.
        QVERIFY(!fixture.Window().FormCreate({}));

        QCOMPARE(Shown(), (QList<ShownBox>{
                              Warning("Incorrect password!", "Incorrect password!\r\nPlease try again."),
                              Warning("Incorrect password!", "Incorrect password!\r\nPlease try again."),
                              Warning("Access violation!", "Max number of login attempts reached!\r\nWill terminate."),
                          }));
        // Failed attempts leave the datafile's bytes exactly as they were.
        QCOMPARE(Bytes(path), before);
    }

    void rightPasswordOnTheSecondAttempt()
    {
        MainWindowFixture fixture;
        fixture.Settings().WriteSetting(SettingName::StorageFileEntry, fixture.CopyFixture(QStringLiteral("basic.dat")));
        fixture.Dialogs().EnterPasswords({QStringLiteral("wrong")});
        QueueAnswer(MessageBoxes::Answer::Ok);
        fixture.Dialogs().EnterPasswords({QStringLiteral("kestrel-42")});

        QVERIFY(fixture.Window().FormCreate({}));
        // basic.dat holds three entries, and the second, correct password loads all of them.
        QCOMPARE(fixture.ListRows().size(), 3);
        QVERIFY(fixture.Window().IsDatafileLoaded());
    }

    void cancellingThePromptEndsStartUp()
    {
        MainWindowFixture fixture;
        fixture.Settings().WriteSetting(SettingName::StorageFileEntry, fixture.CopyFixture(QStringLiteral("basic.dat")));
        QString header;
        fixture.Dialogs().Then([&header](QDialog *dialog) {
            // The header is read before reject() so the test can check which prompt was on screen.
            header = dialog->findChild<QLabel *>(QStringLiteral("HeaderLabel"))->text();
            dialog->reject();
        });
        QueueAnswer(MessageBoxes::Answer::Ok);

        QVERIFY(!fixture.Window().FormCreate({}));
        QVERIFY(header.startsWith(QStringLiteral("Enter password to open the datafile,")));
        QCOMPARE(Shown(), (QList<ShownBox>{Warning("Password confirmation cancelled!",
                                                   "Password must be verified!\r\nWill terminate.")}));
    }

    void firstRunCreatesAnEmptyDatafile()
    {
        MainWindowFixture fixture;
        // No storage file is set, so this is a first run. The first pair of passwords differs and
        // draws the mismatch warning. The second pair matches and creates the datafile.
        fixture.Dialogs().EnterPasswords({QStringLiteral("new-pw"), QStringLiteral("other")});
        QueueAnswer(MessageBoxes::Answer::Ok);
        fixture.Dialogs().EnterPasswords({QStringLiteral("new-pw"), QStringLiteral("new-pw")});

        // The command-line path is ignored here, and the new datafile is created as
        // PwdDatabase.skx in the fixture's directory.
        QVERIFY(fixture.Window().FormCreate({QStringLiteral("/ignored/on/first/run.skx")}));

        const QString path = fixture.PathOf(QStringLiteral("PwdDatabase.skx"));
        QCOMPARE(Shown(), (QList<ShownBox>{Warning("Passwords mismatch!",
                                                   "The two specified passwords did not match!\r\nPlease try again.")}));
        // The created datafile is in the strong container and opens with the password chosen.
        QVERIFY(StrongContainer::IsStrong(Bytes(path)));
        QVERIFY(DatafileSession::PasswordOpens(path, QStringLiteral("new-pw")));
        // First run also writes the storage path, the prompt flag "TRUE", a description column
        // width of 35 and recent slot 0.
        QCOMPARE(fixture.Settings().ReadSetting(SettingName::StorageFileEntry), path);
        QCOMPARE(fixture.Settings().ReadSetting(SettingName::PromptForPasswordEntry), QStringLiteral("TRUE"));
        QCOMPARE(fixture.Settings().ReadSetting(SettingName::DescColumnWidthEntry), QStringLiteral("35"));
        QCOMPARE(fixture.Settings().ReadSettingAt(SettingName::RecentFilesEntry, 0), path);
        QVERIFY(fixture.ListRows().isEmpty());
        QVERIFY(fixture.Window().IsDatafileLoaded());
    }

    void firstRunCancelled()
    {
        MainWindowFixture fixture;
        // Cancelling the first-run prompt ends start-up with a warning, and no default datafile is
        // created.
        fixture.Dialogs().Cancel();
        QueueAnswer(MessageBoxes::Answer::Ok);

        QVERIFY(!fixture.Window().FormCreate({}));
        QCOMPARE(Shown(), (QList<ShownBox>{Warning("No password!",
                                                   "Can not start up without a valid password.\r\nWill terminate.")}));
        QVERIFY(!QFile::exists(fixture.PathOf(QStringLiteral("PwdDatabase.skx"))));
    }

    void firstRunOpensAnExistingDefaultDatafile()
    {
        MainWindowFixture fixture;
        // A PwdDatabase.skx already present makes first run ask for that file's password instead
        // of creating a new one. The header says an existing datafile was found.
        fixture.CopyFixture(QStringLiteral("basic.dat"), QStringLiteral("PwdDatabase.skx"));
        QString header;
        fixture.Dialogs().Then([&header](QDialog *dialog) {
            header = dialog->findChild<QLabel *>(QStringLiteral("HeaderLabel"))->text();
            dialog->findChild<QLineEdit *>(QStringLiteral("PasswordOneEdit"))->setText(QStringLiteral("kestrel-42"));
            dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        });

        QVERIFY(fixture.Window().FormCreate({}));
        QVERIFY(header.startsWith(QStringLiteral("An already existing datafile found")));
        QCOMPARE(fixture.ListRows().size(), 3);
    }

    void commandLinePathReplacesTheStoredOne()
    {
        MainWindowFixture fixture;
        const QString stored = fixture.CopyFixture(QStringLiteral("basic.dat"));
        const QString given = fixture.CopyFixture(QStringLiteral("empty.dat"));
        // The path given as an argument replaces the stored one, both in the settings and as the
        // datafile the window has open.
        QVERIFY(fixture.StartWith(stored, QStringLiteral("secret"), {given}));
        QCOMPARE(fixture.Settings().ReadSetting(SettingName::StorageFileEntry), given);
        QCOMPARE(fixture.Window().DatafilePath(), given);
    }

    void olderLayoutIsConvertedToItsNewName()
    {
        MainWindowFixture fixture;
        const QString old = fixture.CopyFixture(QStringLiteral("legacy.dat"));
        // One Ok for the "Converting datafile." box shown while the older datafile is converted.
        QueueAnswer(MessageBoxes::Answer::Ok);
        QVERIFY(fixture.StartWith(old, QStringLiteral("oldtimer")));

        // Conversion writes legacy.skx beside the old file and removes legacy.dat. The window, the
        // settings and the two listed rows all follow the new name.
        const QString converted = fixture.PathOf(QStringLiteral("legacy.skx"));
        QCOMPARE(Shown().first().caption, QStringLiteral("Converting datafile."));
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(converted));
        QCOMPARE(fixture.Window().DatafilePath(), converted);
        QCOMPARE(fixture.Settings().ReadSetting(SettingName::StorageFileEntry), converted);
        QCOMPARE(fixture.ListRows().size(), 2);
    }

    void malformedDatafileLeavesNothingLoaded()
    {
        MainWindowFixture fixture;
        const QString path = fixture.PathOf(QStringLiteral("bad.skx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Encrypts a marker, a version line and two stray lines with "pw". The password opens the
        // file, but its contents are rejected.
        file.write(FileManager(DatafileMarker()).Encrypt(DatafileMarker() + "\r\nVersion:2.5\r\nonly\r\ntwo\r\n", "pw"));
        file.close();
        const QByteArray before = Bytes(path);
        QueueAnswer(MessageBoxes::Answer::Ok);

        // StartWith still succeeds. Start-up goes on with nothing loaded, and the info panel says
        // so.
        QVERIFY(fixture.StartWith(path, QStringLiteral("pw")));

        QCOMPARE(Shown(), (QList<ShownBox>{{QStringLiteral("Erroneous data file."),
                                            QStringLiteral("Data file, \"") + path
                                                + QStringLiteral("\"was incorrect, no data will be displayed!"),
                                            MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok}}));
        QVERIFY(!fixture.Window().IsDatafileLoaded());
        QCOMPARE(fixture.Panel("InfoPanel")->text(), QStringLiteral("No data file loaded."));
        // The rejected datafile is not rewritten.
        QCOMPARE(Bytes(path), before);
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_StartUp.moc"
