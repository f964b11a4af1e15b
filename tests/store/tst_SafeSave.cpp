// Saving never damages the file it replaces, and the backup is an exact, private copy.
#include "StoreTestSupport.h"

#include "store/Backup.h"
#include "store/DatafileMarker.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace StoreTest;

namespace {

const QByteArray kPassword("pw");

PasswordData MakeEntry(const QByteArray &description)
{
    return PasswordData(description, "u", "p", " ", -1, false, 3, QByteArrayList{});
}

}

class SafeSaveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedSave_data();
    void failedSave();
    void saveReplacesStaleTemporaryFile();
    void saveThroughSymbolicLink();
    void backupIsExactPrivateCopy();
    void backupRefused_data();
    void backupRefused();
};

void SafeSaveTest::failedSave_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::newRow("folder does not exist") << "" << "missing/data.skx";
    QTest::newRow("a file in place of the folder") << "file" << "file/data.skx";
    QTest::newRow("a folder in place of the .tmp") << "tmp-folder" << "data.skx";
    QTest::newRow("a folder in place of the datafile") << "datafile-folder" << "data.skx";
    QTest::newRow("no room in the name for .tmp") << "long-name" << QString(252, QLatin1Char('n'));
    QTest::newRow("read-only folder") << "read-only" << "locked/data.skx";
}

void SafeSaveTest::failedSave()
{
    QFETCH(QString, setup);
    QFETCH(QString, target);

    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    const QByteArray old = EncryptDatafile(Header(), kPassword);
    if (setup == QLatin1String("file")) {
        WriteBytes(dir.filePath(QStringLiteral("file")), "not a folder");
    } else if (setup == QLatin1String("tmp-folder")) {
        WriteBytes(path, old);
        QVERIFY(QDir().mkpath(path + QStringLiteral(".tmp/inside")));
    } else if (setup == QLatin1String("datafile-folder")) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else if (setup == QLatin1String("long-name")) {
        WriteBytes(path, old);
    } else if (setup == QLatin1String("read-only")) {
#ifdef Q_OS_UNIX
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
#endif
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("locked"))));
        WriteBytes(path, old);
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const bool hadFile = QFileInfo(path).isFile();
    const QStringList before = FileNames(QFileInfo(path).absolutePath());

    QTemporaryDir elsewhere;
    PasswordDataHolder holder(elsewhere.filePath(QStringLiteral("data.skx")), kPassword, DatafileMarker(), true);
    holder.Add(MakeEntry("new"));
    QString error;
    QVERIFY(!holder.Save(path, DatafileMarker(), &error));
    QVERIFY(!error.isEmpty());

    if (hadFile)
        QCOMPARE(ReadBytes(path), old);
    QCOMPARE(FileNames(QFileInfo(path).absolutePath()), before);
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                       | QFileDevice::ExeOwner);
}

void SafeSaveTest::saveReplacesStaleTemporaryFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    WriteBytes(path + QStringLiteral(".tmp"), "left by a crash");
    QFile::setPermissions(path + QStringLiteral(".tmp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ReadOther | QFileDevice::WriteOther);
    PasswordDataHolder holder(path, kPassword, DatafileMarker(), true);
    holder.Add(MakeEntry("entry"));
    QVERIFY(holder.Save(path, DatafileMarker()));
    QCOMPARE(FileNames(dir.path()), QStringList{QStringLiteral("data.skx")});
    QVERIFY(IsOwnerOnly(path));
    QCOMPARE(PasswordDataHolder(path, kPassword, DatafileMarker(), false).GetCount(), 1);
}

void SafeSaveTest::saveThroughSymbolicLink()
{
    // A datafile kept elsewhere (a synchronised folder) and linked into place stays linked.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("synced")));
    const QString real = dir.filePath(QStringLiteral("synced/data.skx"));
    const QString link = dir.filePath(QStringLiteral("data.skx"));
    PasswordDataHolder holder(real, kPassword, DatafileMarker(), true);
    QVERIFY(QFile::link(real, link));

    holder.Add(MakeEntry("entry"));
    QVERIFY(holder.Save(link, DatafileMarker()));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(PasswordDataHolder(real, kPassword, DatafileMarker(), false).GetCount(), 1);
    QCOMPARE(FileNames(dir.filePath(QStringLiteral("synced"))), QStringList{QStringLiteral("data.skx")});
}

void SafeSaveTest::backupIsExactPrivateCopy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const QString backup = path + QStringLiteral(".backup");
    QCOMPARE(BackupPathFor(path), backup);
    const KeyMaterial key = KeyMaterial::ForLegacyPassword(kPassword);

    for (const QByteArray &description : {QByteArray("first"), QByteArray("second")}) {
        WriteBytes(path, EncryptDatafile(Header() + Entry(description), kPassword));
        QVERIFY(DatafileSession::Open(path, key, DatafileSession::Access::ReadOnly).session->Backup().made);
        QCOMPARE(ReadBytes(backup), ReadBytes(path));
        QVERIFY(IsOwnerOnly(backup));
        const PasswordDataHolder restored(backup, kPassword, DatafileMarker(), false);
        QCOMPARE(restored.Get(0)->GetDescription(), description);
    }
    QCOMPARE(FileNames(dir.path()), (QStringList{QStringLiteral("data.skx"), QStringLiteral("data.skx.backup")}));
}

void SafeSaveTest::backupRefused_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("another password") << true << QByteArray("wrong");
    QTest::newRow("no datafile") << false << kPassword;
}

void SafeSaveTest::backupRefused()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, password);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    WriteBytes(path, EncryptDatafile(Header(), kPassword));
    const auto opened = DatafileSession::Open(path, KeyMaterial::ForLegacyPassword(kPassword),
                                              DatafileSession::Access::ReadOnly);
    // The file on disk changes behind the open session.
    QFile::remove(path);
    if (fileExists)
        WriteBytes(path, EncryptDatafile(Header() + Entry("new"), password));
    WriteBytes(path + QStringLiteral(".backup"), "previous backup");
    const QStringList before = FileNames(dir.path());

    const DatafileSession::BackupResult backup = opened.session->Backup();
    QVERIFY(!backup.made);
    QVERIFY(!backup.error.isEmpty());
    QCOMPARE(ReadBytes(path + QStringLiteral(".backup")), QByteArray("previous backup"));
    QCOMPARE(FileNames(dir.path()), before);
}

QTEST_GUILESS_MAIN(SafeSaveTest)
#include "tst_SafeSave.moc"
