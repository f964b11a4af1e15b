#pragma once

#include <QString>

#include <vector>

// One link found in an info text. Positions are character positions in the scanned text;
// `end` is just after the link's last character.
struct LinkData
{
    QString text;
    qsizetype start = 0;
    qsizetype end = 0;
    bool mail = false; // found through the "@" pattern

    bool operator==(const LinkData &) const = default;
};

// The links of one text, in the order the scan recorded them.
class LinkDataHolder
{
public:
    void Add(LinkData link);
    // Null when `index` is outside 0 … count−1.
    const LinkData *Get(qsizetype index) const;
    qsizetype GetCount() const { return qsizetype(m_links.size()); }
    void Clear() { m_links.clear(); }

    // The pointer shows the hand only strictly inside a link: over its first character
    // (start) it does not, so the two bounds differ from the click's on purpose.
    const LinkData *FindForHover(qsizetype position) const;

    // A click opens the first recorded link with start <= position <= end. A link recorded
    // inside a URL with a scheme ("//www…" after "http:") gives way to the whole URL that
    // encloses it, since on its own it names no scheme and would open nothing sensible.
    const LinkData *FindForClick(qsizetype position) const;

private:
    std::vector<LinkData> m_links;
};
