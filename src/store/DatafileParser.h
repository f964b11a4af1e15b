#pragma once

#include "store/LineIndex.h"
#include "store/PasswordData.h"

#include <QByteArray>

#include <memory>
#include <vector>

// The plain text of a datafile, in the current layout (2.5), the 2.x layout and the oldest,
// length-prefixed layout. Parsing is all or nothing: a malformed text throws FileError and
// yields no partial list.
struct ParsedDatafile
{
    enum class Layout { Current, Versioned, Oldest };

    Layout layout = Layout::Current;
    QByteArray versionText; // the number as written after "Version:"; empty for the oldest layout
    // The text the entries of the current layout keep their texts in; null for older layouts,
    // whose entries hold copies. Declared first, so that it is destroyed after the entries.
    std::unique_ptr<const LineIndex> lines;
    std::vector<PasswordData> entries;
    // A zero byte ends the text; true when something other than zero padding followed it.
    bool ignoredAfterZeroByte = false;
    // Oldest layout: the entries whose description, user name or password held a line break,
    // which was read as a blank (the current layout keeps each of them on one line).
    std::vector<int> entriesWithBreaksReplaced;

    bool NeedsConversion() const { return layout != Layout::Current; }
};

namespace DatafileText {

inline constexpr float kCurrentVersion = 2.5f;

// Throws FileError: WrongPassword when the first line is not the marker, UnsupportedVersion
// for versions below 2.0 or from 3.0 on, Malformed for anything else that does not parse,
// a text cut off inside the marker line included.
ParsedDatafile Parse(QByteArray plain, const QByteArray &marker);

// The current layout: every line ended by CR LF. With `roomBefore`, the array keeps that many
// bytes free before the text, so that prepending a header to it copies nothing.
QByteArray Serialize(const QByteArray &marker, const std::vector<PasswordData> &entries,
                     qsizetype roomBefore = 0);

}
