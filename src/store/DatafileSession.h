#pragma once

#include "store/FileIdentity.h"
#include "store/FileLock.h"
#include "store/KeyMaterial.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PasswordDataHolder;
class StoreNotifier;
struct ParsedDatafile;

// One open datafile: its path, its entries, the key that opens it and what the file held
// when this program last read or wrote it. The window and sekrova-cli both work through it.
// No operation throws; each says how it went. Nothing is ever written over a file that
// changed since it was read, and writers take turns through a lock on the file.
class DatafileSession
{
public:
    enum class Access {
        ReadOnly,  // nothing is written: an older layout is not converted
        ReadWrite, // each write locks the file for its own span
        Exclusive, // the file stays locked until the session ends (a whole command line run)
    };

    struct OpenResult
    {
        enum class Status { Opened, WrongPassword, Malformed, Unavailable };
        Status status = Status::Unavailable;
        QString error;       // for Unavailable; the other refusals were told through the notifier
        QString renameError; // an older layout converted but kept its name: why
        std::unique_ptr<DatafileSession> session;
    };

    struct WriteResult
    {
        enum class Status {
            Written,
            NotWritten,     // `error` says why; the file is as it was
            ChangedOutside, // another program changed the file since: nothing was written
        };
        Status status = Status::NotWritten;
        QString error;
        QString oldFileError; // a change of name: the old file could not be deleted, why

        bool Ok() const { return status == Status::Written; }
    };

    struct BackupResult
    {
        bool made = false;
        QString error;
    };

    // Reads, decrypts and parses the datafile; with write access an older layout is
    // rewritten in the current one and takes its new name. What the user must know (wrong
    // password, malformed file, conversion, repairs) is told through `notifier`.
    static OpenResult Open(const QString &path, const KeyMaterial &key, Access access,
                           StoreNotifier *notifier = nullptr);
    // The same from the password as typed: the file's bytes decide its protection, and the
    // key is derived once, from the file's own header.
    static OpenResult Open(const QString &path, const QString &typed, Access access,
                           StoreNotifier *notifier = nullptr);
    // The key `typed` makes for the datafile at `path` when it opens it, else nothing (a
    // wrong password, a refused or damaged file, no file). A legacy file has only its header
    // decrypted; a strong one is authenticated in full. Open the file with the key returned:
    // it is not derived a second time.
    static std::optional<KeyMaterial> Unlock(const QString &path, const QString &typed);
    static bool PasswordOpens(const QString &path, const QString &typed);
    // Whether `key` opens the datafile at `path`, checked as Unlock does.
    static bool PasswordOpens(const QString &path, const KeyMaterial &key);
    // Writes a new, empty datafile at `path`, replacing any file there, with the protection
    // of `key`.
    static OpenResult Create(const QString &path, const KeyMaterial &key);

    DatafileSession(const DatafileSession &) = delete;
    DatafileSession &operator=(const DatafileSession &) = delete;
    ~DatafileSession();

    const QString &Path() const { return m_path; }
    PasswordDataHolder &Entries() { return *m_entries; }
    const PasswordDataHolder &Entries() const { return *m_entries; }
    const KeyMaterial &Key() const { return m_key; }

    // Writes the entries to the file.
    WriteResult Save();
    // Writes the entries with `key`, which opens the file from then on; its protection may
    // differ from the one the file had.
    WriteResult ChangeKey(const KeyMaterial &key);
    // Writes the entries to `path`, then deletes the old file unless it is that same file.
    WriteResult ChangeName(const QString &path);
    // Reads the file again with the key held, after another program changed it.
    OpenResult::Status Reload(StoreNotifier *notifier, QString *error);
    // Whether the file on disk holds something else than this session last read or wrote;
    // false while it cannot be read (moved away, its disk gone): there is nothing to load.
    bool ChangedOnDisk() const;

    // Copies the file byte for byte to its backup, but only when it loads in full with the
    // key held: a damaged file never replaces a good backup.
    BackupResult Backup() const;

private:
    DatafileSession(QString path, const KeyMaterial &key, std::unique_ptr<PasswordDataHolder> entries);

    // The key for the stored bytes; throws FileError when there is none.
    using KeySource = std::function<KeyMaterial(const QByteArray &stored)>;

    // The one place where stored bytes and plain text meet (PasswordOpens checks only the
    // header of a legacy file). A new protection adds its kind to KeyMaterial and its branch
    // in these. Decode throws FileError when the key does not open the bytes.
    static QByteArray Encode(QByteArray plain, const KeyMaterial &key);
    // The room to leave before plain text for Encode, which then copies none of it.
    static qsizetype RoomToEncode(const KeyMaterial &key);
    static QByteArray Decode(QByteArray stored, const KeyMaterial &key);

    static bool PasswordOpens(const QByteArray &stored, const KeyMaterial &key);
    static OpenResult OpenWith(const QString &path, const KeySource &keyFor, Access access, StoreNotifier *notifier);
    // Open, with what it has to tell going to `notifier` at once.
    static OpenResult OpenTelling(const QString &path, const KeySource &keyFor, Access access,
                                  StoreNotifier *notifier);
    // Decrypts and parses `stored` with the key it gets from `keyFor`, which it keeps in
    // `key`; a refusal the user must know of goes to `notifier`, anything else to `error`.
    static OpenResult::Status Read(const QString &path, const QByteArray &stored, const KeySource &keyFor,
                                   StoreNotifier *notifier, std::optional<ParsedDatafile> *parsed,
                                   std::optional<KeyMaterial> *key, QString *error);
    // Tells of repairs and, when the file may be written, keeps it as it was first.
    static bool KeepRepairedOriginal(const QString &path, const QByteArray &stored, const ParsedDatafile &parsed,
                                     Access access, StoreNotifier *notifier, QString *error);
    bool LoadsInFull(const QByteArray &stored) const;
    WriteResult Write(const QString &target, const KeyMaterial &key);
    // Locks the file unless the session holds the lock already; `lock` keeps a new one.
    bool LockForWrite(std::optional<FileLock> *lock, QString *error) const;
    bool ConvertOlderLayout(StoreNotifier *notifier, OpenResult *result);

    QString m_path;
    KeyMaterial m_key;
    std::unique_ptr<PasswordDataHolder> m_entries;
    FileIdentity m_identity;
    std::optional<FileLock> m_heldLock; // Exclusive access only
};
