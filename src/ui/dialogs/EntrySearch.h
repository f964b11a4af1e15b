#pragma once

#include <QLocale>
#include <QString>

#include <memory>

class FoundEntriesHost;
class PasswordData;
class PasswordDataHolder;

// What the user asked the find command for. An empty text takes no part in the search.
struct SearchCriteria
{
    QString description;
    QString userName;
    QString password;
    QString info;
    bool caseSensitive = false;
};

// Decides whether an entry meets every filled criterion: each must occur as a substring of
// its field, the info criterion within a single line of the info text. Without case
// sensitivity both sides are lower-cased by `locale`'s rules first.
class EntryMatcher
{
public:
    explicit EntryMatcher(const SearchCriteria &criteria, const QLocale &locale = QLocale());

    bool Matches(const PasswordData &entry) const;

private:
    QString Folded(const QString &text) const;
    bool Contains(const QString &field, const QString &criterion) const;

    SearchCriteria m_criteria;
    QLocale m_locale;
};

// The result list: the host's copies of the matching entries, in main-list order, each
// with its position in the main list as source position. Empty when nothing matches.
std::unique_ptr<PasswordDataHolder> FindMatchingEntries(const FoundEntriesHost &host, const SearchCriteria &criteria,
                                                        const QLocale &locale = QLocale());
