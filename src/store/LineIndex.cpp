#include "store/LineIndex.h"

#include <bit>
#include <cstring>

// Every x86-64 processor has SSE2; elsewhere, or when a test asks for it, plain C++ scans.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(SEKROVA_PORTABLE_LINE_SCAN)
#include <emmintrin.h>
#define SEKROVA_LINE_SCAN_SSE2
#endif

namespace {

using Position = LineIndex::Position;

constexpr qsizetype kBlockSize = 64;

// Finds the CRs and LFs of 64-byte blocks (bit i for byte i) and notes any zero byte.
#ifdef SEKROVA_LINE_SCAN_SSE2
class BlockClassifier
{
public:
    void Classify(const char *block, std::uint64_t *crs, std::uint64_t *lfs)
    {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        *crs = 0;
        *lfs = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * part));
            *crs |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))) << (16 * part);
            *lfs |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))) << (16 * part);
            m_zeros = _mm_or_si128(m_zeros, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
        }
    }

    bool SawZeroByte() const { return _mm_movemask_epi8(m_zeros) != 0; }

private:
    __m128i m_zeros = _mm_setzero_si128();
};
#else
class BlockClassifier
{
public:
    void Classify(const char *block, std::uint64_t *crs, std::uint64_t *lfs)
    {
        *crs = 0;
        *lfs = 0;
        for (int i = 0; i < kBlockSize; ++i) {
            *crs |= std::uint64_t(block[i] == '\r') << i;
            *lfs |= std::uint64_t(block[i] == '\n') << i;
            m_zero = m_zero || block[i] == '\0';
        }
    }

    bool SawZeroByte() const { return m_zero; }

private:
    bool m_zero = false;
};
#endif

// Scanned at a time: small enough to stay in the cache for the reader that follows.
constexpr qsizetype kStretchSize = 64 * kBlockSize;

}

LineIndex::LineIndex(QByteArray text)
    : m_text(std::move(text))
{
    Q_ASSERT(m_text.size() <= kMaxTextSize);
    // Lines in datafiles are short: one end in eight bytes rarely needs to grow.
    m_capacity = m_text.size() / 8 + kBlockSize;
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

bool LineIndex::HasZeroByte()
{
    Count();
    return m_hasZeroByte;
}

void LineIndex::ScanStretch()
{
    const char *const data = m_text.constData();
    const qsizetype stop = qMin(m_scanned + kStretchSize, m_text.size());
    Reserve(stop - m_scanned + 1); // even if every byte ended a line, and one more line after

    // Kept in locals for the loop, which runs once for every line of the file.
    Position *const ends = m_ends.get();
    qsizetype count = m_count;
    std::uint64_t crBefore = m_crBefore;
    BlockClassifier classifier;
    // A line ends at every CR and at every LF that does not follow a CR. A CR at the end of
    // one block carries over to the LF at the start of the next.
    const auto appendEnds = [&](const char *block, qsizetype offset) {
        std::uint64_t crs;
        std::uint64_t lfs;
        classifier.Classify(block, &crs, &lfs);
        std::uint64_t endBits = crs | (lfs & ~((crs << 1) | crBefore));
        crBefore = crs >> 63;
        for (; endBits; endBits &= endBits - 1)
            ends[count++] = Position(offset + std::countr_zero(endBits));
    };
    qsizetype offset = m_scanned;
    for (; stop - offset >= kBlockSize; offset += kBlockSize)
        appendEnds(data + offset, offset);
    if (offset < stop) { // the end of the text
        char last[kBlockSize];
        std::memset(last, ' ', sizeof last);
        std::memcpy(last, data + offset, size_t(stop - offset));
        appendEnds(last, offset);
    }

    m_scanned = stop;
    m_count = count;
    m_crBefore = crBefore;
    m_hasZeroByte = m_hasZeroByte || classifier.SawZeroByte();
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
