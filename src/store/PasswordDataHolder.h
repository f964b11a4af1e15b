#pragma once

#include "store/DatafileParser.h"
#include "store/PasswordData.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class StoreNotifier;

// The ordered, owning list of entries and the state of the datafile they came from.
class PasswordDataHolder
{
public:
    static inline const QString kStillTheSame = QStringLiteral("Still_The_Same");

    // An empty list, as used for found and expired entries.
    PasswordDataHolder();

    // The entries of a parsed datafile text.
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

    QString GetNewFileName() const;
    bool IsConverted() const { return m_converted; }
    ParsedDatafile::Layout GetLayout() const { return m_layout; }
    QByteArray GetVersionText() const { return m_versionText; }

    // The whole list in the current layout; nullopt, with the reason in `error`, when an
    // entry could not be read back. `roomBefore` as for DatafileText::Serialize.
    std::optional<QByteArray> PlainText(const QByteArray &marker, QString *error = nullptr,
                                        qsizetype roomBefore = 0) const;

    // For an older layout: chooses the new file name and tells the user of the conversion.
    void PrepareConversion(const QString &path, StoreNotifier *notifier);

private:
    bool IsEntryIndex(int index) const { return index >= 0 && index < GetCount(); }

    bool m_converted = false;
    QString m_newFileName;
    // The datafile's text, which the entries read from it keep their texts in. Declared
    // before the entries, so that it is destroyed after them.
    std::unique_ptr<const LineIndex> m_datafileLines;
    std::vector<PasswordData> m_entries;
    ParsedDatafile::Layout m_layout = ParsedDatafile::Layout::Current;
    QByteArray m_versionText = QByteArrayLiteral("2.5");
};
