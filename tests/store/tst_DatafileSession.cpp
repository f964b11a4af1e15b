// One open datafile: a change of name never loses the file, nothing is written over
// another program's change, writers take turns, and the backup never takes a damaged file.
#include "StoreTestSupport.h"

#include "store/Backup.h"
#include "store/DatafileParser.h"
#include "store/DatafileRepairs.h"
#include "store/DatafileSession.h"
#include "store/FileLock.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"
#include "store/SafeFile.h"
#include "store/StoreNotifier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace StoreTest;

namespace {

// Every helper and test uses this password, so sessions opened with Key() can read the files that
// the tests encrypt with kPassword.
const QByteArray kPassword("pw");

KeyMaterial Key()
{
    return KeyMaterial::ForLegacyPassword(kPassword);
}

PasswordData MakeEntry(const QByteArray &description)
{
    // Only the description varies and the other fields stay fixed, so the tests tell entries apart
    // by description alone, as Descriptions does.
    return PasswordData(description, "u", "p", " ", -1, false, 3, QByteArrayList{});
}

std::unique_ptr<DatafileSession> OpenSession(const QString &path,
                                             DatafileSession::Access access = DatafileSession::Access::ReadWrite)
{
    // The status and error of the open result are dropped; Descriptions checks the pointer for
    // null, while the tests dereference it directly and so rely on the open succeeding.
    return DatafileSession::Open(path, Key(), access).session;
}

QByteArrayList Descriptions(const QString &path)
{
    QByteArrayList descriptions;
    // A separate read-only session reads what is on disk rather than the caller's in-memory
    // entries; if the open fails, the loop never runs and an empty list comes back, which then
    // fails the comparison.
    const auto session = OpenSession(path, DatafileSession::Access::ReadOnly);
    for (int i = 0; session && i < session->Entries().GetCount(); ++i)
        descriptions << session->Entries().Get(i)->GetDescription();
    return descriptions;
}

}

// Each private slot is a Qt Test case; a slot ending in _data fills a table, and QTest runs the
// matching slot once per row, fetching the columns with QFETCH.
class TestDatafileSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeOfNameToAnotherNameOfTheSameFileKeepsIt_data()
    {
        QTest::addColumn<QString>("newName"); // relative to the test folder
        // Every row reaches real/data.skx by another path: a symbolic link, a path through a
        // linked folder, or the same path, so the rename lands on the file itself.
        QTest::newRow("a symbolic link to the datafile") << "link.skx";
        QTest::newRow("the datafile through a linked folder") << "linked/data.skx";
        QTest::newRow("the datafile's own name") << "real/data.skx";
    }
    void changeOfNameToAnotherNameOfTheSameFileKeepsIt()
    {
        QFETCH(QString, newName);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        const QString path = dir.filePath(QStringLiteral("real/data.skx"));
        WriteBytes(path, EncryptDatafile(Header() + Entry("kept"), kPassword));
        // The links to the file and to its folder exist before the session opens, so ChangeName
        // meets the file already reachable under several names.
        QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link.skx"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("linked"))));
        const auto session = OpenSession(path);

        const DatafileSession::WriteResult result = session->ChangeName(dir.filePath(newName));

        QVERIFY2(result.Ok(), qPrintable(result.error));
        // Both the old and the new name must still read back the entry, showing that the rename
        // neither removed the file nor emptied it.
        QCOMPARE(Descriptions(path), QByteArrayList{"kept"});
        QCOMPARE(Descriptions(dir.filePath(newName)), QByteArrayList{"kept"});
    }

    void changeOfNameMovesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.skx"));
        WriteBytes(path, EncryptDatafile(Header() + Entry("moved"), kPassword));
        const auto session = OpenSession(path);

        QVERIFY(session->ChangeName(dir.filePath(QStringLiteral("new.skx"))).Ok());

        // For a truly different name the old path is gone and Path() reports the new one, so later
        // writes go to the new file.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(session->Path(), dir.filePath(QStringLiteral("new.skx")));
        QCOMPARE(Descriptions(session->Path()), QByteArrayList{"moved"});
    }

    void nothingIsWrittenOverAnotherProgramsChange_data()
    {
        // The body picks the operation by number: 0 saves, 1 changes the key, 2 changes the name.
        QTest::addColumn<int>("operation");
        QTest::newRow("save") << 0;
        QTest::newRow("change of password") << 1;
        QTest::newRow("change of name") << 2;
    }
    void nothingIsWrittenOverAnotherProgramsChange()
    {
        QFETCH(int, operation);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.skx"));
        WriteBytes(path, EncryptDatafile(Header() + Entry("first"), kPassword));
        const auto window = OpenSession(path);
        // Two sessions on one file stand for two programs; `other` saves first, so `window`'s view
        // of the file is now stale.
        const auto other = OpenSession(path);
        other->Entries().Add(MakeEntry("theirs"));
        QVERIFY(other->Save().Ok());
        // Every refused operation must leave exactly these bytes on disk.
        const QByteArray theirs = ReadBytes(path);

        window->Entries().Add(MakeEntry("mine"));
        // For example, the row "change of password" carries 1, so the nested conditional calls
        // ChangeKey.
        const DatafileSession::WriteResult result =
            operation == 0   ? window->Save()
            : operation == 1 ? window->ChangeKey(KeyMaterial::ForLegacyPassword("new"))
                             : window->ChangeName(dir.filePath(QStringLiteral("new.skx")));

        QCOMPARE(result.status, DatafileSession::WriteResult::Status::ChangedOutside);
        QCOMPARE(ReadBytes(path), theirs);
        // A refused change of name must not create its target either.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("new.skx"))));
        // The refusal leaves the session marked as changed on disk; Reload clears the mark and
        // drops the unsaved "mine", which is why it is added again and appears only once in the
        // end.
        QVERIFY(window->ChangedOnDisk());
        QString error;
        QCOMPARE(window->Reload(nullptr, &error), DatafileSession::OpenResult::Status::Opened);
        QVERIFY(!window->ChangedOnDisk());
        window->Entries().Add(MakeEntry("mine"));
        QVERIFY(window->Save().Ok());
        QCOMPARE(Descriptions(path), (QByteArrayList{"first", "theirs", "mine"}));
    }

    // Only what the file holds counts: its times may change without its bytes, and its bytes
    // without its size or times.
    void saveChecksTheBytesOnDisk_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("refused");
        // In the first three rows the bytes change and the next Save must be refused; only in
        // "touch" do the bytes stay the same.
        QTest::newRow("rewritten in place, same size, times put back") << "in place" << true;
        QTest::newRow("replaced by a rename") << "rename" << true;
        QTest::newRow("cut short and written again") << "truncate" << true;
        QTest::newRow("its times changed only") << "touch" << false;
    }
    void saveChecksTheBytesOnDisk()
    {
        QFETCH(QString, change);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.skx"));
        WriteBytes(path, EncryptDatafile(Header() + Entry("first"), kPassword));
        const auto session = OpenSession(path);
        session->Entries().Add(MakeEntry("mine"));
        QVERIFY(session->Save().Ok());
        const QByteArray ours = ReadBytes(path);
        // Replacing "first" with "fifth" keeps the plaintext length, and the next line checks that
        // the encrypted copy has the same size, so size alone cannot reveal the change.
        const QByteArray theirs = EncryptDatafile(DecryptDatafile(ours, kPassword).replace("first", "fifth"), kPassword);
        QCOMPARE(theirs.size(), ours.size());

        QFile file(path);
        // The time is read before any write, so the in-place row can put it back and the touch row
        // can move it 60 seconds on.
        const QDateTime modified = QFileInfo(path).lastModified();
        if (change == QLatin1String("in place")) {
            // Opening without Truncate writes over the bytes from the start; since the sizes
            // match, every byte is replaced while the size stays the same.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(theirs), theirs.size());
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("rename")) {
            const QString other = dir.filePath(QStringLiteral("other.skx"));
            WriteBytes(other, theirs);
            // A new file is moved over the datafile's name, so the name now leads to other bytes
            // than the ones the session saved.
            QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        } else if (change == QLatin1String("truncate")) {
            // The file is emptied and then written again with same-size bytes; its modification
            // time is left as the write sets it.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(theirs), theirs.size());
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Only the modification time moves, by 60 seconds; the bytes are still the ones the
            // session saved, so the save must go ahead.
            QVERIFY(file.setFileTime(modified.addSecs(60), QFileDevice::FileModificationTime));
        }
        file.close();
        // A refused save must leave these bytes untouched.
        const QByteArray before = ReadBytes(path);

        session->Entries().Add(MakeEntry("later"));
        const DatafileSession::WriteResult result = session->Save();

        QCOMPARE(session->ChangedOnDisk(), refused);
        if (refused) {
            QCOMPARE(result.status, DatafileSession::WriteResult::Status::ChangedOutside);
            QCOMPARE(ReadBytes(path), before);
        } else {
            QVERIFY2(result.Ok(), qPrintable(result.error));
            // The accepted save keeps the original entry, the one saved before the touch and the
            // new one, in that order.
            QCOMPARE(Descriptions(path), (QByteArrayList{"first", "mine", "later"}));
        }
    }

    void exclusiveAccessMakesOtherWritersWait()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.skx"));
        WriteBytes(path, EncryptDatafile(Header(), kPassword));
        // Exclusive access keeps the file locked while the session lives, as the checks below
        // show.
        auto holder = OpenSession(path, DatafileSession::Access::Exclusive);
        holder->Entries().Add(MakeEntry("one"));
        QVERIFY(holder->Save().Ok()); // a new file renamed into place: still locked

        QString error;
        // A zero wait makes Acquire fail at once with the busy text, so the lock is still held
        // after the save has put a new file in place.
        QVERIFY(!FileLock::Acquire(path, &error, std::chrono::milliseconds(0)));
        QCOMPARE(error, FileLock::BusyText());
        const DatafileSession::OpenResult waiting =
            DatafileSession::Open(path, Key(), DatafileSession::Access::ReadWrite);
        // A read-write open by another session does not wait; it reports Unavailable with the busy
        // text in its error.
        QCOMPARE(waiting.status, DatafileSession::OpenResult::Status::Unavailable);
        QVERIFY(waiting.error.contains(FileLock::BusyText()));

        // Destroying the holder releases the lock, so an immediate Acquire then succeeds.
        holder.reset();
        QVERIFY(FileLock::Acquire(path, &error, std::chrono::milliseconds(0)));
    }

    void theUserIsToldOnceTheFileIsFree()
    {
        // Tries the lock whenever it is told something, as another program would meanwhile.
        class LockTryingNotifier : public StoreNotifier
        {
        public:
            explicit LockTryingNotifier(QString path) : m_path(std::move(path)) {}
            // Each caption is recorded, marked " (locked)" when the lock could not be taken at the
            // moment of telling.
            void Notify(const QString &caption, const QString &, Kind) override
            {
                QString error;
                const bool free = FileLock::Acquire(m_path, &error, std::chrono::milliseconds(0)).has_value();
                told.append(free ? caption : caption + QStringLiteral(" (locked)"));
            }
            QStringList told;

        private:
            QString m_path;
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.skx"));
        WriteBytes(path, EncryptDatafile(Header(), kPassword));
        LockTryingNotifier notifier(path);

        // The wrong key must give WrongPassword, and the expected caption carries no " (locked)"
        // mark, so the lock is already free when the user is told.
        const auto opened = DatafileSession::Open(path, KeyMaterial::ForLegacyPassword("wrong"),
                                                  DatafileSession::Access::ReadWrite, &notifier);

        QCOMPARE(opened.status, DatafileSession::OpenResult::Status::WrongPassword);
        QCOMPARE(notifier.told, QStringList{QStringLiteral("Password Error!")});
    }

    void lockRefusesWhatIsNotARegularFile()
    {
        QTemporaryDir dir;
        QString error;
        // A missing path is refused with the default wait; a folder is refused at once, and its
        // error text must be SafeFile::kNotAFile.
        QVERIFY(!FileLock::Acquire(dir.filePath(QStringLiteral("missing.skx")), &error));
        QVERIFY(!FileLock::Acquire(dir.path(), &error, std::chrono::milliseconds(0)));
        QCOMPARE(error, SafeFile::kNotAFile);
    }

    void backupNeverTakesADamagedFile_data()
    {
        QTest::addColumn<QByteArray>("damaged"); // what the datafile holds at exit
        // The rows damage this content in different ways: cut before encryption, cut after it,
        // emptied, or encrypted with another password.
        const QByteArray whole = Header() + Entry("one", {"info"}) + Entry("two", {"a", "b"});
        QTest::newRow("cut inside an entry") << EncryptDatafile(whole.left(whole.size() - 20), kPassword);
        QTest::newRow("cut inside the last line") << EncryptDatafile(whole.chopped(2), kPassword);
        // Here the encrypted bytes themselves are cut, keeping only their first 20.
        QTest::newRow("cut inside the header") << EncryptDatafile(whole, kPassword).left(20);
        QTest::newRow("emptied") << QByteArray();
        QTest::newRow("another password") << EncryptDatafile(whole, "other");
    }
    void backupNeverTakesADamagedFile()
    {
        QFETCH(QByteArray, damaged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.skx"));
        WriteBytes(path, EncryptDatafile(Header() + Entry("one", {"info"}) + Entry("two", {"a", "b"}), kPassword));
        const auto session = OpenSession(path);
        // The first backup comes from the good file; its bytes are the reference that the refused
        // backup must leave in place.
        QVERIFY(session->Backup().made);
        const QByteArray goodBackup = ReadBytes(BackupPathFor(path));

        // The datafile is written over behind the session's back, while the session keeps its own
        // loaded view.
        WriteBytes(path, damaged);
        const DatafileSession::BackupResult backup = session->Backup();

        QVERIFY(!backup.made);
        QVERIFY(!backup.error.isEmpty());
        // The refused backup reports an error and leaves the earlier backup unchanged byte for
        // byte.
        QCOMPARE(ReadBytes(BackupPathFor(path)), goodBackup);
    }

    void backupTakesAWholeFileAnotherProgramWrote()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.skx"));
        WriteBytes(path, EncryptDatafile(Header(), kPassword));
        const auto session = OpenSession(path);
        const auto other = OpenSession(path);
        other->Entries().Add(MakeEntry("theirs"));
        QVERIFY(other->Save().Ok());

        QVERIFY(session->Backup().made);
        // The backup follows the bytes on disk, which the other session wrote, even though this
        // session never reloaded them.
        QCOMPARE(ReadBytes(BackupPathFor(path)), ReadBytes(path));
    }

    void keyIsCheckedWithoutTheFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        // Each row pairs typed text with whether it must match the key's bytes; near misses, a
        // trailing blank, empty text and a character beyond Windows-1252 all fail.
        QTest::newRow("right") << QStringLiteral("Grüße€") << true;
        QTest::newRow("wrong") << QStringLiteral("Grüsse€") << false;
        QTest::newRow("longer") << QStringLiteral("Grüße€ ") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("beyond Windows-1252") << QStringLiteral("Grüße✓") << false;
    }
    void keyIsCheckedWithoutTheFile()
    {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        // The key is built from raw bytes, and IsMadeFrom compares the typed text with them
        // without opening any datafile.
        QCOMPARE(KeyMaterial::ForLegacyPassword("Gr\xFC\xDF" "e\x80").IsMadeFrom(typed), right);
    }

    void repairedFileIsKeptAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.skx"));
        // A file already has the plain ".original" name; KeepOriginal must not write over it.
        WriteBytes(path + QStringLiteral(".original"), "someone else's");
        QString error;

        const auto first = DatafileRepairs::KeepOriginal(path, "as stored", &error);
        // A second call with the same bytes returns the same ".original.2" path instead of making
        // another copy, so repeated repairs of one file keep a single copy.
        const auto again = DatafileRepairs::KeepOriginal(path, "as stored", &error);

        QCOMPARE(first, std::optional(path + QStringLiteral(".original.2")));
        QCOMPARE(again, first);
        QCOMPARE(ReadBytes(*first), QByteArray("as stored"));
        QCOMPARE(ReadBytes(path + QStringLiteral(".original")), QByteArray("someone else's"));

        ParsedDatafile parsed;
        parsed.entries.push_back(MakeEntry("Webmail"));
        // entriesWithBreaksReplaced holds indexes into entries, so 0 names "Webmail"; with
        // ignoredAfterZeroByte set, both repair lines must appear.
        parsed.entriesWithBreaksReplaced = {0};
        parsed.ignoredAfterZeroByte = true;
        // The text names the datafile, puts each repair on its own CRLF-ended line with the
        // affected descriptions quoted, and ends with the quoted path of the kept copy.
        QCOMPARE(DatafileRepairs::Text(path, parsed, *first),
                 QStringLiteral("The datafile\r\n\"") + path
                     + QStringLiteral("\"\r\ncould not be read exactly as it was stored:\r\n"
                                      "line breaks were replaced by blanks in the entries \"Webmail\".\r\n"
                                      "the text after a zero byte was left out.\r\n"
                                      "An untouched copy of the file is kept as\r\n\"")
                     + *first + QLatin1Char('"'));
    }
};

// The macro supplies main with a non-GUI application object; the moc include is needed because
// this .cpp declares a Q_OBJECT class.
QTEST_GUILESS_MAIN(TestDatafileSession)
#include "tst_DatafileSession.moc"
