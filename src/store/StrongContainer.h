#pragma once

#include "store/SecretBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <array>

// The strong datafile: the datafile text sealed with XChaCha20-Poly1305 under a key that
// Argon2id derives from the password, behind a 58-byte header that is authenticated too.
//
//   0  8  magic 53 4B 58 21 0D 0A 1A 0A     18 16  salt
//   8  1  container version, 1              34 24  nonce
//   9  1  key derivation, 1 = Argon2id v1.3 58 n+16 the sealed text
//  10  4  passes, little-endian
//  14  4  memory in KiB, little-endian
//
// Reading refuses a header it does not know, or whose costs could hang or exhaust the
// machine, before deriving anything. Every refusal throws StrongError.
namespace StrongContainer {

inline constexpr qsizetype kHeaderSize = 58;
inline constexpr qsizetype kTagSize = 16;
inline constexpr qsizetype kKeySize = 32;
inline constexpr quint32 kMinPasses = 1;
inline constexpr quint32 kMaxPasses = 64;
inline constexpr quint32 kMinMemoryKiB = 8 * 1024;
inline constexpr quint32 kMaxMemoryKiB = 1024 * 1024;

using Salt = std::array<unsigned char, 16>;
using Nonce = std::array<unsigned char, 24>;

struct Costs
{
    quint32 passes = 0;
    quint32 memoryKiB = 0;

    friend bool operator==(const Costs &, const Costs &) = default;
};

struct Header
{
    Costs costs;
    Salt salt{};
    Nonce nonce{};
};

// What protects a datafile, for reports on it.
struct Protection
{
    enum class Kind { Legacy, Strong };

    Kind kind = Kind::Legacy;
    Costs costs; // of a strong datafile only
};

bool IsStrong(QByteArrayView fileBytes);

Header ReadHeader(QByteArrayView fileBytes);

// Legacy for a file without the magic; a strong file's header is read, and refused, as above.
Protection Describe(QByteArrayView fileBytes);

// 32 bytes of Argon2id v1.3 over the password's UTF-8 bytes, exactly as typed.
SecretBytes DeriveKey(QStringView password, const Salt &salt, const Costs &costs);

// The file bytes of `text` under `key` and `header`. The caller draws a fresh nonce for
// every seal.
QByteArray Seal(QByteArrayView text, const SecretBytes &key, const Header &header);

// The text inside `fileBytes`. A wrong key and any changed byte fail alike.
QByteArray Open(QByteArrayView fileBytes, const SecretBytes &key);

Salt RandomSalt();
Nonce RandomNonce();

// The costs new keys are derived with: 3 passes and 256 MiB unless a test lowers them.
Costs WriteCosts();
void SetWriteCostsForTests(const Costs &costs);

}
