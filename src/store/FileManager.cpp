#include "store/FileManager.h"

#include "store/Cryptography.h"

#include <utility>

namespace {

// Every chunk is XOR-ed with the start of the key stream.
void ApplyChunked(const Cryptography &cryptography, const char *input, char *output, qsizetype length)
{
    for (qsizetype offset = 0; offset < length; offset += Cryptography::kBufferSize)
        cryptography.EncryptBuffer(qMin(Cryptography::kBufferSize, length - offset), input + offset, output + offset);
}

}

FileManager::FileManager(QByteArray headerText)
    : m_headerText(std::move(headerText))
{
    Q_ASSERT(m_headerText.size() <= Cryptography::kBufferSize); // encrypted as one buffer
}

QByteArray FileManager::EncryptInPlace(QByteArray &text, const QByteArray &password) const
{
    const Cryptography cryptography(password);
    char *data = text.data();
    ApplyChunked(cryptography, data, data, text.size());
    QByteArray header = m_headerText;
    cryptography.EncryptBuffer(header.size(), header.data());
    return header;
}

QByteArray FileManager::Encrypt(QByteArray plain, const QByteArray &password) const
{
    const QByteArray header = EncryptInPlace(plain, password);
    return plain.prepend(header);
}

bool FileManager::HeaderMatches(QByteArrayView header, const Cryptography &cryptography) const
{
    // The last header byte is not compared: the format has always checked one byte less. A
    // file cut off inside the header is judged by the bytes it has, so that one damaged this
    // way is refused as damaged when its text is read, not taken for another password's.
    const qsizetype compared = qMin(header.size(), qMax<qsizetype>(0, m_headerText.size() - 1));
    QByteArray decrypted = header.first(compared).toByteArray();
    cryptography.DecryptBuffer(decrypted.size(), decrypted.data());
    return decrypted == m_headerText.first(compared);
}

bool FileManager::Decrypt(QByteArray encrypted, const QByteArray &password, QByteArray *plain) const
{
    const Cryptography cryptography(password);
    if (!HeaderMatches(encrypted, cryptography))
        return false;
    encrypted.remove(0, m_headerText.size()); // only moves the start of an unshared array
    char *data = encrypted.data();
    ApplyChunked(cryptography, data, data, encrypted.size());
    *plain = std::move(encrypted);
    return true;
}

bool FileManager::VerifyPassword(QByteArrayView encrypted, const QByteArray &password) const
{
    return HeaderMatches(encrypted, Cryptography(password));
}
