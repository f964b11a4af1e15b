#pragma once

#include "store/DatafileParser.h"
#include "store/FileManager.h"
#include "store/PasswordData.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class FileError;
class StoreNotifier;

// The ordered, owning list of entries and the state of the datafile they came from.
class PasswordDataHolder
{
public:
    enum class Access { ReadWrite, ReadOnly };

    static inline const QString kStillTheSame = QStringLiteral("Still_The_Same");

    // An empty list, as used for found and expired entries.
    PasswordDataHolder();

    // Creates a new datafile (createNew) or loads an existing one. Throws FileError when
    // the file cannot be read, the password does not decrypt it, or its text is malformed
    // or of an unknown version; the file on disk is then left exactly as it was. An older
    // layout is rewritten in the current one in place, unless the access is ReadOnly or the
    // text was not read as it stands (text after a zero byte, line breaks replaced).
    PasswordDataHolder(const QString &path, const QByteArray &password, const QByteArray &marker,
                       bool createNew, StoreNotifier *notifier = nullptr, Access access = Access::ReadWrite);

    // The entries of a datafile text parsed by the caller; the holder has no file of its own.
    explicit PasswordDataHolder(ParsedDatafile parsed);

    PasswordDataHolder(const PasswordDataHolder &) = delete;
    PasswordDataHolder &operator=(const PasswordDataHolder &) = delete;

    int GetCount() const { return int(m_entries.size()); }
    // Valid until the list next changes its order or length.
    PasswordData *Get(int index);
    const PasswordData *Get(int index) const;
    void Add(PasswordData entry);
    int Insert(int index, PasswordData entry);
    int Remove(int index);
    void MoveUp(int index);
    void MoveDown(int index);
    // Stable and case-insensitive in the user's locale: equal descriptions keep their order.
    void Sort(bool ascending);

    QByteArray GetPassword() const { return m_password; }
    void SetPassword(const QByteArray &password) { m_password = password; }
    QString GetNewFileName() const;
    bool IsConverted() const { return m_converted; }
    ParsedDatafile::Layout GetLayout() const { return m_layout; }
    QByteArray GetVersionText() const { return m_versionText; }

    // The whole list in the current layout; nullopt, with the reason in `error`, when an
    // entry could not be read back. `roomBefore` as for DatafileText::Serialize.
    std::optional<QByteArray> PlainText(const QByteArray &marker, QString *error = nullptr,
                                        qsizetype roomBefore = 0) const;
    // Writes the whole list in the current layout, encrypted with the holder's password.
    // Returns false, with the reason in `error`, and leaves the file as it was on failure.
    bool Save(const QString &path, const QByteArray &marker, QString *error = nullptr) const;

    // For an older layout: chooses the new file name and tells the user of the conversion.
    void PrepareConversion(const QString &path, StoreNotifier *notifier);
    // Tells the user why the datafile at `path` did not load (wrong password or malformed).
    static void ReportLoadError(const FileError &error, const QString &path, StoreNotifier *notifier);

private:
    bool IsEntryIndex(int index) const { return index >= 0 && index < GetCount(); }
    void Load(const QString &path, StoreNotifier *notifier, Access access);
    void Adopt(ParsedDatafile parsed);

    bool m_converted = false;
    QString m_newFileName;
    std::optional<FileManager> m_fileManager;
    QByteArray m_password;
    // The datafile's text, which the entries read from it keep their texts in. Declared
    // before the entries, so that it is destroyed after them.
    std::unique_ptr<const LineIndex> m_datafileLines;
    std::vector<PasswordData> m_entries;
    ParsedDatafile::Layout m_layout = ParsedDatafile::Layout::Current;
    QByteArray m_versionText = QByteArrayLiteral("2.5");
};
