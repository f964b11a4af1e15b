#include "store/FileManager.h"

#include "store/Cryptography.h"
#include "store/SafeFile.h"

#include <utility>

namespace {

void ApplyChunked(const Cryptography &cryptography, char *data, qsizetype length)
{
    for (qsizetype offset = 0; offset < length; offset += Cryptography::kBufferSize)
        cryptography.EncryptBuffer(qMin(Cryptography::kBufferSize, length - offset), data + offset);
}

}

FileManager::FileManager(QByteArray headerText)
    : m_headerText(std::move(headerText))
{
}

QByteArray FileManager::Encrypt(const QByteArray &plain, const QByteArray &password) const
{
    const Cryptography cryptography(password);
    QByteArray encrypted = m_headerText + plain;
    cryptography.EncryptBuffer(m_headerText.size(), encrypted.data());
    ApplyChunked(cryptography, encrypted.data() + m_headerText.size(), plain.size());
    return encrypted;
}

bool FileManager::HeaderMatches(QByteArray header, const QByteArray &password) const
{
    // Bytes missing at the end of a short file read as 255.
    header = header.leftJustified(m_headerText.size(), char(0xFF), true);
    Cryptography(password).DecryptBuffer(header.size(), header.data());
    // The last header byte is not compared: the format has always checked one byte less.
    const qsizetype compared = qMax<qsizetype>(0, m_headerText.size() - 1);
    return header.left(compared) == m_headerText.left(compared);
}

bool FileManager::Decrypt(const QByteArray &encrypted, const QByteArray &password, QByteArray *plain) const
{
    if (!HeaderMatches(encrypted.left(m_headerText.size()), password))
        return false;
    QByteArray result = encrypted.mid(m_headerText.size());
    ApplyChunked(Cryptography(password), result.data(), result.size());
    *plain = std::move(result);
    return true;
}

bool FileManager::EncryptFile(const QString &path, const QByteArray &plain, const QByteArray &password,
                              QString *error) const
{
    return SafeFile::WriteAtomically(path, Encrypt(plain, password), error);
}

FileManager::DecryptResult FileManager::DecryptFile(const QString &path, const QByteArray &password,
                                                    QByteArray *plain, QString *error) const
{
    const std::optional<QByteArray> encrypted = SafeFile::ReadAll(path, error);
    if (!encrypted)
        return DecryptResult::CannotRead;
    return Decrypt(*encrypted, password, plain) ? DecryptResult::Ok : DecryptResult::WrongPassword;
}

bool FileManager::VerifyPassword(const QString &path, const QByteArray &password) const
{
    const std::optional<QByteArray> header = SafeFile::ReadHead(path, m_headerText.size());
    return header && HeaderMatches(*header, password);
}
