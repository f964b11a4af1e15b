#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Cryptography;

// Whole-file encryption of the datafile: the header text encrypted by itself, then the
// plain text in 1024-byte chunks, each encrypted from the start of the key stream.
// Plain text is only ever held in memory.
class FileManager
{
public:
    enum class DecryptResult { Ok, CannotRead, WrongPassword };

    // The header text is at most 1024 bytes long (the datafile marker has 38).
    explicit FileManager(QByteArray headerText);

    // Encrypt and EncryptFile work in place when handed the only copy of `plain`; Encrypt
    // puts the header into free room before the text where it has some.
    QByteArray Encrypt(QByteArray plain, const QByteArray &password) const;
    // False when the header block does not decrypt to the header text; a file shorter than
    // the header is judged by the bytes it has. Decrypts in place when handed the only copy
    // of `encrypted`.
    bool Decrypt(QByteArray encrypted, const QByteArray &password, QByteArray *plain) const;

    // Encrypts `plain` and replaces the file at `path` with it safely.
    bool EncryptFile(const QString &path, QByteArray plain, const QByteArray &password,
                     QString *error = nullptr) const;
    DecryptResult DecryptFile(const QString &path, const QByteArray &password, QByteArray *plain,
                              QString *error = nullptr) const;

    // Decrypts the header block only; the file is never written.
    bool VerifyPassword(const QString &path, const QByteArray &password) const;
    // The same for a file already read into memory.
    bool VerifyPassword(QByteArrayView encrypted, const QByteArray &password) const;

    const QByteArray &HeaderText() const { return m_headerText; }

private:
    // Encrypts `text` where it lies; returns the encrypted header that goes before it.
    QByteArray EncryptInPlace(QByteArray &text, const QByteArray &password) const;
    bool HeaderMatches(QByteArrayView header, const Cryptography &cryptography) const;

    QByteArray m_headerText;
};
