#pragma once

#include "store/DatafileSession.h"
#include "store/FileError.h"
#include "store/KeyMaterial.h"
#include "store/StoreNotifier.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PasswordData;

// Small helpers the store tests share: raw file access, crafted datafiles, a notifier
// that records what the store would have shown.
namespace StoreTest {

QByteArray ReadBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);

// The plain text encrypted as a datafile with the datafile marker as header.
QByteArray EncryptDatafile(const QByteArray &plain, const QByteArray &password);
QByteArray DecryptDatafile(const QByteArray &encrypted, const QByteArray &password);

// The legacy key of `password`, and the datafile at `path` opened with it.
KeyMaterial LegacyKey(const QByteArray &password);
DatafileSession::OpenResult OpenDatafile(const QString &path, const QByteArray &password,
                                         DatafileSession::Access access = DatafileSession::Access::ReadWrite,
                                         StoreNotifier *notifier = nullptr);

// Why the datafile bytes do not load with `password`, found without a session: nullopt
// when they load. And what a session's open says for that refusal (never an Io one).
std::optional<FileError::Kind> Refusal(const QByteArray &file, const QByteArray &password);
DatafileSession::OpenResult::Status StatusFor(FileError::Kind refusal);

// The marker line and "Version:<version>", each ended by CR LF.
QByteArray Header(const QByteArray &version = QByteArrayLiteral("2.5"));

// One entry in the current layout, lines joined with CR LF.
QByteArray Entry(const QByteArray &description, const QList<QByteArray> &info = {},
                 const QByteArray &reported = QByteArrayLiteral("FALSE"));

// A test failure for each field of `entry` that differs from its description in a fixture's JSON.
void CompareEntry(const PasswordData &entry, const QJsonObject &want);

// True when the file is readable and writable by its owner only (0600).
bool IsOwnerOnly(const QString &path);

// The names of every file in a folder, hidden ones included.
QStringList FileNames(const QString &folder);

// True when `needle` occurs in any file of the folder.
bool AnyFileContains(const QString &folder, const QByteArray &needle);

class RecordingNotifier : public StoreNotifier
{
public:
    struct Note
    {
        QString caption;
        QString text;
        Kind kind;
    };

    void Notify(const QString &caption, const QString &text, Kind kind) override
    {
        notes.append({caption, text, kind});
    }

    QList<Note> notes;
};

}
