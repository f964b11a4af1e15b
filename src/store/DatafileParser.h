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
    bool ignoredAfterZeroByte = false;          // something other than padding followed a zero byte
    std::vector<int> entriesWithBreaksReplaced; // indexes of oldest-layout entries changed so

    bool NeedsConversion() const { return layout != Layout::Current; }
};

namespace DatafileText {

inline constexpr float kCurrentVersion = 2.5f;

// Throws FileError: WrongPassword when the first line is not the marker, UnsupportedVersion
// for versions below 2.0 or from 3.0 on, Malformed for anything else that does not parse.
ParsedDatafile Parse(QByteArray plain, const QByteArray &marker);

// The current layout: every line ended by CR LF.
QByteArray Serialize(const QByteArray &marker, const std::vector<PasswordData> &entries);

}
