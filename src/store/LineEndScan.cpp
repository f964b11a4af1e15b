#include "store/LineEndScan.h"

#include <bit>

// Every x86-64 processor has SSE2, and with GCC and Clang AVX2 can be picked at run time.
// Plain C++ scans everywhere else.
#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#define SEKROVA_LINE_SCAN_SSE2
#if defined(__GNUC__) && defined(__x86_64__)
#define SEKROVA_LINE_SCAN_AVX2
#endif
#endif

namespace LineEndScan {

namespace {

// The line ends of one block, given where its CRs and LFs are (bit i for byte i). A CR at
// the end of one block carries over to an LF at the start of the next.
inline void AppendEnds(std::uint64_t crs, std::uint64_t lfs, Position offset, State &state)
{
    std::uint64_t endBits = crs | (lfs & ~((crs << 1) | state.crBefore));
    state.crBefore = crs >> 63;
    for (; endBits; endBits &= endBits - 1)
        *state.ends++ = offset + Position(std::countr_zero(endBits));
}

#ifdef SEKROVA_LINE_SCAN_SSE2
// Bit i set where byte i of the 16 equals the byte in every lane of `wanted`.
std::uint64_t Equal16(__m128i bytes, __m128i wanted)
{
    return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
}

void ScanSse2(const char *blocks, qsizetype length, Position offset, State &state)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    State local = state; // kept in registers: AppendEnds() runs once for every line
    for (qsizetype at = 0; at < length; at += kBlockSize) {
        std::uint64_t crs = 0;
        std::uint64_t lfs = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(blocks + at + 16 * part));
            crs |= Equal16(bytes, cr) << (16 * part);
            lfs |= Equal16(bytes, lf) << (16 * part);
        }
        AppendEnds(crs, lfs, offset + Position(at), local);
    }
    state = local;
}
#endif

#ifdef SEKROVA_LINE_SCAN_AVX2
__attribute__((target("avx2"))) std::uint64_t Equal32(__m256i bytes, __m256i wanted)
{
    return std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, wanted)));
}

__attribute__((target("avx2"))) void ScanAvx2(const char *blocks, qsizetype length, Position offset,
                                              State &state)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    State local = state;
    for (qsizetype at = 0; at < length; at += kBlockSize) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(blocks + at));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(blocks + at + 32));
        AppendEnds(Equal32(low, cr) | (Equal32(high, cr) << 32), Equal32(low, lf) | (Equal32(high, lf) << 32),
                   offset + Position(at), local);
    }
    state = local;
}
#endif

void ScanPortable(const char *blocks, qsizetype length, Position offset, State &state)
{
    for (qsizetype at = 0; at < length; at += kBlockSize) {
        std::uint64_t crs = 0;
        std::uint64_t lfs = 0;
        for (int i = 0; i < kBlockSize; ++i) {
            const char c = blocks[at + i];
            crs |= std::uint64_t(c == '\r') << i;
            lfs |= std::uint64_t(c == '\n') << i;
        }
        AppendEnds(crs, lfs, offset + Position(at), state);
    }
}

}

QList<NamedScanner> Available()
{
    QList<NamedScanner> scanners{{"plain C++", ScanPortable}};
#if defined(SEKROVA_LINE_SCAN_SSE2)
    scanners.append({"SSE2", ScanSse2});
#endif
#if defined(SEKROVA_LINE_SCAN_AVX2)
    if (__builtin_cpu_supports("avx2"))
        scanners.append({"AVX2", ScanAvx2});
#endif
    return scanners;
}

Scanner Fastest()
{
    static const Scanner scanner = Available().last().scanner;
    return scanner;
}

}
