/*
 * Drives the main window's datafile commands (new, open, recent, rename, password change and exit)
 * against copies of fixture datafiles, answering file dialogs, password prompts and message boxes
 * from queues set up before each command. Afterwards the tests read the file on disk, the window's
 * current path, the stored settings and the listed rows to see what changed and what was kept.
 */
#include "MainWindowFixture.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "store/DatafileMarker.h"
#include "store/DatafileSession.h"
#include "store/FileManager.h"
#include "store/Windows1252.h"

#include <QFile>
#include <QTest>

using MessageBoxes::Answer;
using MessageBoxes::Testing::QueueAnswer;
using MessageBoxes::Testing::Shown;

namespace {

// An unreadable file gives an empty array, so comparisons treat it like an empty file.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Opens(const QString &path, const QByteArray &password)
{
    // Passwords in the tests are byte arrays; they are decoded from the single-byte form before
    // the store checks whether the file opens with them.
    return DatafileSession::PasswordOpens(path, Windows1252::Decode(password));
}

}

class TestDatafileCommands : public QObject
{
    Q_OBJECT

private:
    // A window with basic.dat open and one other datafile in its recent list.
    std::unique_ptr<MainWindowFixture> Started()
    {
        // The recent entry names a file that is never created, which the recent-menu test relies
        // on.
        auto fixture = std::make_unique<MainWindowFixture>();
        fixture->Settings().WriteSettingAt(SettingName::RecentFilesEntry, 0, fixture->PathOf(QStringLiteral("other.skx")));
        if (!fixture->StartWith(fixture->CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")))
            return nullptr;
        return fixture;
    }

private Q_SLOTS:
    void newDatafileBecomesCurrent()
    {
        const auto fixture = Started();
        const QString path = fixture->PathOf(QStringLiteral("fresh.skx"));
        // Answers are queued before the command runs, since each dialog it opens takes the next
        // one: the file dialog gets the path, and the password prompt gets two null strings, an
        // empty password typed twice.
        FileDialogs::Testing::QueueAnswer(path);
        fixture->Dialogs().EnterPasswords({QString(), QString()});

        fixture->Window().FileNewDatabaseMenuClick();

        const auto request = FileDialogs::Testing::Shown().first().request;
        QCOMPARE(request.title, QStringLiteral("Specify new datafile to be used."));
        QCOMPARE(request.fileName, QStringLiteral("Sekrova_V25.skx"));
        QCOMPARE(request.folder, fixture->Folder());
        // The new file opens with an empty password, holds no entries, and has become both the
        // stored current datafile and the first recent entry.
        QVERIFY(Opens(path, QByteArray()));
        QVERIFY(fixture->ListRows().isEmpty());
        QCOMPARE(fixture->Window().DatafilePath(), path);
        QCOMPARE(fixture->Settings().ReadSetting(SettingName::StorageFileEntry), path);
        QCOMPARE(fixture->Settings().ReadSettingAt(SettingName::RecentFilesEntry, 0), path);
    }

    void newDatafileOverAnExistingFileAsksFirst()
    {
        const auto fixture = Started();
        const QString existing = fixture->CopyFixture(QStringLiteral("empty.dat"));
        const QByteArray before = Bytes(existing);
        FileDialogs::Testing::QueueAnswer(existing);
        // No answers the overwrite question; the existing file keeps its bytes and the three rows
        // of the open datafile stay listed.
        QueueAnswer(Answer::No);

        fixture->Window().FileNewDatabaseMenuClick();

        QCOMPARE(Shown().first().caption, QStringLiteral("Datafile exists!"));
        QCOMPARE(Shown().first().text, QStringLiteral("Are you sure you want to overwrite the datafile\r\n\"") + existing
                                           + QStringLiteral("\"?"));
        QCOMPARE(Bytes(existing), before);
        QCOMPARE(fixture->ListRows().size(), 3);
    }

    void newDatafileThatCannotBeWrittenKeepsTheOpenOne()
    {
        const auto fixture = Started();
        const QString open = fixture->Window().DatafilePath();
        // The chosen path lies in a folder that does not exist, so the save fails after the
        // passwords are entered; Ok dismisses the error box.
        FileDialogs::Testing::QueueAnswer(fixture->PathOf(QStringLiteral("no/such/folder/new.skx")));
        fixture->Dialogs().EnterPasswords({QStringLiteral("pw"), QStringLiteral("pw")});
        QueueAnswer(Answer::Ok);

        fixture->Window().FileNewDatabaseMenuClick();

        QCOMPARE(Shown().first().caption, QStringLiteral("Datafile not created!"));
        QCOMPARE(fixture->Window().DatafilePath(), open);
        QCOMPARE(fixture->ListRows().size(), 3);
        // The stored current datafile is unchanged too, not only the window's path.
        QCOMPARE(fixture->Settings().ReadSetting(SettingName::StorageFileEntry), open);
    }

    void newDatafileWithoutPassword()
    {
        const auto fixture = Started();
        FileDialogs::Testing::QueueAnswer(fixture->PathOf(QStringLiteral("fresh.skx")));
        // Cancelling the password prompt must stop creation before any file appears.
        fixture->Dialogs().Cancel();
        QueueAnswer(Answer::Ok);

        fixture->Window().FileNewDatabaseMenuClick();

        QCOMPARE(Shown().first().text, QStringLiteral("Can not open a new datafile without a valid password.\r\n\r\n"
                                                      "No datafile will be created.\r\n"));
        QVERIFY(!QFile::exists(fixture->PathOf(QStringLiteral("fresh.skx"))));
    }

    void openAnotherDatafile()
    {
        const auto fixture = Started();
        const QString other = fixture->CopyFixture(QStringLiteral("empty.dat"));
        FileDialogs::Testing::QueueAnswer(other);
        // One password answers the open prompt; the opened empty datafile becomes current and
        // first in the recent list.
        fixture->Dialogs().EnterPasswords({QStringLiteral("secret")});

        fixture->Window().FileOpenDatabaseMenuClick();

        QCOMPARE(FileDialogs::Testing::Shown().first().request.title, QStringLiteral("Specify datafile to be used."));
        QVERIFY(fixture->ListRows().isEmpty());
        QCOMPARE(fixture->Settings().ReadSetting(SettingName::StorageFileEntry), other);
        QCOMPARE(fixture->Settings().ReadSettingAt(SettingName::RecentFilesEntry, 0), other);
    }

    void openingAnOlderDatafileConvertsItToItsNewName()
    {
        const auto fixture = Started();
        const QString old = fixture->CopyFixture(QStringLiteral("legacy.dat"));
        fixture->Dialogs().EnterPasswords({QStringLiteral("oldtimer")});
        // Ok dismisses the conversion notice.
        QueueAnswer(Answer::Ok);

        fixture->Window().OpenDataFile(old);

        // The converted file keeps the folder and base name with the new extension. The old file
        // is gone, and the new one opens with the same password and lists its two entries.
        const QString converted = fixture->PathOf(QStringLiteral("legacy.skx"));
        QCOMPARE(Shown().first().caption, QStringLiteral("Converting datafile."));
        QVERIFY(!QFile::exists(old));
        QVERIFY(Opens(converted, "oldtimer"));
        QCOMPARE(fixture->Window().DatafilePath(), converted);
        QCOMPARE(fixture->Settings().ReadSetting(SettingName::StorageFileEntry), converted);
        QCOMPARE(fixture->Settings().ReadSettingAt(SettingName::RecentFilesEntry, 0), converted);
        QCOMPARE(fixture->ListRows().size(), 2);
    }

    void openingCancelledOrFailedKeepsTheCurrentDatafile()
    {
        const auto fixture = Started();
        const QString current = fixture->Window().DatafilePath();
        const QString broken = fixture->PathOf(QStringLiteral("broken.skx"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Encrypted with the marker and a version line but only two further lines, so it decrypts
        // with "pw" yet opening is expected to report it as erroneous.
        file.write(FileManager(DatafileMarker()).Encrypt(DatafileMarker() + "\r\nVersion:2.5\r\nonly\r\ntwo\r\n", "pw"));
        file.close();

        // Another instance may have named another datafile in the settings meanwhile.
        fixture->Settings().WriteSetting(SettingName::StorageFileEntry, fixture->PathOf(QStringLiteral("other.skx")));
        fixture->Dialogs().Cancel();
        // Cancelling the prompt keeps the current datafile; only the window's path is checked at
        // this step.
        fixture->Window().OpenDataFile(fixture->CopyFixture(QStringLiteral("empty.dat")));
        QCOMPARE(fixture->Window().DatafilePath(), current);
        // The setting is put back so the later check shows the failed open does not overwrite it.
        fixture->Settings().WriteSetting(SettingName::StorageFileEntry, current);
        fixture->Dialogs().EnterPasswords({QStringLiteral("pw")});
        QueueAnswer(Answer::Ok);
        fixture->Window().OpenDataFile(broken);

        QCOMPARE(Shown().first().caption, QStringLiteral("Erroneous data file."));
        QCOMPARE(fixture->Window().DatafilePath(), current);
        QCOMPARE(fixture->Settings().ReadSetting(SettingName::StorageFileEntry), current);
        QCOMPARE(fixture->ListRows().size(), 3);
        // After the failed open the window still has its datafile loaded, with its three rows.
        QVERIFY(fixture->Window().IsDatafileLoaded());
    }

    void missingRecentFileIsReported()
    {
        const auto fixture = Started();
        QueueAnswer(Answer::Ok);

        // Index 1 is the missing file: after the start the opened datafile takes entry 0 and
        // pushes the seeded entry down.
        fixture->Window().RecentMenuClick(1);

        const QString missing = fixture->PathOf(QStringLiteral("other.skx"));
        QCOMPARE(Shown().first().caption, QStringLiteral("File is missing."));
        QCOMPARE(Shown().first().text, QStringLiteral("The specified file does not exist.\r\n\"") + missing
                                           + QStringLiteral("\"\r\nPlease specify another file.\r\n\r\n"));
        // The missing file stays in the recent list; reporting it does not remove it.
        QCOMPARE(fixture->Settings().ReadSettingAt(SettingName::RecentFilesEntry, 1), missing);
    }

    void changeOfNameMovesTheDatafile()
    {
        const auto fixture = Started();
        const QString old = fixture->Window().DatafilePath();
        const QString renamed = fixture->PathOf(QStringLiteral("renamed.skx"));
        FileDialogs::Testing::QueueAnswer(renamed);

        fixture->Window().ChangeStorageFileMenuClick();

        // The file dialog offers the current path as the file name.
        QCOMPARE(FileDialogs::Testing::Shown().first().request.fileName, old);
        // The file is moved, not copied: the old path is gone and the new one opens with the same
        // password.
        QVERIFY(!QFile::exists(old));
        QVERIFY(Opens(renamed, "kestrel-42"));
        QCOMPARE(fixture->Settings().ReadSetting(SettingName::StorageFileEntry), renamed);
        // The renamed path replaces the old one at the head of the recent list, the other entry
        // stays second, and the third slot holds the unset marker text.
        QCOMPARE(fixture->Settings().ReadSettingAt(SettingName::RecentFilesEntry, 0), renamed);
        QCOMPARE(fixture->Settings().ReadSettingAt(SettingName::RecentFilesEntry, 1),
                 fixture->PathOf(QStringLiteral("other.skx")));
        QCOMPARE(fixture->Settings().ReadSettingAt(SettingName::RecentFilesEntry, 2), QStringLiteral("entry_not_set"));
    }

    void changeOfNameToTheCurrentFileJustSavesIt()
    {
        const auto fixture = Started();
        const QString current = fixture->Window().DatafilePath();
        FileDialogs::Testing::QueueAnswer(current);
        // Yes answers the one message box this case is expected to show; the file stays the
        // current one and still opens.
        QueueAnswer(Answer::Yes);

        fixture->Window().ChangeStorageFileMenuClick();

        QVERIFY(Opens(current, "kestrel-42"));
        QCOMPARE(fixture->Window().DatafilePath(), current);
    }

    void changeOfNameThatCannotBeWrittenKeepsTheFile()
    {
        const auto fixture = Started();
        const QString current = fixture->Window().DatafilePath();
        // A path under a missing folder makes the write fail; the file keeps its place and still
        // opens with its password.
        FileDialogs::Testing::QueueAnswer(fixture->PathOf(QStringLiteral("missing/folder/x.skx")));
        QueueAnswer(Answer::Ok);

        fixture->Window().ChangeStorageFileMenuClick();

        QCOMPARE(Shown().first().caption, QStringLiteral("Datafile not written!"));
        QVERIFY(Opens(current, "kestrel-42"));
        QCOMPARE(fixture->Window().DatafilePath(), current);
    }

    void changePassword_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("passwordAfter");
        // typed fills the prompt's three fields with the current, new and repeated password.
        // passwordAfter is what the file must open with afterwards, in byte form that Opens
        // decodes, so a typed non-ASCII password is checked as stored.
        QTest::newRow("changed") << QStringList{QStringLiteral("kestrel-42"), QStringLiteral("n€w"), QStringLiteral("n€w")}
                                 << "Password's changed!" << "Password has been changed!\r\n" << QByteArray("n\x80w");
        // A wrong current password or a mismatched repeat both leave the file opening with the old
        // password.
        QTest::newRow("wrong current") << QStringList{QStringLiteral("nope"), QStringLiteral("a"), QStringLiteral("a")}
                                       << "Password incorrect!"
                                       << "Specified password incorrect!\r\nPassword will NOT be changed."
                                       << QByteArray("kestrel-42");
        QTest::newRow("mismatch") << QStringList{QStringLiteral("kestrel-42"), QStringLiteral("a"), QStringLiteral("b")}
                                  << "Passwords mismatch!"
                                  << "Mismatch of repeated password!\r\nPassword will NOT be changed."
                                  << QByteArray("kestrel-42");
    }
    void changePassword()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QByteArray, passwordAfter);
        const auto fixture = Started();
        fixture->Dialogs().EnterPasswords(typed);
        QueueAnswer(Answer::Ok);

        fixture->Window().ChangePasswordMenuClick();

        QCOMPARE(Shown().first().caption, caption);
        QCOMPARE(Shown().first().text, text);
        QVERIFY(Opens(fixture->Window().DatafilePath(), passwordAfter));
    }

    void exitMakesTheBackupWhenAsked_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("backup");
        // Only the exact upper-case TRUE turns the backup on; lower case counts as off.
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("lower case") << "true" << false;
    }
    void exitMakesTheBackupWhenAsked()
    {
        QFETCH(QString, setting);
        QFETCH(bool, backup);
        const auto fixture = Started();
        fixture->Settings().WriteSetting(SettingName::MakeBackUpFilesEntry, setting);

        fixture->Window().FileExitMenuClick();

        const QString path = fixture->Window().DatafilePath();
        // The backup sits next to the datafile with .backup appended and, when made, matches it
        // byte for byte.
        QCOMPARE(QFile::exists(path + QStringLiteral(".backup")), backup);
        if (backup)
            QCOMPARE(Bytes(path + QStringLiteral(".backup")), Bytes(path));
    }
};

QTEST_MAIN(TestDatafileCommands)
#include "tst_DatafileCommands.moc"
