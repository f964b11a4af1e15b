/*
 * Implements the helpers that the store tests share. Raw file reads and writes throw
 * std::runtime_error on any failure, so a broken fixture stops the test at once. The encryption
 * helpers and Refusal build a fresh FileManager for the datafile marker on each call. Refusal
 * decrypts and then parses without opening a session, so a test can check its answer against what
 * DatafileSession::Open reports, using StatusFor. Header and Entry build plain text in the current
 * layout, and the folder helpers show what a save left on disk.
 */
#include "StoreTestSupport.h"

#include "store/DatafileMarker.h"
#include "store/DatafileParser.h"
#include "store/FileManager.h"
#include "store/PasswordData.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

#include <stdexcept>

namespace StoreTest {

// An empty file gives an empty array; only a failure to open throws.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure. Truncate keeps a longer earlier content from surviving
    // past the new bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray EncryptDatafile(const QByteArray &plain, const QByteArray &password)
{
    return FileManager(DatafileMarker()).Encrypt(plain, password);
}

QByteArray DecryptDatafile(const QByteArray &encrypted, const QByteArray &password)
{
    QByteArray plain;
    // A false return from Decrypt becomes an exception, so callers never see a half-filled plain
    // text.
    if (!FileManager(DatafileMarker()).Decrypt(encrypted, password, &plain))
        throw std::runtime_error("the password does not open the datafile");
    return plain;
}

KeyMaterial LegacyKey(const QByteArray &password)
{
    return KeyMaterial::ForLegacyPassword(password);
}

DatafileSession::OpenResult OpenDatafile(const QString &path, const QByteArray &password,
                                         DatafileSession::Access access, StoreNotifier *notifier)
{
    return DatafileSession::Open(path, LegacyKey(password), access, notifier);
}

std::optional<FileError::Kind> Refusal(const QByteArray &file, const QByteArray &password)
{
    QByteArray plain;
    // Any decryption failure is reported as WrongPassword before any parsing is tried, whatever
    // made the decryption fail.
    if (!FileManager(DatafileMarker()).Decrypt(file, password, &plain))
        return FileError::Kind::WrongPassword;
    try {
        // The parsed result is thrown away: only whether parsing throws, and with which kind,
        // matters here.
        DatafileText::Parse(plain, DatafileMarker());
    } catch (const FileError &error) {
        return error.GetKind();
    }
    return std::nullopt;
}

DatafileSession::OpenResult::Status StatusFor(FileError::Kind refusal)
{
    using Status = DatafileSession::OpenResult::Status;
    // Every kind other than WrongPassword, UnsupportedVersion included, maps to Malformed.
    return refusal == FileError::Kind::WrongPassword ? Status::WrongPassword : Status::Malformed;
}

QByteArray Header(const QByteArray &version)
{
    return DatafileMarker() + "\r\nVersion:" + version + "\r\n";
}

QByteArray Entry(const QByteArray &description, const QList<QByteArray> &info, const QByteArray &reported)
{
    // The fixed lines are user, password, modification text, expiry day -1, the reported flag,
    // warning period 3 and the info count. For example, Entry("d", {"i1", "i2"}) gives these eight
    // lines with count 2, followed by i1 and i2.
    QList<QByteArray> lines{description, "user", "pass", "Modified: 01.02.2003, 04:05:06", "-1", reported, "3",
                            QByteArray::number(info.size())};
    lines << info;
    // join puts no separator after the last line, so the final CR LF is added here.
    return lines.join("\r\n") + "\r\n";
}

void CompareEntry(const PasswordData &entry, const QJsonObject &want)
{
    // QCOMPARE returns from this helper at the first mismatch, so the fields after it go unchecked
    // and the caller keeps running.
    QCOMPARE(entry.Description(), want[u"description"].toString());
    QCOMPARE(entry.UserName(), want[u"username"].toString());
    QCOMPARE(entry.Password(), want[u"password"].toString());
    QCOMPARE(entry.ModificationText(), want[u"modified"].toString());
    // A key missing from the JSON reads as 0, an empty text or false, so the entry must hold that
    // value.
    QCOMPARE(entry.GetExpiryDay(), want[u"expiry"].toInt());
    QCOMPARE(entry.IsReported(), want[u"reported"].toBool());
    QCOMPARE(entry.GetWarningPeriod(), want[u"period"].toInt());
    QStringList wantInfo;
    for (const QJsonValue &line : want[u"info"].toArray())
        wantInfo << line.toString();
    QCOMPARE(entry.InfoLines(), wantInfo);
}

bool IsOwnerOnly(const QString &path)
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    // The owner needs both read and write, and no group, other or owner-execute bit may be set. So
    // 0600 passes, while 0644 and 0700 fail.
    return (permissions & owner) == owner && !(permissions & (others | QFileDevice::ExeOwner));
}

QStringList FileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool AnyFileContains(const QString &folder, const QByteArray &needle)
{
    const QDir dir(folder);
    for (const QString &name : FileNames(folder)) {
        QFile file(dir.filePath(name));
        // Entries that cannot be opened, such as subfolders, are skipped rather than counted.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

}
