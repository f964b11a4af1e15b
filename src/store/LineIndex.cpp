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

// The positions of line ends, in a buffer that grows as they are found.
class EndList
{
public:
    explicit EndList(qsizetype expected)
        : m_capacity(expected), m_ends(std::make_unique_for_overwrite<Position[]>(size_t(expected)))
    {
    }

    // Room for `count` more ends.
    void Reserve(qsizetype count)
    {
        if (m_capacity - m_count >= count)
            return;
        const qsizetype capacity = qMax(2 * m_capacity, m_count + count);
        auto grown = std::make_unique_for_overwrite<Position[]>(size_t(capacity));
        std::memcpy(grown.get(), m_ends.get(), size_t(m_count) * sizeof(Position));
        m_ends = std::move(grown);
        m_capacity = capacity;
    }

    void AppendUnchecked(Position end) { m_ends[m_count++] = end; }
    qsizetype Count() const { return m_count; }
    Position Last() const { return m_ends[m_count - 1]; }
    std::unique_ptr<Position[]> Take() { return std::move(m_ends); }

private:
    qsizetype m_capacity;
    qsizetype m_count = 0;
    std::unique_ptr<Position[]> m_ends;
};

}

LineIndex::LineIndex(QByteArray text)
    : m_text(std::move(text))
{
    Q_ASSERT(m_text.size() <= kMaxTextSize);
    const char *const data = m_text.constData();
    const qsizetype size = m_text.size();
    // Lines in datafiles are short: one end in eight bytes rarely needs to grow.
    EndList ends(size / 8 + kBlockSize);

    // A line ends at every CR and at every LF that does not follow a CR. A CR at the end of
    // one block carries over to the LF at the start of the next.
    BlockClassifier classifier;
    std::uint64_t crBefore = 0;
    qsizetype offset = 0;
    const auto scanBlock = [&](const char *block) {
        std::uint64_t crs;
        std::uint64_t lfs;
        classifier.Classify(block, &crs, &lfs);
        std::uint64_t endBits = crs | (lfs & ~((crs << 1) | crBefore));
        crBefore = crs >> 63;
        while (endBits) {
            ends.AppendUnchecked(Position(offset + std::countr_zero(endBits)));
            endBits &= endBits - 1;
        }
    };
    for (; size - offset >= kBlockSize; offset += kBlockSize) {
        ends.Reserve(kBlockSize);
        scanBlock(data + offset);
    }
    if (offset < size) {
        char last[kBlockSize];
        std::memset(last, ' ', sizeof last);
        std::memcpy(last, data + offset, size_t(size - offset));
        ends.Reserve(kBlockSize + 1);
        scanBlock(last);
    }
    m_hasZeroByte = classifier.SawZeroByte();

    // Text after the last line end is one more line.
    const auto endsWithLineEnd = [&] {
        if (ends.Count() == 0)
            return false;
        const qsizetype last = ends.Last();
        return last + 1 == size || (last + 2 == size && data[last] == '\r' && data[last + 1] == '\n');
    };
    if (size > 0 && !endsWithLineEnd()) {
        ends.Reserve(1);
        ends.AppendUnchecked(Position(size));
    }
    m_count = ends.Count();
    m_ends = ends.Take();
}
