#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <limits>
#include <memory>

// A text and where each of its lines ends. A line ends at CR LF, a lone CR or a lone LF; a
// final line end adds no empty line. Built in one pass, so that a large datafile's entries
// can keep their texts where they were read instead of copying each one.
class LineIndex
{
public:
    using Position = std::uint32_t;
    // Positions are 32 bits wide: four bytes per line keep the index small.
    static constexpr qsizetype kMaxTextSize = std::numeric_limits<Position>::max() - 1;

    // The text must not be longer than kMaxTextSize.
    explicit LineIndex(QByteArray text);

    const QByteArray &Text() const { return m_text; }
    qsizetype Count() const { return m_count; }
    // Found while indexing, so that no second pass over a large text is needed for it.
    bool HasZeroByte() const { return m_hasZeroByte; }
    // The line without its end; `index` must be below Count().
    QByteArrayView Line(qsizetype index) const;

private:
    QByteArray m_text;
    std::unique_ptr<Position[]> m_ends;
    qsizetype m_count = 0;
    bool m_hasZeroByte = false;
};

inline QByteArrayView LineIndex::Line(qsizetype index) const
{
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
