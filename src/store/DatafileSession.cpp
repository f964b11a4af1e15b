/*
 * Opens, saves, renames, rekeys, reloads and backs up one datafile. Every open goes through
 * OpenWith, which collects notices in a DeferredNotifier while OpenTelling locks the file (unless
 * read-only), reads, decodes and parses it, keeps an untouched copy when repairs were needed, and
 * converts an older layout; the notices are replayed only afterwards. Every write goes through
 * Write, which takes the lock unless the session holds it, refuses when the file no longer holds
 * the bytes recorded in m_identity, then encodes, replaces the file atomically and records the new
 * bytes. Encode and Decode turn plain text into stored bytes and back, choosing by whether the key
 * is strong or legacy.
 */
#include "store/DatafileSession.h"

#include "store/Backup.h"
#include "store/ConvertedDatafile.h"
#include "store/DatafileMarker.h"
#include "store/DatafileParser.h"
#include "store/DatafileRepairs.h"
#include "store/FileError.h"
#include "store/FileManager.h"
#include "store/PasswordDataHolder.h"
#include "store/SafeFile.h"
#include "store/SecretBytes.h"
#include "store/StoreNotifier.h"
#include "store/StrongContainer.h"
#include "store/StrongError.h"
#include "store/StrongKey.h"

#include <QFile>

#include <utility>
#include <vector>

namespace {

using Status = DatafileSession::OpenResult::Status;
using WriteStatus = DatafileSession::WriteResult::Status;

// Maps a failure kind to an open status: an unsupported version counts as malformed, and I/O falls
// through to Unavailable.
Status StatusFor(FileError::Kind kind)
{
    switch (kind) {
    case FileError::Kind::WrongPassword:
        return Status::WrongPassword;
    case FileError::Kind::Malformed:
    case FileError::Kind::UnsupportedVersion:
        return Status::Malformed;
    case FileError::Kind::Io:
        break;
    }
    return Status::Unavailable;
}

// Why a legacy datafile did not load: a wrong password, or a malformed text.
void ReportLoadError(const FileError &error, const QString &path, StoreNotifier *notifier)
{
    // I/O failures raise no notice here.
    if (!notifier || error.GetKind() == FileError::Kind::Io)
        return;
    if (error.GetKind() == FileError::Kind::WrongPassword)
        notifier->Notify(QStringLiteral("Password Error!"), QStringLiteral("Specified password incorrect!\n\n"),
                         StoreNotifier::Kind::Warning);
    else
        notifier->Notify(FileError::kErroneous,
                         QStringLiteral("Data file, \"") + path
                             + QStringLiteral("\"was incorrect, no data will be displayed!"),
                         StoreNotifier::Kind::Warning);
}

// A strong datafile says what exactly it refused; a failed authentication cannot tell a
// wrong password from a changed byte, and says so.
void ReportStrongError(const StrongError &error, StoreNotifier *notifier)
{
    if (!notifier || error.GetKind() == FileError::Kind::Io)
        return;
    // Only a failed authentication gets the password caption; every other refusal uses the
    // erroneous-file caption with the container's own message.
    const bool authentication = error.GetReason() == StrongError::Reason::WrongPasswordOrDamaged;
    notifier->Notify(authentication ? QStringLiteral("Password Error!") : FileError::kErroneous, error.GetMessage(),
                     StoreNotifier::Kind::Warning);
}

QString ReadFailedText(const QString &reason)
{
    return FileError::kReadFailed + QLatin1Char(' ') + reason;
}

// Holds what an open has to tell until the file is unlocked: a message box left open must
// not keep other programs from the datafile.
class DeferredNotifier : public StoreNotifier
{
public:
    void Notify(const QString &caption, const QString &text, Kind kind) override
    {
        m_notes.push_back({caption, text, kind});
    }

    // Notes are replayed in the order they arrived; with no notifier they are dropped.
    void Replay(StoreNotifier *notifier) const
    {
        for (const Note &note : m_notes) {
            if (notifier)
                notifier->Notify(note.caption, note.text, note.kind);
        }
    }

private:
    struct Note
    {
        QString caption;
        QString text;
        Kind kind;
    };
    std::vector<Note> m_notes;
};

}

DatafileSession::DatafileSession(QString path, const KeyMaterial &key, std::unique_ptr<PasswordDataHolder> entries)
    : m_path(std::move(path))
    , m_key(key)
    , m_entries(std::move(entries))
{
}

DatafileSession::~DatafileSession() = default;

QByteArray DatafileSession::Encode(QByteArray plain, const KeyMaterial &key)
{
    // The strong path seals the text and then wipes the plain copy it was given; the legacy path
    // hands the plain text over to FileManager.
    if (const StrongKey *strong = key.Strong()) {
        QByteArray sealed = strong->Seal(plain);
        Secrets::Wipe(plain);
        return sealed;
    }
    return FileManager(DatafileMarker()).Encrypt(std::move(plain), key.LegacyPassword());
}

qsizetype DatafileSession::RoomToEncode(const KeyMaterial &key)
{
    // Legacy output starts with the datafile marker as its header, so the plain text is laid out
    // with that much room in front; strong sealing needs none.
    return key.Strong() ? 0 : DatafileMarker().size(); // the legacy header
}

QByteArray DatafileSession::Decode(QByteArray stored, const KeyMaterial &key)
{
    if (const StrongKey *strong = key.Strong())
        return strong->Open(stored);
    // A legacy decrypt that fails becomes a WrongPassword FileError, the kind that Read and
    // PasswordOpens catch.
    QByteArray plain;
    if (!FileManager(DatafileMarker()).Decrypt(std::move(stored), key.LegacyPassword(), &plain))
        throw FileError(FileError::Kind::WrongPassword, QStringLiteral("Specified password incorrect!"));
    return plain;
}

std::optional<KeyMaterial> DatafileSession::Unlock(const QString &path, const QString &typed)
{
    const std::optional<QByteArray> stored = SafeFile::ReadAll(path);
    if (!stored)
        return std::nullopt;
    try {
        // The key comes from the typed password and the file's own bytes, then is checked against
        // those same bytes, so a caller can open the file with it without deriving it again. Any
        // FileError while deriving or checking means no key.
        std::optional<KeyMaterial> key = KeyMaterial::ForFile(typed, *stored);
        if (!PasswordOpens(*stored, *key))
            return std::nullopt;
        return key;
    } catch (const FileError &) {
        return std::nullopt;
    }
}

bool DatafileSession::PasswordOpens(const QString &path, const QString &typed)
{
    return Unlock(path, typed).has_value();
}

bool DatafileSession::PasswordOpens(const QString &path, const KeyMaterial &key)
{
    const std::optional<QByteArray> stored = SafeFile::ReadAll(path);
    return stored && PasswordOpens(*stored, key);
}

bool DatafileSession::PasswordOpens(const QByteArray &stored, const KeyMaterial &key)
{
    // A legacy key checks only the header, and a strong container is refused outright, so a legacy
    // password never passes for a strong file. Any other key must decode the whole file, and its
    // plain text is wiped at once.
    if (key.GetProtection() == KeyMaterial::Protection::Legacy)
        return !StrongContainer::IsStrong(stored) && FileManager(DatafileMarker()).VerifyPassword(QByteArrayView(stored), key.LegacyPassword());
    try {
        QByteArray plain = Decode(stored, key);
        Secrets::Wipe(plain);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

Status DatafileSession::Read(const QString &path, const QByteArray &stored, const KeySource &keyFor,
                             StoreNotifier *notifier, std::optional<ParsedDatafile> *parsed,
                             std::optional<KeyMaterial> *key, QString *error)
{
    QByteArray plain;
    Status status = Status::Opened;
    try {
        // The key is stored in `key` before decoding, so a successful open keeps it without
        // calling keyFor again.
        key->emplace(keyFor(stored));
        plain = Decode(stored, **key);
        parsed->emplace(DatafileText::Parse(plain, DatafileMarker()));
    } catch (const StrongError &refusal) {
        ReportStrongError(refusal, notifier);
        // Only an I/O failure from a strong container puts its message into `error`; other
        // refusals have already gone to the notifier.
        if (refusal.GetKind() == FileError::Kind::Io)
            *error = refusal.GetMessage();
        status = StatusFor(refusal.GetKind());
    } catch (const FileError &refusal) {
        ReportLoadError(refusal, path, notifier);
        status = StatusFor(refusal.GetKind());
    } catch (const std::exception &failure) { // out of memory for a huge file, say
        *error = QStringLiteral("The datafile could not be loaded: ") + QString::fromLocal8Bit(failure.what());
        // Any other exception, such as running out of memory, makes the file Unavailable, with the
        // exception text in `error`.
        status = Status::Unavailable;
    }
    // The decrypted text is wiped on every path, after success and after a refusal.
    Secrets::Wipe(plain);
    return status;
}

bool DatafileSession::KeepRepairedOriginal(const QString &path, const QByteArray &stored,
                                           const ParsedDatafile &parsed, Access access, StoreNotifier *notifier,
                                           QString *error)
{
    if (!DatafileRepairs::AnyIn(parsed))
        return true;
    QString originalCopy;
    // A read-only open writes nothing, so the user is told of repairs, but no copy is made and the
    // text says the file was not changed.
    if (access != Access::ReadOnly) {
        const std::optional<QString> copy = DatafileRepairs::KeepOriginal(path, stored, error);
        // With no saved original the open fails, and OpenTelling reports it as Unavailable, so no
        // later save can write over the only unrepaired bytes.
        if (!copy) {
            *error = QStringLiteral("The datafile needs repairs, and an untouched copy of it could not be made: ")
                     + *error;
            return false;
        }
        originalCopy = *copy;
    }
    if (notifier)
        notifier->Notify(DatafileRepairs::Caption(), DatafileRepairs::Text(path, parsed, originalCopy),
                         StoreNotifier::Kind::Warning);
    return true;
}

DatafileSession::OpenResult DatafileSession::Open(const QString &path, const KeyMaterial &key, Access access,
                                                  StoreNotifier *notifier)
{
    // The key is captured by reference and handed back whatever the stored bytes are.
    return OpenWith(path, [&key](const QByteArray &) { return key; }, access, notifier);
}

DatafileSession::OpenResult DatafileSession::Open(const QString &path, const QString &typed, Access access,
                                                  StoreNotifier *notifier)
{
    // Here the key is derived from the typed password together with the stored bytes, so the
    // file's header chooses the protection.
    return OpenWith(path, [&typed](const QByteArray &stored) { return KeyMaterial::ForFile(typed, stored); },
                    access, notifier);
}

DatafileSession::OpenResult DatafileSession::OpenWith(const QString &path, const KeySource &keyFor, Access access,
                                                      StoreNotifier *notifier)
{
    DeferredNotifier deferred;
    OpenResult result = OpenTelling(path, keyFor, access, &deferred);
    // Replay runs only after OpenTelling returns; for any access but Exclusive the lock has been
    // released by then, so a message box left open does not hold the file.
    deferred.Replay(notifier);
    return result;
}

DatafileSession::OpenResult DatafileSession::OpenTelling(const QString &path, const KeySource &keyFor,
                                                         Access access, StoreNotifier *notifier)
{
    OpenResult result;
    std::optional<FileLock> lock;
    // Writable opens take the lock before reading; if the lock cannot be taken, the open ends with
    // the read-failed text.
    if (access != Access::ReadOnly) {
        lock = FileLock::Acquire(path, &result.error);
        if (!lock) {
            result.error = ReadFailedText(result.error);
            return result;
        }
    }
    QString readError;
    const std::optional<QByteArray> stored = SafeFile::ReadAll(path, &readError);
    if (!stored) {
        result.error = ReadFailedText(readError);
        return result;
    }
    std::optional<ParsedDatafile> parsed;
    std::optional<KeyMaterial> key;
    result.status = Read(path, *stored, keyFor, notifier, &parsed, &key, &result.error);
    if (result.status != Status::Opened)
        return result;
    if (!KeepRepairedOriginal(path, *stored, *parsed, access, notifier, &result.error)) {
        result.status = Status::Unavailable;
        return result;
    }

    std::unique_ptr<DatafileSession> session(
        new DatafileSession(path, *key, std::make_unique<PasswordDataHolder>(std::move(*parsed))));
    // The stored bytes become the identity that every later write and ChangedOnDisk compare the
    // file against.
    session->m_identity = FileIdentity(*stored);
    // The lock moves into the session before conversion, so the conversion's Write finds it held
    // and does not lock again.
    session->m_heldLock = std::move(lock);
    if (access != Access::ReadOnly && !session->ConvertOlderLayout(notifier, &result))
        return result;
    // A ReadWrite session drops the lock once the file is open; an Exclusive one keeps it in
    // m_heldLock for the life of the session.
    if (access != Access::Exclusive)
        session->m_heldLock.reset();
    result.session = std::move(session);
    return result;
}

bool DatafileSession::ConvertOlderLayout(StoreNotifier *notifier, OpenResult *result)
{
    // Only an older layout is rewritten: PrepareConversion readies the entries, Write stores them
    // in the current layout with the same key, and a new file name, when one was chosen, is
    // applied by moving the written file.
    if (m_entries->GetLayout() == ParsedDatafile::Layout::Current)
        return true;
    m_entries->PrepareConversion(m_path, notifier);
    const WriteResult written = Write(m_path, m_key);
    if (!written.Ok()) {
        result->status = Status::Unavailable;
        result->error = written.error;
        return false;
    }
    if (m_entries->GetNewFileName() != PasswordDataHolder::kStillTheSame)
        m_path = MoveConvertedDatafile(m_path, m_entries->GetNewFileName(), &result->renameError);
    return true;
}

DatafileSession::OpenResult DatafileSession::Create(const QString &path, const KeyMaterial &key)
{
    OpenResult result;
    auto entries = std::make_unique<PasswordDataHolder>();
    // The plain text of an empty holder, or an empty array when that yields nothing, is encoded
    // and written over any file at `path`.
    const QByteArray stored = Encode(entries->PlainText(DatafileMarker()).value_or(QByteArray()), key);
    if (!SafeFile::WriteAtomically(path, stored, &result.error))
        return result;
    result.session.reset(new DatafileSession(path, key, std::move(entries)));
    // The new session's identity is the bytes just written, so its first save finds the file
    // unchanged.
    result.session->m_identity = FileIdentity(stored);
    result.status = Status::Opened;
    return result;
}

bool DatafileSession::LockForWrite(std::optional<FileLock> *lock, QString *error) const
{
    // An Exclusive session already holds the lock; otherwise a new lock is kept in the caller's
    // `lock` for the length of the write.
    if (m_heldLock)
        return true;
    *lock = FileLock::Acquire(m_path, error);
    return lock->has_value();
}

DatafileSession::WriteResult DatafileSession::Write(const QString &target, const KeyMaterial &key)
{
    WriteResult result;
    std::optional<FileLock> lock;
    if (!LockForWrite(&lock, &result.error))
        return result;
    // An unreadable file fails the write with that error; a file whose bytes differ from the
    // identity gives ChangedOutside, and nothing is written.
    const std::optional<bool> unchanged = m_identity.HeldBy(m_path, &result.error);
    if (!unchanged)
        return result;
    if (!*unchanged) {
        result.status = WriteStatus::ChangedOutside;
        result.error = QStringLiteral("The datafile was changed by another program since it was read.");
        return result;
    }
    std::optional<QByteArray> plain = m_entries->PlainText(DatafileMarker(), &result.error, RoomToEncode(key));
    if (!plain)
        return result;
    QByteArray stored;
    try {
        // If encoding throws, the exception text becomes the error and no file is written.
        stored = Encode(std::move(*plain), key);
    } catch (const std::exception &failure) { // no memory for a huge file, say
        result.error = QString::fromLocal8Bit(failure.what());
        return result;
    }
    if (!SafeFile::WriteAtomically(target, stored, &result.error))
        return result;
    if (m_heldLock) {
        // The lock was on the file just replaced: it moves to the new one. Should another
        // writer get there first, the next save sees its change.
        QString ignored;
        m_heldLock = FileLock::Acquire(target, &ignored);
    }
    // The identity is replaced only after the atomic write succeeded, so a failed write leaves the
    // session comparing against the old bytes.
    m_identity = FileIdentity(std::move(stored));
    result.status = WriteStatus::Written;
    return result;
}

DatafileSession::WriteResult DatafileSession::Save()
{
    return Write(m_path, m_key);
}

DatafileSession::WriteResult DatafileSession::ChangeKey(const KeyMaterial &key)
{
    WriteResult result = Write(m_path, key);
    // The new key is kept only when the file was written with it; otherwise the session keeps the
    // old key.
    if (result.Ok())
        m_key = key;
    return result;
}

DatafileSession::WriteResult DatafileSession::ChangeName(const QString &path)
{
    const QString oldPath = m_path;
    WriteResult result = Write(path, m_key);
    if (!result.Ok())
        return result;
    // The session takes the new path before the old file is deleted, so a failed delete only fills
    // oldFileError.
    m_path = path;
    // Compared only now, as files: a link, a linked folder or a case-blind file system can
    // give the file just written the old name too.
    if (!IsSameFile(oldPath, path)) {
        // Owner write permission is added first, so a read-only old file can still be removed on
        // systems where that flag blocks deletion.
        QFile::setPermissions(oldPath, QFile::permissions(oldPath) | QFileDevice::WriteOwner);
        QFile old(oldPath);
        if (!old.remove())
            result.oldFileError = old.errorString();
    }
    return result;
}

Status DatafileSession::Reload(StoreNotifier *notifier, QString *error)
{
    const std::optional<QByteArray> stored = SafeFile::ReadAll(m_path, error);
    if (!stored) {
        *error = ReadFailedText(*error);
        return Status::Unavailable;
    }
    std::optional<ParsedDatafile> parsed;
    std::optional<KeyMaterial> key;
    const Status status =
        Read(m_path, *stored, [this](const QByteArray &) { return m_key; }, notifier, &parsed, &key, error);
    if (status != Status::Opened)
        return status;
    if (!KeepRepairedOriginal(m_path, *stored, *parsed, Access::ReadWrite, notifier, error))
        return Status::Unavailable;
    // Entries and identity are replaced only after every check has passed; on any failure the
    // session keeps what it had.
    m_entries = std::make_unique<PasswordDataHolder>(std::move(*parsed));
    m_identity = FileIdentity(*stored);
    return Status::Opened;
}

bool DatafileSession::ChangedOnDisk() const
{
    const std::optional<bool> unchanged = m_identity.HeldBy(m_path);
    // An unreadable file gives no answer, and that counts as unchanged here.
    return unchanged && !*unchanged;
}

bool DatafileSession::LoadsInFull(const QByteArray &stored) const
{
    if (m_identity.Holds(stored))
        return true; // exactly what this session read or wrote
    // Anything else must be a whole text as this program writes it: a file cut short at the
    // end of an entry still parses.
    QByteArray plain;
    bool whole = false;
    try {
        plain = Decode(stored, m_key);
        const ParsedDatafile parsed = DatafileText::Parse(plain, DatafileMarker());
        // Whole means no repairs were needed, the layout is current, and serializing the parsed
        // entries gives back the decrypted text byte for byte; any exception from decoding or
        // parsing leaves it false.
        whole = !DatafileRepairs::AnyIn(parsed) && parsed.layout == ParsedDatafile::Layout::Current
                && DatafileText::Serialize(DatafileMarker(), parsed.entries) == plain;
    } catch (const std::exception &) {
    }
    // The decrypted text is wiped whether decoding succeeded or not.
    Secrets::Wipe(plain);
    return whole;
}

DatafileSession::BackupResult DatafileSession::Backup() const
{
    BackupResult result;
    const std::optional<QByteArray> stored = SafeFile::ReadAll(m_path, &result.error);
    if (!stored)
        return result;
    // The check runs on the bytes just read, and WriteBackup copies those same bytes, so what was
    // checked is what gets backed up.
    if (!LoadsInFull(*stored)) {
        result.error = QStringLiteral("The datafile does not load in full with its password.");
        return result;
    }
    result.made = WriteBackup(m_path, *stored, &result.error);
    return result;
}
