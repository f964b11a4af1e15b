#pragma once

#include "store/LineEndScan.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

// A text and where each of its lines ends. A line ends at CR LF, a lone CR or a lone LF; a
// final line end adds no empty line. A large datafile's entries keep their texts here
// instead of copying each one.
//
// The text is scanned only as far as a caller asks: a reader that walks the lines while they
// are found reads each one while the scan has just brought it into the cache.
class LineIndex
{
public:
    // Positions are 32 bits wide: four bytes per line keep the index small.
    using Position = LineEndScan::Position;
    static constexpr qsizetype kMaxTextSize = qsizetype(
        std::min<std::uint64_t>(std::numeric_limits<Position>::max(), std::numeric_limits<qsizetype>::max()));

    // The text must not be longer than kMaxTextSize.
    explicit LineIndex(QByteArray text);

    const QByteArray &Text() const { return m_text; }
    // Whether line `index` exists; scans on as far as that needs.
    bool HasLine(qsizetype index) { return index < m_count || ScanUntil(index); }
    // Scans the whole text.
    qsizetype Count();

    // The line without its end; HasLine(index) must have been true.
    QByteArrayView Line(qsizetype index) const;
    // At least the bytes from the start of line `first` to the end of line `last`, line ends
    // between them included, from the index alone: the text is not read.
    qsizetype SpanBound(qsizetype first, qsizetype last) const
    {
        Q_ASSERT(first >= 0 && first <= last && last < m_count);
        return qsizetype(m_ends[last]) - (first > 0 ? qsizetype(m_ends[first - 1]) + 1 : 0);
    }

private:
    bool ScannedAll() const { return m_scanned == m_text.size(); }
    bool ScanUntil(qsizetype index);
    void ScanStretch();
    void Reserve(qsizetype count);
    void AppendLastLine();

    QByteArray m_text;
    std::unique_ptr<Position[]> m_ends;
    qsizetype m_capacity = 0;
    qsizetype m_count = 0;
    qsizetype m_scanned = 0;
    std::uint64_t m_crBefore = 0; // a CR ended the text scanned so far
};

inline QByteArrayView LineIndex::Line(qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < m_count);
    const char *const text = m_text.constData();
    Position begin = 0;
    if (index > 0) {
        const Position previousEnd = m_ends[index - 1];
        const bool crLf = text[previousEnd] == '\r' && previousEnd + 1 < Position(m_text.size())
            && text[previousEnd + 1] == '\n';
        begin = previousEnd + (crLf ? 2 : 1);
    }
    return QByteArrayView(text + begin, qsizetype(m_ends[index]) - begin);
}
