// Arbitrary bytes as a strong datafile and as the text sealed in one. Besides not crashing:
// no header with costs out of bounds is accepted, whatever opens seals back to the very same
// file, and no changed bit of a sealed file opens. A fixed key stands in for the key
// derivation, which would make every run slow.
#include "store/SecretBytes.h"
#include "store/StrongContainer.h"
#include "store/StrongError.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace StrongContainer;

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_strong_container: %s\n", what);
    std::abort();
}

const SecretBytes &FixedKey()
{
    static const SecretBytes key = [] {
        SecretBytes bytes(kKeySize);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes.data()[i] = static_cast<unsigned char>(i);
        return bytes;
    }();
    return key;
}

void OpenAsFile(const QByteArray &input)
{
    try {
        const Header header = ReadHeader(input);
        const Costs &costs = header.costs;
        if (costs.passes < kMinPasses || costs.passes > kMaxPasses || costs.memoryKiB < kMinMemoryKiB
            || costs.memoryKiB > kMaxMemoryKiB)
            Fail("a header with costs out of bounds was accepted");
        const QByteArray text = Open(input, FixedKey());
        if (Seal(text, FixedKey(), header) != input)
            Fail("sealing the opened text did not give the file back");
    } catch (const StrongError &) {
        // a clean refusal
    }
}

void SealAsText(const QByteArray &input)
{
    Header header{{kMinPasses, kMinMemoryKiB}, {}, {}};
    std::copy_n(input.cbegin(), std::min<qsizetype>(input.size(), header.salt.size()), header.salt.begin());
    std::copy_n(input.crbegin(), std::min<qsizetype>(input.size(), header.nonce.size()), header.nonce.begin());
    QByteArray sealed = Seal(input, FixedKey(), header);
    if (Open(sealed, FixedKey()) != input)
        Fail("a sealed text did not open to itself");

    // One changed bit anywhere, the header included, must be refused.
    const std::size_t seed = qHash(input);
    const qsizetype offset = qsizetype(seed % std::size_t(sealed.size()));
    sealed[offset] = char(sealed[offset] ^ (1 << (seed / 7 % 8)));
    try {
        Open(sealed, FixedKey());
        Fail("a changed bit was not noticed");
    } catch (const StrongError &) {
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    OpenAsFile(input);
    SealAsText(input);
    return 0;
}
