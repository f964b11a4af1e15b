/*
 * The constructor derives the key and computes one kBufferSize-byte RC4 stream. Each EncryptBuffer
 * call XORs a buffer with the start of that stream, so decryption is the same call.
 */
#include "store/Cryptography.h"

#include <QCryptographicHash>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

Cryptography::Cryptography(const QByteArray &password)
    : m_keyStream(Rc4KeyStream(DeriveKey(password), kBufferSize))
{
}

bool Cryptography::EncryptBuffer(qsizetype length, char *buffer) const
{
    return EncryptBuffer(length, buffer, buffer);
}

bool Cryptography::EncryptBuffer(qsizetype length, const char *input, char *output) const
{
    // This bound keeps every key index below the stream's length.
    if (length < 0 || length > kBufferSize)
        return false;
    const char *key = m_keyStream.constData();
    // Eight bytes at a time: whole files go through here.
    qsizetype i = 0;
    // memcpy moves unaligned words without breaking aliasing rules, and XOR is bytewise, so byte
    // order does not matter. For length 1021, 127 words cover 1016 bytes and the tail loop covers
    // the last 5.
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::uint64_t keyWord;
        std::memcpy(&word, input + i, 8);
        std::memcpy(&keyWord, key + i, 8);
        word ^= keyWord;
        std::memcpy(output + i, &word, 8);
    }
    for (; i < length; ++i)
        output[i] = char(input[i] ^ key[i]);
    return true;
}

bool Cryptography::DecryptBuffer(qsizetype length, char *buffer) const
{
    return EncryptBuffer(length, buffer); // a stream cipher: the same XOR
}

QByteArray Cryptography::DeriveKey(const QByteArray &password)
{
    // An MD5 digest is 16 bytes, so 5 of its bytes plus 11 zeros give a 16-byte key, which is
    // never empty.
    QByteArray key = QCryptographicHash::hash(password, QCryptographicHash::Md5).left(5);
    key.append(11, '\0');
    return key;
}

QByteArray Cryptography::Rc4KeyStream(const QByteArray &key, qsizetype length)
{
    if (key.isEmpty() || length <= 0)
        return {}; // RC4 has no key schedule for an empty key
    std::array<unsigned char, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    unsigned j = 0;
    // RC4 key scheduling repeats the key every key.size() bytes, which is 16 here.
    for (int i = 0; i < 256; ++i) {
        j = (j + state[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(state[i], state[j]);
    }

    QByteArray stream(length, Qt::Uninitialized);
    unsigned i = 0;
    j = 0;
    // Each RC4 output step swaps two state bytes and emits one stream byte.
    for (qsizetype n = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        stream[n] = char(state[(state[i] + state[j]) & 0xFF]);
    }
    return stream;
}
