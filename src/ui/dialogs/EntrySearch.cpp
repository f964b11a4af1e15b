/*
 * Matches entries against search criteria and copies the matching ones out of the host's list.
 * EntryMatcher folds the criteria once, then folds each field it reads and tests it for a
 * substring. FindMatchingEntries runs the matcher over every entry in order and asks the host for
 * a copy of each match.
 */
#include "ui/dialogs/EntrySearch.h"

#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"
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
    // Case-sensitive searches compare the texts unchanged.
    return m_criteria.caseSensitive ? text : m_locale.toLower(text);
}

bool EntryMatcher::Contains(const QString &field, const QString &criterion) const
{
    return Folded(field).contains(criterion);
}

bool EntryMatcher::Matches(const PasswordData &entry) const
{
    // A text is decoded only when a criterion asks for it.
    const auto meets = [this, &entry](QString (PasswordData::*text)() const, const QString &criterion) {
        // An empty criterion passes without the field's getter being called.
        return criterion.isEmpty() || Contains((entry.*text)(), criterion);
    };
    if (!meets(&PasswordData::Description, m_criteria.description)
        || !meets(&PasswordData::UserName, m_criteria.userName) || !meets(&PasswordData::Password, m_criteria.password))
        return false;
    if (m_criteria.info.isEmpty())
        return true;
    // An info criterion that spans a line break can never match, since each line is tested on its
    // own.
    const QStringList lines = entry.InfoLines();
    return std::any_of(lines.begin(), lines.end(),
                       [this](const QString &line) { return Contains(line, m_criteria.info); });
}

std::unique_ptr<PasswordDataHolder> FindMatchingEntries(const FoundEntriesHost &host, const SearchCriteria &criteria,
                                                        const QLocale &locale)
{
    auto results = std::make_unique<PasswordDataHolder>();
    const PasswordDataHolder *entries = host.Entries();
    // With no datafile loaded the result is an empty holder, never null.
    if (!entries)
        return results;
    const EntryMatcher matcher(criteria, locale);
    for (int index = 0; index < entries->GetCount(); ++index) {
        if (!matcher.Matches(*entries->Get(index)))
            continue;
        // A match the host cannot copy is left out rather than ending the search.
        if (std::optional<PasswordData> copy = host.MakeEntryCopy(index))
            results->Add(std::move(*copy));
    }
    return results;
}
