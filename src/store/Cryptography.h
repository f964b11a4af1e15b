#pragma once

#include <QByteArray>

// RC4 keyed with the first 5 bytes of MD5(password) and 11 zero bytes: the 40-bit key the
// datafile format was made with. Every buffer starts the key stream anew, so the stream is
// computed once per object and each buffer is XOR-ed with its beginning.
class Cryptography
{
public:
    static constexpr qsizetype kBufferSize = 1024;

    explicit Cryptography(const QByteArray &password);

    // Buffers longer than kBufferSize are refused (false) and left as they were.
    bool EncryptBuffer(qsizetype length, char *buffer) const;
    // The same from `input` into `output`, which may be the same buffer.
    bool EncryptBuffer(qsizetype length, const char *input, char *output) const;
    bool DecryptBuffer(qsizetype length, char *buffer) const;

    static QByteArray DeriveKey(const QByteArray &password);
    // Empty for an empty key.
    static QByteArray Rc4KeyStream(const QByteArray &key, qsizetype length);

private:
    QByteArray m_keyStream;
};
