#include "ui/dialogs/EntrySearch.h"

#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"
#include "store/Windows1252.h"
#include "ui/dialogs/FoundEntriesHost.h"

#include <algorithm>

EntryMatcher::EntryMatcher(const SearchCriteria &criteria, const QLocale &locale)
    : m_criteria(criteria), m_locale(locale)
{
    // Folded once here rather than once per entry.
    for (QString *criterion : {&m_criteria.description, &m_criteria.userName, &m_criteria.password, &m_criteria.info})
        *criterion = Folded(*criterion);
}

QString EntryMatcher::Folded(const QString &text) const
{
    return m_criteria.caseSensitive ? text : m_locale.toLower(text);
}

bool EntryMatcher::Contains(const QByteArray &field, const QString &criterion) const
{
    return Folded(Windows1252::Decode(field)).contains(criterion);
}

bool EntryMatcher::Matches(const PasswordData &entry) const
{
    const auto meets = [this](const QByteArray &field, const QString &criterion) {
        return criterion.isEmpty() || Contains(field, criterion);
    };
    if (!meets(entry.GetDescription(), m_criteria.description) || !meets(entry.GetUserName(), m_criteria.userName)
        || !meets(entry.GetPassword(), m_criteria.password))
        return false;
    if (m_criteria.info.isEmpty())
        return true;
    const QList<QByteArray> &lines = entry.GetInfoLines();
    return std::any_of(lines.begin(), lines.end(),
                       [this](const QByteArray &line) { return Contains(line, m_criteria.info); });
}

std::unique_ptr<PasswordDataHolder> FindMatchingEntries(const FoundEntriesHost &host, const SearchCriteria &criteria,
                                                        const QLocale &locale)
{
    auto results = std::make_unique<PasswordDataHolder>();
    const PasswordDataHolder *entries = host.Entries();
    if (!entries)
        return results;
    const EntryMatcher matcher(criteria, locale);
    for (int index = 0; index < entries->GetCount(); ++index) {
        if (!matcher.Matches(*entries->Get(index)))
            continue;
        if (std::optional<PasswordData> copy = host.MakeEntryCopy(index))
            results->Add(std::move(*copy));
    }
    return results;
}
