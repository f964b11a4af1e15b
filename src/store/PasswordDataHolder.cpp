/*
 * Keeps an owned, ordered vector of entries, together with the parsed datafile's lines that
 * entries read from the file still view, and the file's layout and version text. Callers reach
 * entries by index and change the list with Add, Insert, Remove, the moves and Sort. PlainText
 * serialises the list, and PrepareConversion chooses the name that GetNewFileName reports.
 */
#include "store/PasswordDataHolder.h"

#include "store/StoreNotifier.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void Tell(StoreNotifier *notifier, const QString &caption, const QString &text, StoreNotifier::Kind kind)
{
    // A null notifier only silences the message; the conversion is still prepared.
    if (notifier)
        notifier->Notify(caption, text, kind);
}

}

PasswordDataHolder::PasswordDataHolder() = default;

// Moving the unique_ptr leaves the LineIndex at its address, so the entries' pointers into it stay
// valid.
PasswordDataHolder::PasswordDataHolder(ParsedDatafile parsed)
    : m_datafileLines(std::move(parsed.lines))
    , m_entries(std::move(parsed.entries))
    , m_layout(parsed.layout)
    , m_versionText(std::move(parsed.versionText))
{
}

void PasswordDataHolder::PrepareConversion(const QString &path, StoreNotifier *notifier)
{
    // Only a dot in the file's own name counts, not one in a folder's name.
    const qsizetype nameStart = path.size() - QFileInfo(path).fileName().size();
    // For "/a.b/list" the name starts at 5 and the last dot, at 2, lies before it, so nothing is
    // prepared; a name with no dot gives -1 and returns too.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        return;
    // Keeps the path up to and including the dot: "a/list.dat" becomes "a/list.skx".
    m_newFileName = path.left(dot + 1) + QStringLiteral("skx");
    Tell(notifier, QStringLiteral("Converting datafile."),
         QStringLiteral("Converting datafile to new version.") + kCrLf + kCrLf + kCrLf
             + QStringLiteral("Converting from: ") + path + kCrLf + kCrLf + QStringLiteral("to: ") + m_newFileName
             + kCrLf,
         StoreNotifier::Kind::Information);
    m_converted = true;
}

QString PasswordDataHolder::GetNewFileName() const
{
    return m_converted ? m_newFileName : kStillTheSame;
}

std::optional<QByteArray> PasswordDataHolder::PlainText(const QByteArray &marker, QString *error,
                                                        qsizetype roomBefore) const
{
    const auto fits = [](const PasswordData &entry) { return entry.FitsOnItsLines(); };
    // Every entry is checked before anything is serialised, so one bad entry yields no text at
    // all.
    if (!std::all_of(m_entries.begin(), m_entries.end(), fits)) {
        if (error)
            *error = QStringLiteral(
                "An entry holds a line break or a zero byte in a field that must be a single line.");
        return std::nullopt;
    }
    return DatafileText::Serialize(marker, m_entries, roomBefore);
}

PasswordData *PasswordDataHolder::Get(int index)
{
    return IsEntryIndex(index) ? &m_entries[size_t(index)] : nullptr;
}

const PasswordData *PasswordDataHolder::Get(int index) const
{
    return IsEntryIndex(index) ? &m_entries[size_t(index)] : nullptr;
}

void PasswordDataHolder::Add(PasswordData entry)
{
    m_entries.push_back(std::move(entry));
}

int PasswordDataHolder::Insert(int index, PasswordData entry)
{
    // An index equal to the count is allowed and appends; 0 means done, -1 an index outside that
    // range.
    if (index < 0 || index > GetCount())
        return -1;
    m_entries.insert(m_entries.begin() + index, std::move(entry));
    return 0;
}

int PasswordDataHolder::Remove(int index)
{
    if (!IsEntryIndex(index))
        return -1;
    m_entries.erase(m_entries.begin() + index);
    return 0;
}

void PasswordDataHolder::MoveUp(int index)
{
    // Index 0 here, or the last index in MoveDown, leaves the list as it is.
    if (index > 0 && index < GetCount())
        std::swap(m_entries[index - 1], m_entries[index]);
}

void PasswordDataHolder::MoveDown(int index)
{
    if (index >= 0 && index < GetCount() - 1)
        std::swap(m_entries[index], m_entries[index + 1]);
}

void PasswordDataHolder::Sort(bool ascending)
{
    if (m_entries.size() <= 1)
        return;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each key is made once per entry, since Description decodes the text on every call.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_entries.size());
    // Qt's sort keys ignore the case setting in the C locale; folding the case first keeps
    // the order case-insensitive there too, and changes nothing where the locale ignores case.
    for (const auto &entry : m_entries)
        keys.push_back(collator.sortKey(entry.Description().toCaseFolded()));

    std::vector<std::size_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int comparison = keys[a].compare(keys[b]);
        // Flipping the comparison keeps ties in their original order even when descending.
        return ascending ? comparison < 0 : comparison > 0;
    });

    std::vector<PasswordData> sorted;
    sorted.reserve(m_entries.size());
    // With order {2,0,1}, old entry 2 comes first; entries are moved, as they cannot be copied.
    for (const std::size_t index : order)
        sorted.push_back(std::move(m_entries[index]));
    m_entries = std::move(sorted);
}
