// Saving never damages the file it replaces, and the backup is an exact, private copy.
#include "StoreTestSupport.h"

#include "store/Backup.h"
#include "store/DatafileMarker.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"
#include "store/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace StoreTest;

namespace {

// The password of every datafile made here; Count opens files with it too.
const QByteArray kPassword("pw");

PasswordData MakeEntry(const QByteArray &description)
{
    return PasswordData(description, "u", "p", " ", -1, false, 3, QByteArrayList{});
}

// The number of entries in the datafile at `path`; -1 when it does not open.
int Count(const QString &path)
{
    // Opened ReadOnly so counting never rewrites the file under test; -1 keeps an unopenable file
    // apart from an empty one.
    const auto session = OpenDatafile(path, kPassword, DatafileSession::Access::ReadOnly).session;
    return session ? session->Entries().GetCount() : -1;
}

}

class TestSafeSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedSave_data();
    void failedSave();
    void leftoversOfOtherSaves();
    void saveKeepsOwnerGroupAndMode();
    void writeStoppedPartWayNamesTheCause();
    void readRefusesWhatIsNotAFile_data();
    void readRefusesWhatIsNotAFile();
    void saveThroughSymbolicLink();
    void backupIsExactPrivateCopy();
    void backupRefused_data();
    void backupRefused();
};

void TestSafeSave::failedSave_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("target"); // relative to the test folder
    // The setup name selects the preparation in failedSave; an empty one prepares nothing.
    QTest::newRow("folder does not exist") << "" << "missing/data.skx";
    QTest::newRow("a file in place of the folder") << "file" << "file/data.skx";
    QTest::newRow("a folder in place of the datafile") << "datafile-folder" << "data.skx";
    // 252 characters leave the name itself writable, but adding a temporary suffix such as ".tmp"
    // passes the common 255-byte limit on a file name.
    QTest::newRow("no room in the name for .tmp") << "long-name" << QString(252, QLatin1Char('n'));
    // The datafile exists, but its folder loses write permission, so nothing can be created or
    // renamed beside it.
    QTest::newRow("read-only folder") << "read-only" << "locked/data.skx";
}

void TestSafeSave::failedSave()
{
    QFETCH(QString, setup);
    QFETCH(QString, target);

    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    // A valid datafile whose bytes every failed save must leave exactly as they were.
    const QByteArray old = EncryptDatafile(Header(), kPassword);
    if (setup == QLatin1String("file")) {
        WriteBytes(dir.filePath(QStringLiteral("file")), "not a folder");
    } else if (setup == QLatin1String("datafile-folder")) {
        // Making a folder inside the datafile path turns that path into a folder that holds
        // something, which a new file cannot replace.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else if (setup == QLatin1String("long-name")) {
        WriteBytes(path, old);
    } else if (setup == QLatin1String("read-only")) {
#ifdef Q_OS_UNIX
        // The superuser passes permission checks, so the save would not fail.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
#endif
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("locked"))));
        WriteBytes(path, old);
        // Write permission is taken away last, because the datafile is written first while the
        // folder still allows it.
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Taken before the save: only rows that had a file compare its bytes afterwards.
    const bool hadFile = QFileInfo(path).isFile();
    const QStringList before = FileNames(QFileInfo(path).absolutePath());

    QTemporaryDir elsewhere;
    // The session is made in another folder so that its own creation succeeds and only the save
    // under the new name at ChangeName meets the prepared failure.
    const auto session = DatafileSession::Create(elsewhere.filePath(QStringLiteral("data.skx")), LegacyKey(kPassword)).session;
    QVERIFY(session);
    session->Entries().Add(MakeEntry("new"));
    const DatafileSession::WriteResult result = session->ChangeName(path);
    QVERIFY(!result.Ok());
    QVERIFY(!result.error.isEmpty());

    if (hadFile)
        QCOMPARE(ReadBytes(path), old);
    // Same names as before: the failed save left no temporary file behind.
    QCOMPARE(FileNames(QFileInfo(path).absolutePath()), before);
    // Gives write permission back so QTemporaryDir can remove the folder; in rows without a locked
    // folder the call simply fails.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                       | QFileDevice::ExeOwner);
}

// Every save writes a temporary file of its own: what another save holds, or a file that
// merely looks like one, stays; what a killed save left is removed.
void TestSafeSave::leftoversOfOtherSaves()
{
#ifndef Q_OS_UNIX
    QSKIP("the held file is locked the POSIX way");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    // Killed while writing, or before the first byte.
    const QStringList abandoned{path + QStringLiteral(".k1ll3d00.tmp"), path + QStringLiteral(".empty000.tmp")};
    // A save's temporary name has the shape path + "." + eight characters + ".tmp", like the
    // abandoned ones above. This one is locked with flock below and stands for a save still in
    // progress, so it must keep its content.
    const QString held = path + QStringLiteral(".w0rk1ng0.tmp");
    // Names outside that shape, or belonging to another datafile, which no save may touch.
    const QStringList untouched{path + QStringLiteral(".tmp"), path + QStringLiteral(".NotOurs0.tmp"),
                                dir.filePath(QStringLiteral("other.skx.a0000000.tmp"))};
    for (const QString &name : untouched + abandoned + QStringList{held})
        WriteBytes(name, name.endsWith(QLatin1String("empty000.tmp")) ? QByteArray() : QByteArray("content"));
    QFile::setPermissions(path + QStringLiteral(".tmp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ReadOther | QFileDevice::WriteOther);
    // A folder with a temporary-looking name is not a leftover file and stays.
    QVERIFY(QDir().mkpath(path + QStringLiteral(".f0lder00.tmp")));
    QFile heldFile(held);
    QVERIFY(heldFile.open(QIODevice::ReadWrite));
    // LOCK_NB makes flock return at once, and 0 means the lock is held. It stays held until
    // heldFile closes at the end of the test.
    QCOMPARE(::flock(heldFile.handle(), LOCK_EX | LOCK_NB), 0);

    const auto session = DatafileSession::Create(path, LegacyKey(kPassword)).session;
    QVERIFY(session);
    session->Entries().Add(MakeEntry("entry"));
    QVERIFY(session->Save().Ok());

    QVERIFY(IsOwnerOnly(path));
    QCOMPARE(Count(path), 1);
    for (const QString &name : abandoned)
        QVERIFY2(!QFile::exists(name), qPrintable(name));
    QCOMPARE(ReadBytes(held), QByteArray("content"));
    for (const QString &name : untouched)
        QVERIFY2(QFile::exists(name), qPrintable(name));
    QVERIFY(QFileInfo(path + QStringLiteral(".f0lder00.tmp")).isDir());
    // Three untouched names plus the datafile, the held file and the folder make 3 + 3 = 6
    // entries, so the save's own temporary file is gone too.
    QCOMPARE(FileNames(dir.path()).size(), untouched.size() + 3);
#endif
}

void TestSafeSave::saveKeepsOwnerGroupAndMode()
{
#ifndef Q_OS_UNIX
    QSKIP("owners and modes are POSIX");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const auto session = DatafileSession::Create(path, LegacyKey(kPassword)).session;
    QVERIFY(session);
    const QByteArray name = QFile::encodeName(path);
    // A mode other than owner-only, set before the save, which the save must carry over to the new
    // file.
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    const bool superuser = ::geteuid() == 0;
    if (superuser) // another user's file, which only the superuser can save and give back
        QCOMPARE(::chown(name.constData(), 12345, 23456), 0);

    session->Entries().Add(MakeEntry("entry"));
    QVERIFY(session->Save().Ok());
    struct stat saved = {};
    QCOMPARE(::stat(name.constData(), &saved), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type bits.
    QCOMPARE(saved.st_mode & 07777, mode_t(0640));
    if (superuser) {
        QCOMPARE(saved.st_uid, uid_t(12345));
        QCOMPARE(saved.st_gid, gid_t(23456));
    }
    QCOMPARE(Count(path), 1);
#endif
}

// A disk that fills up part-way through a save; a limit on the file size stops the write
// part-way just the same, without a disk to fill.
void TestSafeSave::writeStoppedPartWayNamesTheCause()
{
#ifndef Q_OS_UNIX
    QSKIP("file size limits are POSIX");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const QByteArray old = EncryptDatafile(Header(), kPassword);
    WriteBytes(path, old);

    rlimit saved = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // An over-limit write raises SIGXFSZ, which by default ends the process. While it is ignored,
    // the write fails with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // A 4096-byte limit against a 64 KiB write stops the temporary file part-way.
    limited.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool saved_ = SafeFile::WriteAtomically(path, QByteArray(64 * 1024, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!saved_);
    // The message is the system's own text for EFBIG, so it names the cause.
    QCOMPARE(error, QString::fromStdString(std::generic_category().message(EFBIG)));
    QCOMPARE(ReadBytes(path), old);
    // Only data.skx remains: the partly written temporary file was removed.
    QCOMPARE(FileNames(dir.path()), QStringList{QStringLiteral("data.skx")});
#endif
}

void TestSafeSave::readRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    // Reading a FIFO with no writer, or /dev/zero, could wait or run forever; both must be refused
    // as not a file rather than read.
    QTest::newRow("pipe without a writer") << "fifo" << SafeFile::kNotAFile;
    QTest::newRow("endless device") << "/dev/zero" << SafeFile::kNotAFile;
    QTest::newRow("folder") << "folder" << SafeFile::kNotAFile;
    // One byte over SafeFile::kMaxFileSize, the limit the row name gives as 1 GiB.
    QTest::newRow("over 1 GiB") << "huge" << SafeFile::kTooLarge;
}

void TestSafeSave::readRefusesWhatIsNotAFile()
{
#ifndef Q_OS_UNIX
    QSKIP("pipes and devices are POSIX");
#else
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("data.skx"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("huge")) {
        WriteBytes(path, QByteArray());
        QVERIFY(QFile::resize(path, SafeFile::kMaxFileSize + 1)); // sparse: takes no room
        // ReadHead still reads the first 38 bytes of the oversized file, so only ReadAll applies
        // the size limit.
        QCOMPARE(SafeFile::ReadHead(path, 38)->size(), 38);
    } else {
        // Other kinds are paths themselves, here /dev/zero.
        path = kind;
    }

    QString readError;
    QVERIFY(!SafeFile::ReadAll(path, &readError));
    QCOMPARE(readError, error);
    // ReadHead gives the same refusal for every kind except the oversized file.
    if (error == SafeFile::kNotAFile) {
        readError.clear();
        QVERIFY(!SafeFile::ReadHead(path, 38, &readError));
        QCOMPARE(readError, error);
    }
#endif
}

void TestSafeSave::saveThroughSymbolicLink()
{
    // A datafile kept elsewhere (a synchronised folder) and linked into place stays linked.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("synced")));
    const QString real = dir.filePath(QStringLiteral("synced/data.skx"));
    const QString link = dir.filePath(QStringLiteral("data.skx"));
    QVERIFY(DatafileSession::Create(real, LegacyKey(kPassword)).session);
    QVERIFY(QFile::link(real, link));

    // The session opens through the link, so Save must follow it to the real file.
    const auto session = OpenDatafile(link, kPassword).session;
    QVERIFY(session);
    session->Entries().Add(MakeEntry("entry"));
    QVERIFY(session->Save().Ok());
    // The link is still a link, the real file holds the entry, and the synchronised folder has no
    // temporary file left.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(Count(real), 1);
    QCOMPARE(FileNames(dir.filePath(QStringLiteral("synced"))), QStringList{QStringLiteral("data.skx")});
}

void TestSafeSave::backupIsExactPrivateCopy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const QString backup = path + QStringLiteral(".backup");
    QCOMPARE(BackupPathFor(path), backup);
    const KeyMaterial key = KeyMaterial::ForLegacyPassword(kPassword);

    // Two rounds, so the second backup overwrites the first and must still match.
    for (const QByteArray &description : {QByteArray("first"), QByteArray("second")}) {
        WriteBytes(path, EncryptDatafile(Header() + Entry(description), kPassword));
        QVERIFY(DatafileSession::Open(path, key, DatafileSession::Access::ReadOnly).session->Backup().made);
        QCOMPARE(ReadBytes(backup), ReadBytes(path));
        QVERIFY(IsOwnerOnly(backup));
        // The backup opens as a datafile with the same password and holds this round's entry.
        const auto restored = OpenDatafile(backup, kPassword, DatafileSession::Access::ReadOnly).session;
        QVERIFY(restored);
        QCOMPARE(restored->Entries().Get(0)->GetDescription(), description);
    }
    // Only the datafile and its backup remain, with no temporary file.
    QCOMPARE(FileNames(dir.path()), (QStringList{QStringLiteral("data.skx"), QStringLiteral("data.skx.backup")}));
}

void TestSafeSave::backupRefused_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("cutTo"); // bytes of the datafile left, or -1
    QTest::newRow("another password") << true << QByteArray("wrong") << -1;
    QTest::newRow("no datafile") << false << kPassword << -1;
    QTest::newRow("cut off inside the header") << true << kPassword << 20;
    QTest::newRow("cut off inside the marker line") << true << kPassword << 50;
}

void TestSafeSave::backupRefused()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, password);
    QFETCH(int, cutTo);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    WriteBytes(path, EncryptDatafile(Header(), kPassword));
    // Opened on the intact file, so the session's key matches what was there.
    const auto opened = DatafileSession::Open(path, KeyMaterial::ForLegacyPassword(kPassword),
                                              DatafileSession::Access::ReadOnly);
    // The file on disk changes behind the open session.
    QFile::remove(path);
    if (fileExists) {
        const QByteArray whole = EncryptDatafile(Header() + Entry("new"), password);
        // A cutTo below zero keeps the whole file; otherwise only its first cutTo bytes remain.
        WriteBytes(path, cutTo < 0 ? whole : whole.left(cutTo));
    }
    // An existing backup, which a refused backup must leave untouched.
    WriteBytes(path + QStringLiteral(".backup"), "previous backup");
    const QStringList before = FileNames(dir.path());

    // Backup is refused whenever the file now on disk is missing, cut short, or encrypted under a
    // password other than the one behind the session's key.
    const DatafileSession::BackupResult backup = opened.session->Backup();
    QVERIFY(!backup.made);
    QVERIFY(!backup.error.isEmpty());
    QCOMPARE(ReadBytes(path + QStringLiteral(".backup")), QByteArray("previous backup"));
    // No file was added or removed, not even a temporary copy.
    QCOMPARE(FileNames(dir.path()), before);
}

QTEST_GUILESS_MAIN(TestSafeSave)
#include "tst_SafeSave.moc"
