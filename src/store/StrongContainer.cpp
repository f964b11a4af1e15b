/*
 * Builds and reads the strong datafile: a 58-byte header followed by the text sealed with
 * XChaCha20-Poly1305, with the whole header authenticated as extra data. DeriveKey turns a
 * password into a key using the salt and costs a header carries. Seal writes a header and seals
 * under that key; Open checks the header through ReadHeader, then authenticates and decrypts.
 * Reading refuses a bad header with StrongError before any key work, while out-of-range arguments
 * from the caller throw std::invalid_argument.
 */
#include "store/StrongContainer.h"

#include "store/StrongError.h"

#include <QString>
#include <QtEndian>

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace StrongContainer {

namespace {

constexpr char kMagic[] = "SKX!\r\n\x1A\n";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr unsigned char kVersion = 1;
constexpr unsigned char kArgon2id13 = 1;
// Header offsets: magic in bytes 0 to 7, one byte each for version and derivation, four-byte costs
// at 10 and 14, then the salt at 18 and the nonce at 18 + 16 = 34.
constexpr qsizetype kVersionOffset = 8;
constexpr qsizetype kKeyDerivationOffset = 9;
constexpr qsizetype kPassesOffset = 10;
constexpr qsizetype kMemoryOffset = 14;
constexpr qsizetype kSaltOffset = 18;
constexpr qsizetype kNonceOffset = kSaltOffset + qsizetype(sizeof(Salt));

// Ties the offsets to the header size (34 + 24 = 58) and the sizes to libsodium's, so a change on
// one side alone fails to compile.
static_assert(kNonceOffset + qsizetype(sizeof(Nonce)) == kHeaderSize);
static_assert(kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(sizeof(Salt) == crypto_pwhash_SALTBYTES);
static_assert(sizeof(Nonce) == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kMinMemoryKiB * 1024ull >= crypto_pwhash_MEMLIMIT_MIN && kMinPasses >= crypto_pwhash_OPSLIMIT_MIN);

// libsodium's moderate limits, with memory converted from bytes to KiB because the header stores
// KiB.
Costs g_writeCosts{quint32(crypto_pwhash_OPSLIMIT_MODERATE), quint32(crypto_pwhash_MEMLIMIT_MODERATE / 1024)};

const unsigned char *Bytes(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

// Costs a reader would refuse are a fault of the caller, never written.
void CheckCosts(const Costs &costs)
{
    // Both bounds are inclusive: 1 and 64 passes pass, 0 or 65 throw.
    if (costs.passes < kMinPasses || costs.passes > kMaxPasses || costs.memoryKiB < kMinMemoryKiB
        || costs.memoryKiB > kMaxMemoryKiB)
        throw std::invalid_argument("key derivation costs out of range");
}

[[noreturn]] void Refuse(StrongError::Reason reason, const QString &message)
{
    throw StrongError(reason, message);
}

void CheckKey(const SecretBytes &key)
{
    if (key.size() != kKeySize)
        throw std::invalid_argument("a strong datafile key has 32 bytes");
}

}

// A file shorter than the magic is not strong; one that matches but is cut short is still strong
// here.
bool IsStrong(QByteArrayView fileBytes)
{
    return fileBytes.startsWith(QByteArrayView(kMagic, kMagicSize));
}

Header ReadHeader(QByteArrayView fileBytes)
{
    using Reason = StrongError::Reason;
    if (!IsStrong(fileBytes))
        Refuse(Reason::NotStrong, FileError::kErroneous);
    // What version and derivation a file names counts before whether it is whole.
    if (fileBytes.size() > kVersionOffset && quint8(fileBytes[kVersionOffset]) != kVersion)
        Refuse(Reason::UnknownVersion,
               QStringLiteral("The datafile is a strong datafile of version %1, which this version of Sekrova "
                              "cannot read.")
                   .arg(quint8(fileBytes[kVersionOffset])));
    if (fileBytes.size() > kKeyDerivationOffset && quint8(fileBytes[kKeyDerivationOffset]) != kArgon2id13)
        Refuse(Reason::UnknownKeyDerivation,
               QStringLiteral("The datafile's key derivation (number %1) is unknown to this version of Sekrova.")
                   .arg(quint8(fileBytes[kKeyDerivationOffset])));
    // Checked after version and derivation, so a 9-byte file naming version 2 reports
    // UnknownVersion, not Truncated. Requiring room for the tag guarantees Open a sealed part of
    // at least 16 bytes.
    if (fileBytes.size() < kHeaderSize + kTagSize)
        Refuse(Reason::Truncated, FileError::kUnexpectedEnd);

    Header header;
    header.costs.passes = qFromLittleEndian<quint32>(fileBytes.data() + kPassesOffset);
    header.costs.memoryKiB = qFromLittleEndian<quint32>(fileBytes.data() + kMemoryOffset);
    // Out-of-range costs are refused here, before DeriveKey could be asked for them.
    if (header.costs.passes < kMinPasses || header.costs.passes > kMaxPasses)
        Refuse(Reason::PassesOutOfRange,
               QStringLiteral("The datafile asks for %1 key derivation passes; Sekrova accepts %2 to %3.")
                   .arg(header.costs.passes)
                   .arg(kMinPasses)
                   .arg(kMaxPasses));
    if (header.costs.memoryKiB < kMinMemoryKiB || header.costs.memoryKiB > kMaxMemoryKiB)
        Refuse(Reason::MemoryOutOfRange,
               QStringLiteral("The datafile asks for %1 KiB of memory for its key; Sekrova accepts 8 MiB to 1 GiB.")
                   .arg(header.costs.memoryKiB));
    std::memcpy(header.salt.data(), fileBytes.data() + kSaltOffset, header.salt.size());
    std::memcpy(header.nonce.data(), fileBytes.data() + kNonceOffset, header.nonce.size());
    return header;
}

// Returns Legacy instead of throwing for a file without the magic; a strong file with a refused
// header still throws.
Protection Describe(QByteArrayView fileBytes)
{
    if (!IsStrong(fileBytes))
        return {};
    return {Protection::Kind::Strong, ReadHeader(fileBytes).costs};
}

SecretBytes DeriveKey(QStringView password, const Salt &salt, const Costs &costs)
{
    CheckCosts(costs);
    Secrets::Initialize();
    // No normalization: the same characters in another Unicode form give other bytes and another
    // key.
    QByteArray utf8 = password.toUtf8();
    SecretBytes key(kKeySize);
    // Memory goes to libsodium in bytes, with the cast made before multiplying: 262144 KiB becomes
    // 268435456.
    const int result = crypto_pwhash(key.data(), std::size_t(key.size()), utf8.constData(),
                                     std::size_t(utf8.size()), salt.data(), costs.passes,
                                     std::size_t(costs.memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before the result is tested, so failure clears the copy too.
    Secrets::Wipe(utf8);
    if (result != 0)
        Refuse(StrongError::Reason::OutOfMemory,
               QStringLiteral("Not enough memory to derive the datafile's key (%1 MiB).").arg(costs.memoryKiB / 1024));
    return key;
}

QByteArray Seal(QByteArrayView text, const SecretBytes &key, const Header &header)
{
    CheckKey(key);
    CheckCosts(header.costs);
    QByteArray file(kHeaderSize + text.size() + kTagSize, Qt::Uninitialized);
    char *out = file.data();
    std::memcpy(out, kMagic, kMagicSize);
    out[kVersionOffset] = char(kVersion);
    out[kKeyDerivationOffset] = char(kArgon2id13);
    qToLittleEndian(header.costs.passes, out + kPassesOffset);
    qToLittleEndian(header.costs.memoryKiB, out + kMemoryOffset);
    std::memcpy(out + kSaltOffset, header.salt.data(), header.salt.size());
    std::memcpy(out + kNonceOffset, header.nonce.data(), header.nonce.size());

    // Writes the ciphertext and its 16-byte tag after the header. The header already in `out` is
    // the associated data, so it must be complete before this call.
    auto *sealed = reinterpret_cast<unsigned char *>(out + kHeaderSize);
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed, nullptr, Bytes(text), std::size_t(text.size()),
                                               reinterpret_cast<const unsigned char *>(out), kHeaderSize, nullptr,
                                               header.nonce.data(), key.data());
    return file;
}

QByteArray Open(QByteArrayView fileBytes, const SecretBytes &key)
{
    CheckKey(key);
    // Any header refusal throws its own reason before decryption. The size check in ReadHeader
    // keeps `text`'s size at zero or more.
    const Header header = ReadHeader(fileBytes);
    const QByteArrayView sealed = fileBytes.sliced(kHeaderSize);
    QByteArray text(sealed.size() - kTagSize, Qt::Uninitialized);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(text.data()), nullptr, nullptr,
                                                   Bytes(sealed), std::size_t(sealed.size()), Bytes(fileBytes),
                                                   kHeaderSize, header.nonce.data(), key.data())
        != 0) {
        // The output buffer is wiped before the error leaves.
        Secrets::Wipe(text);
        Refuse(StrongError::Reason::WrongPasswordOrDamaged, StrongError::kWrongPasswordOrDamaged);
    }
    return text;
}

Salt RandomSalt()
{
    Secrets::Initialize();
    Salt salt;
    randombytes_buf(salt.data(), salt.size());
    return salt;
}

Nonce RandomNonce()
{
    Secrets::Initialize();
    Nonce nonce;
    randombytes_buf(nonce.data(), nonce.size());
    return nonce;
}

Costs WriteCosts()
{
    return g_writeCosts;
}

void SetWriteCostsForTests(const Costs &costs)
{
    // Limited to the reader's range, so files written with lowered costs stay readable.
    CheckCosts(costs);
    g_writeCosts = costs;
}

}
