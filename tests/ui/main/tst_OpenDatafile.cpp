/*
 * Qt Test cases for how the main window copes when its datafile changes under it: an entry saved
 * by another session, a file moved away before an unlock, and a file cut short before exit while
 * backups are on. AddEntryElsewhere opens the same file in a second DatafileSession with exclusive
 * access, adds an entry and saves. Message box answers are queued with QueueAnswer before the
 * action and read back afterwards through Shown.
 */
#include "EntryTesting.h"
#include "MainWindowFixture.h"

#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTest>

using MessageBoxes::Answer;
using MessageBoxes::Testing::QueueAnswer;
using MessageBoxes::Testing::Shown;

namespace {

const QString kPassword = QStringLiteral("kestrel-42");

// What another program (sekrova-cli, a second window) does: it adds an entry and saves.
void AddEntryElsewhere(const QString &path)
{
    // The key comes from the same password as a legacy one, and the session is opened for
    // exclusive access while the window has the file open.
    auto other = DatafileSession::Open(path, KeyMaterial::ForLegacyPassword(kPassword.toLatin1()),
                                       DatafileSession::Access::Exclusive)
                     .session;
    QVERIFY(other);
    other->Entries().Add(PasswordData("Added elsewhere", "u", "p", " ", -1, false, 3, QByteArrayList{}));
    QVERIFY(other->Save().Ok());
}

}

class TestOpenDatafile : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<MainWindowFixture> Started()
    {
        auto fixture = std::make_unique<MainWindowFixture>();
        fixture->Time().now = QDateTime(QDate(2000, 1, 1), QTime(12, 0)); // nothing of basic.dat expired yet
        if (!fixture->StartWith(fixture->CopyFixture(QStringLiteral("basic.dat")), kPassword))
            return nullptr;
        return fixture;
    }

private Q_SLOTS:
    // Moving Webmail down after another session has saved is not written: a message is shown, the
    // file keeps the other session's bytes, the list is reloaded with four rows, and only the
    // second move reaches the file.
    void aChangeMadeOutsideIsNeverWrittenOver()
    {
        const auto fixture = Started();
        QVERIFY(fixture);
        const QString path = fixture->Window().DatafilePath();
        AddEntryElsewhere(path);
        const QByteArray changedOutside = FileBytes(path);
        // Ok answers the single "Datafile changed!" message.
        QueueAnswer(Answer::Ok);

        fixture->Window().MoveEntryDownButtonClick();

        QCOMPARE(Shown().size(), 1);
        QCOMPARE(Shown().first().caption, QStringLiteral("Datafile changed!"));
        QCOMPARE(Shown().first().text, QStringLiteral("The datafile\r\n\"") + path
                                           + QStringLiteral("\"\r\nwas changed outside Sekrova and has been loaded "
                                                            "again.\r\nPlease make your last change again."));
        QCOMPARE(FileBytes(path), changedOutside);
        QCOMPARE(fixture->ListRows(), (QStringList{QStringLiteral("Webmail"), QStringLiteral("Online banking"),
                                                   QStringLiteral("Home router"), QStringLiteral("Added elsewhere")}));

        // The change made again is written, beside the other program's.
        fixture->Window().MoveEntryDownButtonClick();
        // Reopen reads the file fresh from disk, so this checks what was really saved.
        QCOMPARE(Descriptions(Reopen(path, kPassword.toLatin1())->Entries()),
                 (QStringList{QStringLiteral("Online banking"), QStringLiteral("Webmail"),
                              QStringLiteral("Home router"), QStringLiteral("Added elsewhere")}));
    }

    void aChangeMadeOutsideShowsAtOnce()
    {
        const auto fixture = Started();
        QVERIFY(fixture);
        fixture->Window().SelectEntry(1);
        // The window's file watcher; the spy waits up to 10 s of real time, since the watcher
        // hears of the change from the file system.
        auto *watcher = fixture->Window().findChild<QFileSystemWatcher *>();
        QVERIFY(watcher);
        QSignalSpy changed(watcher, &QFileSystemWatcher::fileChanged);

        AddEntryElsewhere(fixture->Window().DatafilePath());

        QVERIFY(changed.wait(10000));
        QCOMPARE(fixture->ListRows().size(), 4);
        // After the reload, row 1 is still the selected one, and no message is shown.
        QCOMPARE(SelectedRow(fixture->Window()), 1);
        QVERIFY(Shown().isEmpty());
    }

    // The datafile is renamed away before restoring; the unlock prompt only checks the password,
    // so it succeeds and shows no message.
    void relockNeedsNoDatafile()
    {
        const auto fixture = Started();
        QVERIFY(fixture);
        TMain &window = fixture->Window();
        window.show();
        window.MinimizeWindow();
        QCoreApplication::processEvents();
        QVERIFY(QFile::rename(window.DatafilePath(), fixture->PathOf(QStringLiteral("moved.skx"))));
        fixture->Dialogs().Then([](QDialog *dialog) {
            Type(dialog, "PasswordOneEdit", kPassword);
            Click(dialog, "OkButton");
        });

        window.TrayIconRestore();

        QVERIFY(!window.IsMinimized());
        QVERIFY(Shown().isEmpty());
    }

    void exitKeepsTheGoodBackupWhenTheDatafileIsDamaged()
    {
        const auto fixture = Started();
        QVERIFY(fixture);
        fixture->Settings().WriteSetting(SettingName::MakeBackUpFilesEntry, QStringLiteral("TRUE"));
        const QString path = fixture->Window().DatafilePath();
        QFile backup(path + QStringLiteral(".backup"));
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.write("the good backup");
        backup.close();
        // Cutting 30 bytes from the end leaves a file that no longer loads in full with its
        // password.
        QVERIFY(QFile::resize(path, FileBytes(path).size() - 30));
        QueueAnswer(Answer::Ok);

        fixture->Window().FileExitMenuClick();

        QCOMPARE(Shown().size(), 1);
        QCOMPARE(Shown().first().caption, QStringLiteral("Backup not made!"));
        QCOMPARE(Shown().first().text, QStringLiteral("The backup of the datafile\r\n\"") + path
                                           + QStringLiteral("\"\r\nwas not replaced: The datafile does not load in "
                                                            "full with its password.\r\nThe previous backup is kept."));
        // The backup still holds exactly what the test wrote, so exit did not replace it with the
        // damaged file.
        QCOMPARE(FileBytes(path + QStringLiteral(".backup")), QByteArray("the good backup"));
    }
};

QTEST_MAIN(TestOpenDatafile)
#include "tst_OpenDatafile.moc"
