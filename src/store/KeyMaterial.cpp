#include "store/KeyMaterial.h"

#include "store/Windows1252.h"

#include <QCryptographicHash>

namespace {

QByteArray Fingerprint(const QByteArray &password)
{
    return QCryptographicHash::hash(password, QCryptographicHash::Sha256);
}

// Every byte is looked at, whatever the first difference.
bool EqualInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false; // both are hashes of one fixed size
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

void Wipe(QByteArray &bytes)
{
    if (!bytes.isDetached())
        return; // another copy still holds the same buffer
    volatile char *data = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        data[i] = 0;
}

}

KeyMaterial::KeyMaterial(Protection protection, const QByteArray &password)
    : m_protection(protection)
    , m_password(password)
    , m_fingerprint(Fingerprint(password))
{
}

KeyMaterial KeyMaterial::ForLegacyPassword(const QByteArray &password)
{
    return KeyMaterial(Protection::Legacy, password);
}

KeyMaterial::~KeyMaterial()
{
    Wipe(m_password);
}

bool KeyMaterial::IsMadeFrom(const QString &typed) const
{
    QByteArray bytes;
    if (!Windows1252::Encode(typed, &bytes))
        return false; // no legacy password holds such a character
    const bool matches = EqualInConstantTime(Fingerprint(bytes), m_fingerprint);
    Wipe(bytes);
    return matches;
}
