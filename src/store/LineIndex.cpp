#include "store/LineIndex.h"

#include "store/LineEndScan.h"

#include <cstring>

namespace {

using Position = LineIndex::Position;
using LineEndScan::kBlockSize;

// Scanned at a time: small enough to stay in the cache for the reader that follows.
constexpr qsizetype kStretchSize = 64 * kBlockSize;

}

LineIndex::LineIndex(QByteArray text)
    : m_text(std::move(text))
{
    Q_ASSERT(m_text.size() <= kMaxTextSize);
    // Room for a line in every eight bytes, which datafiles seldom pass, and for the most one
    // stretch can hold.
    m_capacity = m_text.size() / 8 + kStretchSize + 1;
    m_ends = std::make_unique_for_overwrite<Position[]>(size_t(m_capacity));
}

bool LineIndex::ScanUntil(qsizetype index)
{
    while (index >= m_count && !ScannedAll())
        ScanStretch();
    return index < m_count;
}

qsizetype LineIndex::Count()
{
    while (!ScannedAll())
        ScanStretch();
    return m_count;
}

void LineIndex::ScanStretch()
{
    const char *const data = m_text.constData();
    const qsizetype stop = qMin(m_scanned + kStretchSize, m_text.size());
    Reserve(stop - m_scanned + 1); // even if every byte ended a line, and one more line after

    const LineEndScan::Scanner scan = LineEndScan::Fastest();
    LineEndScan::State state{m_ends.get() + m_count, m_crBefore};
    const qsizetype wholeBlocks = (stop - m_scanned) / kBlockSize * kBlockSize;
    scan(data + m_scanned, wholeBlocks, Position(m_scanned), state);
    const qsizetype rest = m_scanned + wholeBlocks;
    if (rest < stop) { // the end of the text, padded to a whole block
        char last[kBlockSize];
        std::memset(last, ' ', sizeof last);
        std::memcpy(last, data + rest, size_t(stop - rest));
        scan(last, kBlockSize, Position(rest), state);
    }

    m_scanned = stop;
    m_count = state.ends - m_ends.get();
    m_crBefore = state.crBefore;
    if (ScannedAll())
        AppendLastLine();
}

void LineIndex::Reserve(qsizetype count)
{
    if (m_capacity - m_count >= count)
        return;
    const qsizetype capacity = qMax(2 * m_capacity, m_count + count);
    auto grown = std::make_unique_for_overwrite<Position[]>(size_t(capacity));
    std::memcpy(grown.get(), m_ends.get(), size_t(m_count) * sizeof(Position));
    m_ends = std::move(grown);
    m_capacity = capacity;
}

// Text after the last line end is one more line.
void LineIndex::AppendLastLine()
{
    const char *const data = m_text.constData();
    const qsizetype size = m_text.size();
    if (size == 0)
        return;
    if (m_count > 0) {
        const qsizetype last = m_ends[m_count - 1];
        if (last + 1 == size || (last + 2 == size && data[last] == '\r' && data[last + 1] == '\n'))
            return;
    }
    m_ends[m_count++] = Position(size); // ScanStretch() left room
}
