#pragma once

#include <QByteArray>
#include <QByteArrayView>

class Cryptography;

// Whole-file encryption of the datafile: the header text encrypted by itself, then the
// plain text in 1024-byte chunks, each encrypted from the start of the key stream.
// Plain text is only ever held in memory.
class FileManager
{
public:
    // The header text is at most 1024 bytes long (the datafile marker has 38).
    explicit FileManager(QByteArray headerText);

    // Encrypts in place when handed the only copy of `plain`, and puts the header into free
    // room before the text where it has some.
    QByteArray Encrypt(QByteArray plain, const QByteArray &password) const;
    // False when the header block does not decrypt to the header text; a file shorter than
    // the header is judged by the bytes it has. Decrypts in place when handed the only copy
    // of `encrypted`.
    bool Decrypt(QByteArray encrypted, const QByteArray &password, QByteArray *plain) const;

    // Decrypts the header block only.
    bool VerifyPassword(QByteArrayView encrypted, const QByteArray &password) const;

private:
    // Encrypts `text` where it lies; returns the encrypted header that goes before it.
    QByteArray EncryptInPlace(QByteArray &text, const QByteArray &password) const;
    bool HeaderMatches(QByteArrayView header, const Cryptography &cryptography) const;

    QByteArray m_headerText;
};
