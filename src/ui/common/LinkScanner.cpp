/*
 * Finds links by searching for each pattern in turn and widening every match out to the delimiters
 * around it, then storing them in the holder; DrawnSpans later merges the recorded spans for
 * drawing.
 */
#include "ui/common/LinkScanner.h"

#include <QLatin1StringView>

#include <algorithm>

namespace LinkScanner {

namespace {

struct Pattern
{
    QLatin1StringView text;
    bool mail;
};

constexpr Pattern kPatterns[] = {
    {QLatin1StringView("www"), false},
    {QLatin1StringView("http://"), false},
    {QLatin1StringView("https://"), false},
    {QLatin1StringView("ftp://"), false},
    {QLatin1StringView("@"), true},
};

bool IsEndDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u',':
    case u' ':
    case u'+':
    case u';':
    case u'\t':
    case u'\n':
        return true;
    default:
        return false;
    }
}

bool IsStartDelimiter(QChar c)
{
    return c == u':' || IsEndDelimiter(c);
}

}

Span FindLinkBounds(QStringView text, qsizetype match)
{
    Span span{match, match};
    while (span.start > 0 && !IsStartDelimiter(text[span.start - 1]))
        --span.start;
    while (span.end < text.size() && !IsEndDelimiter(text[span.end]))
        ++span.end;
    return span;
}

void ScanLinks(QStringView text, LinkDataHolder &links)
{
    // Clearing first means no link from an earlier text survives a rescan.
    links.Clear();
    for (const Pattern &pattern : kPatterns) {
        // No pattern begins with an end delimiter, so every link ends after its match and
        // the next search starts further on. The walk back for the start stops at the
        // previous link's end delimiter at the latest, which keeps each pattern's pass linear.
        qsizetype from = 0;
        for (;;) {
            const qsizetype match = text.indexOf(pattern.text, from, Qt::CaseInsensitive);
            if (match < 0)
                break;
            const Span span = FindLinkBounds(text, match);
            links.Add({text.sliced(span.start, span.end - span.start).toString(), span.start, span.end,
                       pattern.mail});
            // Resuming at the link's end keeps a second match inside the same link from being
            // recorded again.
            from = span.end;
        }
    }
}

QList<Span> DrawnSpans(const LinkDataHolder &links)
{
    QList<Span> spans;
    spans.reserve(links.GetCount());
    for (qsizetype i = 0; i < links.GetCount(); ++i)
        spans.append({links.Get(i)->start, links.Get(i)->end});
    // Sorting by start is what lets one forward pass join the overlaps.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });

    QList<Span> joined;
    for (const Span &span : spans) {
        // Only true overlaps join: spans 4..20 and 9..20 become 4..20, while 0..5 and 5..9, which
        // merely touch, stay apart.
        if (!joined.isEmpty() && span.start < joined.last().end)
            joined.last().end = std::max(joined.last().end, span.end);
        else
            joined.append(span);
    }
    return joined;
}

}
