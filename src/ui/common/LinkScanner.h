#pragma once

#include "ui/common/LinkDataHolder.h"

#include <QList>
#include <QStringView>

// Finding web and mail addresses in an info text. Pure functions over the text, so that
// every window scans the same way; line breaks are single '\n' characters, as in the text
// box, so positions are the text box's positions.
namespace LinkScanner {

struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const Span &) const = default;
};

// The link around the pattern match at `match`: back to just after a start delimiter
// (", +;:\t\n") or the beginning, forward to the first end delimiter (", +;\t\n", no colon,
// so "host:8080" stays one link) or the end of the text.
Span FindLinkBounds(QStringView text, qsizetype match);

// Clears `links`, then records every link of `text`: for each pattern in turn ("www",
// "http://", "https://", "ftp://", "@"), case-insensitively, each match not inside the
// previous link of the same pattern. A "www" host after a scheme is therefore recorded
// twice, once from "//www" and once as the whole URL. Linear in the length of the text.
void ScanLinks(QStringView text, LinkDataHolder &links);

// What is drawn as links: the recorded spans in text order, overlapping ones joined, so that
// a URL recorded twice shows as one link from its first character to its last.
QList<Span> DrawnSpans(const LinkDataHolder &links);

}
